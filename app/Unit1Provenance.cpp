// The window's side of the provenance of table values and of the grids' clipboard: the short record
// shown over a cell, copy, paste and clear.
#include "Unit1.h"

#include "GridClipboard.h"
#include "GridLook.h"
#include "ProvenanceToolTip.h"
#include "ResultsGrid.h"

namespace tess {

QString TForm1::cellProvenanceText(const ResultsGrid *grid, int column, int row) const
{
    const ResultsGridModel *model = grid->gridModel();
    if (model->isHeader())
        return QString();
    if (model->table() == FractionTable)
        return oneSidedNote(Document.oneSidedFractions().emptyTerms(column, row));
    const TableCell cell{model->table(), column, row};
    return provenanceShortText(Document.record(cell), Document.text(model->cell(column, row)), decimalSeparator());
}

void TForm1::installResultsTools()
{
    for (int k = 0; k < ResultTableCount; ++k)
        new ProvenanceToolTip(grid(ResultTable(k)), [this](const QTableView *view, int column, int row) {
            // The cell's whole text first, as on every cell, then where it came from.
            const QString provenance = cellProvenanceText(static_cast<const ResultsGrid *>(view), column, row);
            return provenance.isEmpty() ? QString() : cellToolTip(view, column, row) + QLatin1Char('\n') + provenance;
        });
    for (int k = 0; k < ResultTableCount; ++k)
        for (bool header : {false, true})
            new GridClipboard(grid(ResultTable(k), header), dialogs());
}

} // namespace tess
