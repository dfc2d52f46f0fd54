#include "DropTargetQuestion.h"

#include "GridCells.h"
#include "ResultsGrid.h"

#include <algorithm>

namespace tess {

namespace {

// Rows of a column counted from 1, as a person counts them.
QString rowsText(int first, int last)
{
    return first == last ? QStringLiteral("row %1").arg(first + 1)
                         : QStringLiteral("rows %1 to %2").arg(first + 1).arg(last + 1);
}

} // namespace

std::optional<int> DropTargetQuestion(Dialogs &dialogs, const ResultsGrid *grid, const QString &tableName,
                                      int fileCount)
{
    if (!grid || fileCount <= 0)
        return 0;
    const int column = grid->currentColumn();
    const int first = grid->currentRow();
    const int last = std::min(first + fileCount, grid->rowCount()) - 1;
    int filled = 0;
    for (int r = first; r <= last; ++r)
        if (!cellText(grid, column, r).isEmpty())
            ++filled;
    if (filled == 0)
        return 0;
    int lastFilled = grid->rowCount() - 1;
    while (lastFilled >= 0 && cellText(grid, column, lastFilled).isEmpty())
        --lastFilled;

    const QString question =
        QStringLiteral("The results of the %1 dropped file(s) would replace %2 filled cell(s) of the %3 table "
                       "(column %4, %5).\n\nReplace them, write the results below the last filled row of that "
                       "column (from row %6), or cancel the drop?")
            .arg(fileCount)
            .arg(filled)
            .arg(tableName)
            .arg(column + 1)
            .arg(rowsText(first, last))
            .arg(lastFilled + 2);
    const DropTarget answer = dialogs.askDropTarget(question);
    switch (answer) {
    case DropTarget::Replace:
        return 0;
    case DropTarget::BelowLastFilled:
        return lastFilled + 1 - first;
    case DropTarget::Cancel:
        break;
    }
    return std::nullopt;
}

} // namespace tess
