#pragma once

#include "Dialogs.h"

#include "results/RecountTarget.h"

#include <QString>

#include <optional>

namespace tess {

// The cell a command writes the image's value into: the selected cell when it holds no other
// image's value; otherwise, after asking through dialogs, the image's own cell (the default) or the
// selected cell; none when the user cancels.
std::optional<TableCell> RecountTargetQuestion(Dialogs &dialogs, const RecountTarget &target, const QString &tableName);

} // namespace tess
