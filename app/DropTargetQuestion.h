#pragma once

#include "Dialogs.h"

#include <QString>

#include <optional>

namespace tess {

class ResultsGrid;

// Where a drop of fileCount files starts writing into the grid, as rows below the grid's current
// cell, whose column it writes. Cells of the table that already hold text are not replaced without
// asking once: the drop may replace them (0), write below the last filled row of that column, or
// be cancelled (none). Empty target cells, a drop without files or no grid ask nothing and give 0.
std::optional<int> DropTargetQuestion(Dialogs &dialogs, const ResultsGrid *grid, const QString &tableName,
                                      int fileCount);

} // namespace tess
