#include "GridCells.h"

#include <QTableView>

namespace tess {

QString cellText(const QTableView *grid, int column, int row)
{
    return grid->model()->index(row, column).data(Qt::DisplayRole).toString();
}

bool setCellText(QTableView *grid, int column, int row, const QString &text)
{
    const QModelIndex index = grid->model()->index(row, column);
    if (!index.isValid())
        return false;
    grid->model()->setData(index, text, Qt::EditRole);
    return true;
}

} // namespace tess
