#include "ResultsView.h"

#include "GridCells.h"
#include "SubpopulationChart.h"

#include <QTableWidget>

namespace tess {

namespace {
void readTable(const QTableWidget *grid, TextTable &table)
{
    for (int c = 0; c < table.columnCount(); ++c)
        for (int r = 0; r < table.rowCount(); ++r)
            table.setText(c, r, cellText(grid, c, r));
}
} // namespace

ResultsTables readResultsTables(const ResultsGrids &grids)
{
    ResultsTables tables;
    for (size_t k = 0; k < ResultTableCount; ++k) {
        readTable(grids.values[k], tables.values[k]);
        readTable(grids.headers[k], tables.headers[k]);
    }
    return tables;
}

void showTable(const TextTable &table, QTableWidget *grid)
{
    for (int c = 0; c < table.columnCount(); ++c)
        for (int r = 0; r < table.rowCount(); ++r)
            if (cellText(grid, c, r) != table.text(c, r))
                setCellText(grid, c, r, table.text(c, r));
}

void refreshResultsView(const ResultsGrids &grids, const RefreshSettings &settings, SubpopulationChart &chart)
{
    ResultsTables tables = readResultsTables(grids);
    ChartSeriesData series;
    const auto show = [&] {
        showTable(tables.values[FractionTable], grids.values[FractionTable]);
        chart.showSeries(series, settings.decimalSeparator);
    };
    try {
        RefreshResults(tables, settings, series);
    } catch (...) {
        show();
        throw;
    }
    show();
}

void propagateHeaderGrids(const ResultsGrids &grids)
{
    ResultsTables tables = readResultsTables(grids);
    propagateHeaderRow(tables);
    for (size_t k = 0; k < ResultTableCount; ++k)
        showTable(tables.headers[k], grids.headers[k]);
}

} // namespace tess
