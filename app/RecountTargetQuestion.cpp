#include "RecountTargetQuestion.h"

#include <QFileInfo>

namespace tess {

namespace {

// A cell as a person counts columns and rows, from 1.
QString cellText(const TableCell &cell)
{
    return QStringLiteral("column %1, row %2").arg(cell.column + 1).arg(cell.row + 1);
}

} // namespace

std::optional<TableCell> RecountTargetQuestion(Dialogs &dialogs, const RecountTarget &target, const QString &tableName)
{
    if (target.otherFile.isEmpty())
        return target.selected;
    const QString other = QFileInfo(target.otherFile).fileName();
    QString question = QStringLiteral("The selected cell of the %1 table (%2) holds the value of \"%3\", but the "
                                      "image on show is \"%4\".\n\n")
                           .arg(tableName, cellText(target.selected), other, QFileInfo(target.onShow).fileName());
    if (target.ownCell)
        question += QStringLiteral("Write the new value into the image's own cell (%1%2), replace the value of "
                                   "\"%3\", or cancel?")
                        .arg(cellText(*target.ownCell),
                             target.ownCellIsNew ? QStringLiteral(", below the last filled row") : QString(), other);
    else
        question += QStringLiteral("The column has no empty row below its last value. Replace the value of \"%1\", "
                                   "or cancel?")
                        .arg(other);
    const bool offered = target.ownCell.has_value();
    const RecountChoice answer = dialogs.askRecountTarget(question, offered);
    switch (answer) {
    case RecountChoice::OwnCell:
        if (target.ownCell)
            return target.ownCell;
        break;
    case RecountChoice::Replace:
        return target.selected;
    case RecountChoice::Cancel:
        break;
    }
    return std::nullopt;
}

} // namespace tess
