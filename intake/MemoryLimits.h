#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>

namespace tess {

// Bytes this process may still take for a new image: the smallest of the memory the machine has
// available, the room left under the process's limits of address space and data (ulimit -v, -d), and
// the room left under the memory limit of its control group (a cluster job's, v2 or v1).
uint64_t processMemoryRoom();

// The room left under the memory limits of the control group that procSelfCgroup (the text of
// /proc/self/cgroup) names, and of every group above it, in the hierarchy mounted at root;
// UINT64_MAX where no limit is set.
uint64_t controlGroupRoom(const QByteArray &procSelfCgroup, const QString &root);

} // namespace tess
