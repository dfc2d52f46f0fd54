// Closing the window: values that were neither exported nor saved are not lost without a question.
#include "Unit1.h"

#include "ErrorBox.h"

#include "results/RecoveryFile.h"

#include <QCloseEvent>
#include <QDir>

namespace tess {

void TForm1::closeEvent(QCloseEvent *event)
{
    // A normal close leaves no copy to be offered after a crash.
    const auto close = [&] {
        if (recovery)
            recovery->remove();
        recovery.reset();
        event->accept();
    };
    if (!Document.needsKeeping()) {
        close();
        return;
    }
    switch (dialogs().askBeforeClosing()) {
    case CloseChoice::Export: {
        // A failed export is shown and keeps the window open, with the values in it.
        // The window goes away: it says where the workbook went instead of opening it.
        QString path;
        runGuarded(dialogs(), [&] { path = exportResults(); });
        if (path.isEmpty()) {
            event->ignore();
            return;
        }
        dialogs().showNotice(QStringLiteral("The results were saved to \"%1\".").arg(QDir::toNativeSeparators(path)));
        close();
        return;
    }
    case CloseChoice::Save:
        // A save that was declined (no file chosen) or failed (shown) keeps the window open.
        runGuarded(dialogs(), [&] { saveResults(); });
        if (Document.needsKeeping())
            break;
        close();
        return;
    case CloseChoice::CloseWithoutExporting:
        close();
        return;
    case CloseChoice::Cancel:
        break;
    }
    event->ignore();
}

} // namespace tess
