#include "ProvenanceToolTip.h"

#include <QHelpEvent>
#include <QTableView>
#include <QToolTip>

namespace tess {

ProvenanceToolTip::ProvenanceToolTip(QTableView *table, TextFor text)
    : QObject(table), grid(table), viewport(table->viewport()), textFor(std::move(text))
{
    viewport->installEventFilter(this);
}

bool ProvenanceToolTip::eventFilter(QObject *watched, QEvent *event)
{
    // The viewport's events go on while the grid is being destroyed, so nothing of the grid is called
    // before the event is known to be a tooltip request.
    if (event->type() != QEvent::ToolTip || watched != viewport)
        return false;
    const auto *help = static_cast<QHelpEvent *>(event);
    const QModelIndex index = grid->indexAt(help->pos());
    if (!index.isValid())
        return false;
    const QString text = textFor(grid, index.column(), index.row());
    if (text.isEmpty())
        return false;
    // The tip stays while the pointer is over the same cell.
    QToolTip::showText(help->globalPos(), text, viewport, grid->visualRect(index));
    return true;
}

} // namespace tess
