// The window's side of the provenance of table values and of the grids' clipboard: the short record
// shown over a cell, copy, paste and clear.
#include "Unit1.h"

#include "GridClipboard.h"
#include "GridLook.h"
#include "ProvenanceToolTip.h"
#include "ResultsGrid.h"

#include "results/ColumnSummary.h"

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

QString TForm1::columnSummaryText(ResultTable table, int column) const
{
    const ResultsTables &tables = Document.tables();
    QString title = QStringLiteral("%1, column %2").arg(resultTableName(table)).arg(column + 1);
    if (const QString &header = tables.headers[size_t(table)].text(column, 0); !header.isEmpty())
        title += QStringLiteral(" (X = %1)").arg(header);
    return title + QLatin1Char('\n') + columnSummaryToolTip(tables, table, column, decimalSeparator());
}

void TForm1::installResultsTools()
{
    for (int k = 0; k < ResultTableCount; ++k)
        new ProvenanceToolTip(grid(ResultTable(k)), [this](const QTableView *view, int column, int row) {
            // The cell's whole text first, as on every cell, then where it came from.
            const QString provenance = cellProvenanceText(static_cast<const ResultsGrid *>(view), column, row);
            return provenance.isEmpty() ? QString() : cellToolTip(view, column, row) + QLatin1Char('\n') + provenance;
        });
    // A header cell tells the spread of its column's values: n, mean, SD and SEM.
    for (int k = 0; k < ResultTableCount; ++k)
        new ProvenanceToolTip(grid(ResultTable(k), true), [this](const QTableView *view, int column, int row) {
            Q_UNUSED(row);
            return columnSummaryText(static_cast<const ResultsGrid *>(view)->gridModel()->table(), column);
        });
    for (int k = 0; k < ResultTableCount; ++k)
        for (bool header : {false, true})
            new GridClipboard(grid(ResultTable(k), header), dialogs());
}

} // namespace tess
