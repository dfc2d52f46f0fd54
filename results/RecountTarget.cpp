#include "RecountTarget.h"

#include <QFileInfo>

namespace tess {

RecountTarget recountTarget(const ResultsTables &tables, const ProvenanceStore &records, const TableCell &selected,
                            const QString &fileOnShow)
{
    RecountTarget target;
    target.selected = selected;
    const CellProvenance *record = records.find(selected);
    if (fileOnShow.isEmpty() || !record)
        return target;
    const QString onShow = QFileInfo(fileOnShow).absoluteFilePath();
    if (record->filePath == onShow)
        return target;
    target.otherFile = record->filePath;
    target.onShow = onShow;

    std::optional<TableCell> elsewhere;
    for (const auto &[cell, kept] : records.records()) {
        if (cell.table != selected.table || kept.filePath != onShow)
            continue;
        if (cell.column == selected.column) {
            target.ownCell = cell;
            return target;
        }
        if (!elsewhere)
            elsewhere = cell;
    }
    if (elsewhere) {
        target.ownCell = elsewhere;
        return target;
    }
    const TextTable &values = tables.values[size_t(selected.table)];
    const int lastFilled = values.lastFilledRow(selected.column);
    if (lastFilled + 1 < values.rowCount()) {
        target.ownCell = TableCell{selected.table, selected.column, lastFilled + 1};
        target.ownCellIsNew = true;
    }
    return target;
}

} // namespace tess
