#include "DocumentChange.h"

#include "results/ResultsDocument.h"

#include <utility>

namespace tess {

DocumentCommand::DocumentCommand(ResultsDocument &target, const QString &name, std::vector<CellChange> stepChanges,
                                 bool bulkStep, std::optional<StructureChange> structureChange)
    : QUndoCommand(name), document(target), changes(std::move(stepChanges)), bulk(bulkStep),
      structure(std::move(structureChange))
{
}

void DocumentCommand::undo()
{
    document.applyStep(changes, false, bulk, structure);
}

void DocumentCommand::redo()
{
    if (std::exchange(applied, false))
        return;
    document.applyStep(changes, true, bulk, structure);
}

} // namespace tess
