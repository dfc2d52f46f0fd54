#pragma once

#include <QString>

class QTableWidget;

namespace tess {

// Cells addressed as (column, row), like the tables they show. A cell outside the grid reads as empty
// and cannot be written: setCellText then returns false.
QString cellText(const QTableWidget *grid, int column, int row);
bool setCellText(QTableWidget *grid, int column, int row, const QString &text);

} // namespace tess
