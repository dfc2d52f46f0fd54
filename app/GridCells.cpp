#include "GridCells.h"

#include <QTableView>

namespace tess {

QString cellText(const QTableView *grid, int column, int row)
{
    return grid->model()->index(row, column).data(Qt::DisplayRole).toString();
}

} // namespace tess
