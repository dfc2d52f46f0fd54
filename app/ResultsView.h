#pragma once

#include "results/RefreshResults.h"
#include "results/ResultsTables.h"

#include <array>

class QTableWidget;

namespace tess {

class SubpopulationChart;

// The window's results grids, indexed by ResultTable: value grids StringGrid4, StringGrid3,
// StringGrid7, StringGrid1 and header grids StringGrid2, StringGrid5, StringGrid6, StringGrid8.
// The grids hold the tables' texts; the results routines work on a ResultsTables read from them.
struct ResultsGrids {
    std::array<QTableWidget *, ResultTableCount> values{};
    std::array<QTableWidget *, ResultTableCount> headers{};
};

ResultsTables readResultsTables(const ResultsGrids &grids);

// Writes a table into its grid, touching only the cells whose text differs.
void showTable(const TextTable &table, QTableWidget *grid);

// The results refresh on the window: recomputes the fraction grid and hands the chart its eight
// series. When a cell text is not a number, the fraction cells and the points done before it are
// shown all the same, and the error goes on to the caller.
void refreshResultsView(const ResultsGrids &grids, const RefreshSettings &settings, SubpopulationChart &chart);

// The red header grid's row copied into the other three header grids.
void propagateHeaderGrids(const ResultsGrids &grids);

} // namespace tess
