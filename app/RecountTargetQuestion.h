#pragma once

#include "results/RecountTarget.h"

#include <QString>

#include <functional>
#include <optional>

namespace tess {

// The user's answer when a command would write the image on show over another image's value.
enum class RecountChoice { OwnCell, Replace, Cancel };

// Asks the question; a box with the answers unless replaced, as tests do (ownCellOffered false when
// the column has no room for the image's own cell). Returns the asker it replaces; an empty function
// restores the box.
using RecountAsker = std::function<RecountChoice(const QString &question, bool ownCellOffered)>;
RecountAsker setRecountAsker(RecountAsker asker);

// The cell a command writes the image's value into: the selected cell when it holds no other
// image's value; otherwise, after asking, the image's own cell (the default) or the selected cell;
// none when the user cancels.
std::optional<TableCell> RecountTargetQuestion(const RecountTarget &target, const QString &tableName);

} // namespace tess
