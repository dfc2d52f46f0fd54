#include "DocumentChange.h"

#include "results/ResultsDocument.h"

#include <utility>

namespace tess {

DocumentCommand::DocumentCommand(ResultsDocument &document, const QString &name, std::vector<CellChange> changes)
    : QUndoCommand(name), document(document), changes(std::move(changes))
{
}

void DocumentCommand::undo()
{
    // A cell written twice in one step gets its first text back.
    for (auto change = changes.rbegin(); change != changes.rend(); ++change)
        document.apply(*change, false);
}

void DocumentCommand::redo()
{
    if (std::exchange(applied, false))
        return;
    for (const CellChange &change : changes)
        document.apply(change, true);
}

} // namespace tess
