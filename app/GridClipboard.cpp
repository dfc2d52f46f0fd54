#include "GridClipboard.h"

#include "ErrorBox.h"
#include "GridCells.h"

#include "results/TabSeparatedText.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QTableWidget>

#include <algorithm>
#include <climits>

namespace tess {

namespace {
QAction *addGridAction(QTableWidget *grid, const QString &text, const QKeySequence &keys,
                       void (GridClipboard::*handler)(), GridClipboard *clipboard, Dialogs &dialogs)
{
    auto *action = new QAction(text, grid);
    action->setShortcut(keys);
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    action->setShortcutVisibleInContextMenu(true);
    QObject::connect(action, &QAction::triggered, clipboard, [clipboard, handler, &dialogs] {
        runGuarded(dialogs, [&] { (clipboard->*handler)(); });
    });
    grid->addAction(action);
    return action;
}
} // namespace

GridClipboard::GridClipboard(QTableWidget *grid, Dialogs &dialogs) : QObject(grid), grid(grid), dialogs(dialogs)
{
    // A rectangle of cells can be selected for copying; the current cell stays where analyses write.
    grid->setSelectionMode(QAbstractItemView::ContiguousSelection);
    grid->setContextMenuPolicy(Qt::ActionsContextMenu);
    addGridAction(grid, QStringLiteral("Copy"), QKeySequence::Copy, &GridClipboard::copy, this, dialogs);
    QAction *pasteAction =
        addGridAction(grid, QStringLiteral("Paste"), QKeySequence::Paste, &GridClipboard::paste, this, dialogs);
    pasteAction->setEnabled(acceptsPaste(grid));
    addGridAction(grid, QStringLiteral("Select all"), QKeySequence::SelectAll, &GridClipboard::selectAll, this, dialogs);
}

void GridClipboard::copy()
{
    QApplication::clipboard()->setText(selectedCellsText(grid));
}

void GridClipboard::paste()
{
    if (!acceptsPaste(grid))
        return;
    const QStringList leftOut = pasteCellsText(grid, QApplication::clipboard()->text());
    if (leftOut.isEmpty())
        return;
    // Empty cells are left out too, but only values are worth naming.
    QStringList named;
    for (const QString &value : leftOut)
        if (!value.isEmpty() && named.size() < 10)
            named << value;
    QString message =
        QStringLiteral("%1 pasted cell(s) lay beyond the edge of the table and were left out").arg(leftOut.size());
    if (!named.isEmpty())
        message += QStringLiteral(", among them: ") + named.join(QStringLiteral(", "));
    dialogs.showNotice(message + QLatin1Char('.'));
}

void GridClipboard::selectAll()
{
    grid->selectAll();
}

QString selectedCellsText(const QTableWidget *grid)
{
    int left = grid->currentColumn(), right = left, top = grid->currentRow(), bottom = top;
    const QList<QTableWidgetSelectionRange> ranges = grid->selectedRanges();
    if (!ranges.isEmpty()) {
        left = top = INT_MAX;
        right = bottom = -1;
        for (const QTableWidgetSelectionRange &range : ranges) {
            left = std::min(left, range.leftColumn());
            right = std::max(right, range.rightColumn());
            top = std::min(top, range.topRow());
            bottom = std::max(bottom, range.bottomRow());
        }
    }
    if (left < 0 || top < 0)
        return QString();
    std::vector<QStringList> rows;
    for (int r = top; r <= bottom; ++r) {
        QStringList row;
        for (int c = left; c <= right; ++c)
            row << cellText(grid, c, r);
        rows.push_back(row);
    }
    return toTabSeparated(rows);
}

QStringList pasteCellsText(QTableWidget *grid, const QString &text)
{
    const std::vector<QStringList> rows = fromTabSeparated(text);
    const int left = std::max(grid->currentColumn(), 0);
    const int top = std::max(grid->currentRow(), 0);
    QStringList leftOut;
    for (size_t i = 0; i < rows.size(); ++i)
        for (qsizetype j = 0; j < rows[i].size(); ++j)
            if (!setCellText(grid, left + int(j), top + int(i), rows[i][j]))
                leftOut << rows[i][j];
    return leftOut;
}

bool acceptsPaste(const QTableWidget *grid)
{
    return grid->isEnabled() && grid->editTriggers() != QAbstractItemView::NoEditTriggers;
}

} // namespace tess
