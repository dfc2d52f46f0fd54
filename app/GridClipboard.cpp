#include "GridClipboard.h"

#include "ErrorBox.h"
#include "GridCells.h"
#include "ResultsGrid.h"

#include "results/TabSeparatedText.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QItemSelectionModel>

#include <algorithm>
#include <climits>
#include <optional>

namespace tess {

namespace {
QAction *addGridAction(ResultsGrid *grid, const QString &text, const QList<QKeySequence> &keys,
                       void (GridClipboard::*handler)(), GridClipboard *clipboard, Dialogs &dialogs)
{
    auto *action = new QAction(text, grid);
    action->setShortcuts(keys);
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    action->setShortcutVisibleInContextMenu(true);
    QObject::connect(action, &QAction::triggered, clipboard,
                     [clipboard, handler, &dialogs] { runGuarded(dialogs, [&] { (clipboard->*handler)(); }); });
    grid->addAction(action);
    return action;
}
} // namespace

// The selected rectangle, or the current cell when nothing is selected: left, top, right, bottom.
std::optional<QRect> selectedRectangle(const ResultsGrid *grid)
{
    int left = grid->currentColumn(), right = left, top = grid->currentRow(), bottom = top;
    const QItemSelection ranges = grid->selectionModel()->selection();
    if (!ranges.isEmpty()) {
        left = top = INT_MAX;
        right = bottom = -1;
        for (const QItemSelectionRange &range : ranges) {
            left = std::min(left, range.left());
            right = std::max(right, range.right());
            top = std::min(top, range.top());
            bottom = std::max(bottom, range.bottom());
        }
    }
    if (left < 0 || top < 0)
        return std::nullopt;
    return QRect(QPoint(left, top), QPoint(right, bottom));
}
GridClipboard::GridClipboard(ResultsGrid *table, Dialogs &boxes) : QObject(table), grid(table), dialogs(boxes)
{
    // A rectangle of cells can be selected for copying; the current cell stays where analyses write.
    grid->setSelectionMode(QAbstractItemView::ContiguousSelection);
    grid->setContextMenuPolicy(Qt::ActionsContextMenu);
    addGridAction(grid, QStringLiteral("Copy"), {QKeySequence::Copy}, &GridClipboard::copy, this, dialogs);
    QAction *pasteAction =
        addGridAction(grid, QStringLiteral("Paste"), {QKeySequence::Paste}, &GridClipboard::paste, this, dialogs);
    pasteAction->setEnabled(acceptsPaste(grid));
    QAction *clearAction =
        addGridAction(grid, QStringLiteral("Clear"), {QKeySequence(Qt::Key_Delete), QKeySequence(Qt::Key_Backspace)},
                      &GridClipboard::clear, this, dialogs);
    clearAction->setEnabled(acceptsPaste(grid));
    addGridAction(grid, QStringLiteral("Select all"), {QKeySequence::SelectAll}, &GridClipboard::selectAll, this,
                  dialogs);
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

void GridClipboard::clear()
{
    if (acceptsPaste(grid))
        clearSelectedCells(grid);
}

void GridClipboard::selectAll()
{
    grid->selectAll();
}

QString selectedCellsText(const ResultsGrid *grid)
{
    const std::optional<QRect> cells = selectedRectangle(grid);
    if (!cells)
        return QString();
    std::vector<QStringList> rows;
    for (int r = cells->top(); r <= cells->bottom(); ++r) {
        QStringList row;
        for (int c = cells->left(); c <= cells->right(); ++c)
            row << cellText(grid, c, r);
        rows.push_back(row);
    }
    return toTabSeparated(rows);
}

QStringList pasteCellsText(ResultsGrid *grid, const QString &text)
{
    const ResultsGridModel *model = grid->gridModel();
    ResultsDocument *document = model->document();
    if (!document)
        return {};
    return document->paste(model->cell(std::max(grid->currentColumn(), 0), std::max(grid->currentRow(), 0)),
                           fromTabSeparated(text));
}

void clearSelectedCells(ResultsGrid *grid)
{
    const ResultsGridModel *model = grid->gridModel();
    ResultsDocument *document = model->document();
    const std::optional<QRect> selected = selectedRectangle(grid);
    if (!document || !selected)
        return;
    // Only what is selected: a selection of separate cells is cleared cell by cell.
    std::vector<DocumentCell> cells;
    const QModelIndexList indexes = grid->selectionModel()->selectedIndexes();
    if (indexes.isEmpty())
        cells.push_back(model->cell(selected->left(), selected->top()));
    for (const QModelIndex &index : indexes)
        cells.push_back(model->cell(index.column(), index.row()));
    document->clear(cells);
}

bool acceptsPaste(const ResultsGrid *grid)
{
    return grid->isEnabled() && grid->gridModel()->takesTyping();
}

} // namespace tess
