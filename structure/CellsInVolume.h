#pragma once

#include "analysis/CountInterval.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace tess {

// The cells of a stack counted as the 2-D count counts a picture's, on the objects' volumes in voxels:
// objects strictly inside a single-cell range are single cells, and the effective number of cells is
// the detected voxels over their mean volume.
struct VolumeCells {
    uint64_t objects = 0;
    std::optional<uint64_t> minVoxels, maxVoxels; // the single-cell range; none without one
    QString rangeSource;                          // "given" or "suggested"
    QString failure;                              // why no range could be suggested
    uint64_t cells = 0;                           // objects inside the range
    std::optional<double> meanCellVoxels;         // their mean volume; none without any
    std::optional<double> effectiveCells;
    std::optional<CountInterval> interval; // 95 %, as effectiveCountInterval gives it
};

// With a given range, that one; otherwise the range the size model of the 2-D count (suggestCellRange)
// suggests from the volumes. totalVoxels are all detected voxels, the objects' volumes summed.
VolumeCells cellsInVolume(const std::vector<uint64_t> &volumes, uint64_t totalVoxels,
                          std::optional<std::pair<uint64_t, uint64_t>> given);

} // namespace tess
