#pragma once

#include "intake/StackChoice.h"

#include <QString>

#include <optional>

class QWidget;

namespace tess {

// The box that asks how to read the stacks of a drop, the first of which is file with the extent and
// channel mapping facts tell: its first slice, one slice of a frame, or the maximum-intensity
// projection of a frame, or the biofilm structure over the slices of a frame (offered for a stack of
// several slices only), and for a stack of channels which of them are red, green and blue (set at
// the file's own mapping). None when the user cancels.
std::optional<StackChoice> StackQuestion(QWidget *parent, const QString &file, const PictureFacts &facts);

} // namespace tess
