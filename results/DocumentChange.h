#pragma once

#include "results/CellProvenance.h"
#include "results/ResultsTables.h"
#include "results/StructureRows.h"

#include <QString>
#include <QUndoCommand>

#include <compare>
#include <optional>
#include <vector>

namespace tess {

class ResultsDocument;

// A cell of the document: a value cell of a table, or (header) a cell of its header row, row 0.
struct DocumentCell {
    ResultTable table = RedTable;
    int column = 0;
    int row = 0;
    bool header = false;
    auto operator<=>(const DocumentCell &) const = default;
    TableCell valueCell() const { return {table, column, row}; }
};

// One cell's text and record before and after a change; undo puts back the first, redo the second.
struct CellChange {
    DocumentCell cell;
    QString before, after;
    std::optional<CellProvenance> recordBefore, recordAfter;
};

// The structure table before and after a step that changed it.
struct StructureChange {
    StructureRows before, after;
};

// One step of the undo history: the changes of a gesture or a command, in the order they were made.
// It is pushed once its changes are in the document, so its first redo does nothing. Undo and redo
// end with the document's refresh, whoever calls them (the document, the stack or an action of it).
// A bulk step (every cell, as an open) is announced as a reset of the tables.
class DocumentCommand : public QUndoCommand {
public:
    DocumentCommand(ResultsDocument &document, const QString &name, std::vector<CellChange> changes, bool bulk,
                    std::optional<StructureChange> structure = std::nullopt);
    void undo() override;
    void redo() override;

private:
    ResultsDocument &document;
    std::vector<CellChange> changes;
    bool bulk;
    std::optional<StructureChange> structure;
    bool applied = true;
};

} // namespace tess
