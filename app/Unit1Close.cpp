// Closing the window: values that were never exported are not lost without a question.
#include "Unit1.h"

#include "ErrorBox.h"
#include "ResultsView.h"

#include "results/UnexportedResults.h"

#include <QCloseEvent>
#include <QDir>

namespace tess {

void TForm1::closeEvent(QCloseEvent *event)
{
    ResultsGrids grids;
    grids.values = {StringGrid4, StringGrid3, StringGrid7, StringGrid1};
    grids.headers = {StringGrid2, StringGrid5, StringGrid6, StringGrid8};
    if (!holdsUnexportedValues(readResultsTables(grids), ExportedTables)) {
        event->accept();
        return;
    }
    switch (dialogs().askToExportBeforeClosing()) {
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
        event->accept();
        return;
    }
    case CloseChoice::CloseWithoutExporting:
        event->accept();
        return;
    case CloseChoice::Cancel:
        break;
    }
    event->ignore();
}

} // namespace tess
