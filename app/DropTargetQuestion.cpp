#include "DropTargetQuestion.h"

#include "results/ResultsTables.h"

#include <QStringList>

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

std::optional<int> DropTargetQuestion(Dialogs &dialogs, const std::vector<DropTable> &tables, int column, int first,
                                      int fileCount)
{
    if (tables.empty() || fileCount <= 0)
        return 0;
    const int rowCount = tables.front().values->rowCount();
    const int last = std::min(first + fileCount, rowCount) - 1;
    int filled = 0;
    int lastFilled = -1;
    QStringList names;
    for (const DropTable &table : tables) {
        names << table.name;
        for (int r = first; r <= last; ++r)
            if (!table.values->text(column, r).isEmpty())
                ++filled;
        lastFilled = std::max(lastFilled, table.values->lastFilledRow(column));
    }
    if (filled == 0)
        return 0;
    const QString tableNames = names.size() == 1
                                   ? names.front() + QStringLiteral(" table")
                                   : names.mid(0, names.size() - 1).join(QStringLiteral(", ")) +
                                         QStringLiteral(" and ") + names.back() + QStringLiteral(" tables");

    const QString question =
        QStringLiteral("The results of the %1 dropped file(s) would replace %2 filled cell(s) of the %3 "
                       "(column %4, %5).\n\nReplace them, write the results below the last filled row of that "
                       "column (from row %6), or cancel the drop?")
            .arg(fileCount)
            .arg(filled)
            .arg(tableNames)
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
