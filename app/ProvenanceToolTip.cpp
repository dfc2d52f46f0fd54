#include "ProvenanceToolTip.h"

#include <QHelpEvent>
#include <QTableWidget>
#include <QToolTip>

namespace tess {

ProvenanceToolTip::ProvenanceToolTip(QTableWidget *grid, TextFor textFor)
    : QObject(grid), grid(grid), textFor(std::move(textFor))
{
    grid->viewport()->installEventFilter(this);
}

bool ProvenanceToolTip::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != grid->viewport() || event->type() != QEvent::ToolTip)
        return false;
    const auto *help = static_cast<QHelpEvent *>(event);
    const QModelIndex index = grid->indexAt(help->pos());
    if (!index.isValid())
        return false;
    const QString text = textFor(grid, index.column(), index.row());
    if (text.isEmpty())
        return false;
    // The tip stays while the pointer is over the same cell.
    QToolTip::showText(help->globalPos(), text, grid->viewport(), grid->visualRect(index));
    return true;
}

} // namespace tess
