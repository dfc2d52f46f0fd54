#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>

namespace tess {

// Bytes of memory available to this process for a new image: the smallest of the machine's available
// memory and the room under the process's own limits (ulimit, control group), or less when a smaller
// budget is set.
uint64_t availableMemory();

// Limits the memory the intake plans with to the given bytes (0: no limit beyond the system's), as on
// a smaller machine; pictures beyond it are refused before decoding, with the usual message.
void setMemoryBudget(uint64_t bytes);

// Bytes this process may still take for a new image: the smallest of the memory the machine has
// available, the room left under the process's limits of address space and data (ulimit -v, -d), and
// the room left under the memory limit of its control group (a cluster job's, v2 or v1).
uint64_t processMemoryRoom();

// The room left under the memory limits of the control group that procSelfCgroup (the text of
// /proc/self/cgroup) names, and of every group above it, in the hierarchy mounted at root;
// UINT64_MAX where no limit is set.
uint64_t controlGroupRoom(const QByteArray &procSelfCgroup, const QString &root);

} // namespace tess
