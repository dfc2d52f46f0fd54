#pragma once

#include <QString>

class QTableView;

namespace tess {

// Cells of a grid addressed as (column, row), like the tables they show. A cell outside the grid reads
// as empty and cannot be written: setCellText then returns false. Writing a cell is an edit committed
// in the grid, as typing makes it.
QString cellText(const QTableView *grid, int column, int row);
bool setCellText(QTableView *grid, int column, int row, const QString &text);

} // namespace tess
