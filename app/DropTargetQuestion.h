#pragma once

#include "Dialogs.h"

#include <QString>

#include <optional>
#include <vector>

namespace tess {

class ResultsGrid;

// Where a drop of fileCount files starts writing into the grid, as rows below the grid's current
// cell, whose column it writes. Cells of the table that already hold text are not replaced without
// asking once: the drop may replace them (0), write below the last filled row of that column, or
// be cancelled (none). Empty target cells, a drop without files or no grid ask nothing and give 0.
std::optional<int> DropTargetQuestion(Dialogs &dialogs, const ResultsGrid *grid, const QString &tableName,
                                      int fileCount);

// The same for a drop that writes each file into several tables (one per channel counted) at the
// same rows: column and first row are those of the grid the position comes from; the filled cells
// of all the tables count, and "below" means below the last filled row of any of them.
struct DropTable {
    const ResultsGrid *grid = nullptr;
    QString name; // "red"
};
std::optional<int> DropTargetQuestion(Dialogs &dialogs, const std::vector<DropTable> &tables, int column, int firstRow,
                                      int fileCount);

} // namespace tess
