#pragma once

#include "Dialogs.h"

#include <QStringList>

namespace tess {

// The pictures of a drop of several files. When the names of some of them form groups of channel
// files (intake/ChannelFiles.h), the user is asked once whether to put each group together into one
// colour picture; if so the groups are registered with the intake and their names take the place of
// their files, at the place of each group's first file. Otherwise, and for every other drop, the
// files as they are.
QStringList PairChannelsQuestion(Dialogs &dialogs, const QStringList &paths);

} // namespace tess
