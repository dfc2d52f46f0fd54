#include "DocumentChange.h"

#include "results/ResultsDocument.h"

#include <utility>

namespace tess {

DocumentCommand::DocumentCommand(ResultsDocument &document, const QString &name, std::vector<CellChange> changes,
                                 bool bulk)
    : QUndoCommand(name), document(document), changes(std::move(changes)), bulk(bulk)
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
