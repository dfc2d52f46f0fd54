#pragma once

#include <QString>

class QTableView;

namespace tess {

// A cell of a grid addressed as (column, row), like the tables it shows; a cell outside the grid reads
// as empty.
QString cellText(const QTableView *grid, int column, int row);

} // namespace tess
