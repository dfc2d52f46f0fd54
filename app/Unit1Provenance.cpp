// The window's side of the provenance of table values and of the grids' clipboard: the record of
// each value an analysis writes, the short record shown over a cell, copy and paste.
#include "Unit1.h"

#include "GridClipboard.h"
#include "GridCells.h"
#include "GridLook.h"
#include "ProvenanceToolTip.h"

#include <QSlider>
#include <QTableWidget>

namespace tess {

void TForm1::recordProvenance(const ChannelStatistics &statistics, int rowOffset)
{
    std::optional<TableCell> written;
    const QTableWidget *grid = channelControls(statistics.channel).grid;
    const int column = grid->currentColumn(), row = grid->currentRow() + rowOffset;
    // The channels' tables come first in the table order, red, green, blue.
    if (statistics.tableText && column >= 0 && row >= 0 && column < grid->columnCount() && row < grid->rowCount())
        written = TableCell{ResultTable(int(statistics.channel)), column, row};
    Provenance.statisticsShown(State, statistics, TrackBar2->value(), TrackBar3->value(), written);
}

QString TForm1::cellProvenanceText(const QTableWidget *grid, int column, int row) const
{
    const std::pair<const QTableWidget *, ResultTable> tables[] = {
        {StringGrid4, RedTable}, {StringGrid3, GreenTable}, {StringGrid7, BlueTable}};
    for (const auto &[tableGrid, table] : tables)
        if (tableGrid == grid)
            return provenanceShortText(Provenance.store().find({table, column, row}), cellText(grid, column, row),
                                       decimalSeparator());
    return QString();
}

void TForm1::installResultsTools()
{
    for (QTableWidget *grid : {StringGrid4, StringGrid3, StringGrid7})
        new ProvenanceToolTip(grid, [this](const QTableWidget *g, int column, int row) {
            // The cell's whole text first, as on every cell, then where it came from.
            const QString provenance = cellProvenanceText(g, column, row);
            return provenance.isEmpty() ? QString() : cellToolTip(g, column, row) + QLatin1Char('\n') + provenance;
        });
    for (QTableWidget *grid : {StringGrid4, StringGrid3, StringGrid7, StringGrid1, StringGrid2, StringGrid5,
                               StringGrid6, StringGrid8})
        new GridClipboard(grid, dialogs());
}

} // namespace tess
