#include "GridLook.h"

#include "GridCells.h"

#include <QHeaderView>
#include <QHelpEvent>
#include <QTableView>
#include <QToolTip>

#include <algorithm>

namespace tess {

QString cellToolTip(const QTableView *grid, int column, int row)
{
    return cellText(grid, column, row);
}

namespace {
void clipTexts(QTableView *grid)
{
    grid->setTextElideMode(Qt::ElideNone);
    grid->setWordWrap(false);
}
} // namespace

GridLook::GridLook(QTableView *valueGrid, QTableView *headerGrid, int widthOfDesign)
    : QObject(valueGrid), values(valueGrid), header(headerGrid), designWidth(widthOfDesign)
{
    for (QTableView *grid : {values, header}) {
        clipTexts(grid);
        grid->viewport()->installEventFilter(this);
    }
    values->installEventFilter(this);
    shareColumns();
}

void GridLook::shareColumns()
{
    const int columns = values->model()->columnCount();
    const int extra = std::max(0, values->width() - designWidth);
    for (int c = 0; c < columns; ++c) {
        // The pixels left over by the division go to the first columns, one each.
        const int width = DesignColumnWidth + extra / columns + (c < extra % columns ? 1 : 0);
        values->setColumnWidth(c, width);
        header->setColumnWidth(c, width);
    }
}

bool GridLook::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == values && event->type() == QEvent::Resize) {
        shareColumns();
        return false;
    }
    if (event->type() != QEvent::ToolTip)
        return false;
    for (QTableView *grid : {values, header}) {
        if (watched != grid->viewport())
            continue;
        const auto *help = static_cast<QHelpEvent *>(event);
        const QModelIndex index = grid->indexAt(help->pos());
        const QString tip = index.isValid() ? cellToolTip(grid, index.column(), index.row()) : QString();
        if (tip.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), tip, grid->viewport(), grid->visualRect(index));
        return true;
    }
    return false;
}

} // namespace tess
