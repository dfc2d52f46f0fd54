#pragma once

#include "Dialogs.h"

#include <QString>

#include <optional>
#include <vector>

namespace tess {

class TextTable;

// Where a drop of fileCount files starts writing, as rows below firstRow, into the same column of one
// or more value tables (one per channel counted), each file at the same row of all of them. Cells of
// the tables that already hold text are not replaced without asking once: the drop may replace them
// (0), write below the last filled row of that column in any of the tables, or be cancelled (none).
// Empty target cells, a drop without files or no tables ask nothing and give 0.
struct DropTable {
    const TextTable *values = nullptr;
    QString name; // "red"
};
std::optional<int> DropTargetQuestion(Dialogs &dialogs, const std::vector<DropTable> &tables, int column, int firstRow,
                                      int fileCount);

} // namespace tess
