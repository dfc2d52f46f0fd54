#include "GridCells.h"

#include <QTableWidget>

namespace tess {

QString cellText(const QTableWidget *grid, int column, int row)
{
    const QTableWidgetItem *item = grid->item(row, column);
    return item ? item->text() : QString();
}

bool setCellText(QTableWidget *grid, int column, int row, const QString &text)
{
    if (column < 0 || row < 0 || column >= grid->columnCount() || row >= grid->rowCount())
        return false;
    if (QTableWidgetItem *item = grid->item(row, column))
        item->setText(text);
    else
        grid->setItem(row, column, new QTableWidgetItem(text));
    return true;
}

} // namespace tess
