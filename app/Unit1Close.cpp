// Closing the window: values that were neither exported nor saved are not lost without a question.
#include "Unit1.h"

#include "ClosePrompt.h"
#include "ErrorBox.h"

#include "results/RecoveryFile.h"

#include <QCloseEvent>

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
    switch (askToExportBeforeClosing(this)) {
    case CloseChoice::Export: {
        // A failed export is shown and keeps the window open, with the values in it.
        bool exported = false;
        runGuarded([&] {
            Button2Click();
            exported = true;
        });
        if (exported)
            close();
        else
            event->ignore();
        return;
    }
    case CloseChoice::CloseWithoutExporting:
        close();
        return;
    case CloseChoice::Cancel:
        break;
    }
    event->ignore();
}

} // namespace tess
