#include "DocumentChange.h"

#include "results/ResultsDocument.h"

#include <utility>

namespace tess {

DocumentCommand::DocumentCommand(ResultsDocument &target, const QString &name, std::vector<CellChange> stepChanges,
                                 bool bulkStep)
    : QUndoCommand(name), document(target), changes(std::move(stepChanges)), bulk(bulkStep)
{
}

void DocumentCommand::undo()
{
    document.applyStep(changes, false, bulk);
}

void DocumentCommand::redo()
{
    if (std::exchange(applied, false))
        return;
    document.applyStep(changes, true, bulk);
}

} // namespace tess
