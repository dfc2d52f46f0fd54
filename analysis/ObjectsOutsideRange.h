#pragma once

#include "analysis/AnalysisState.h"

#include <cstdint>

namespace tess {

// The objects of the last labelling that the size range left out of the mean cell size. Every
// object with a size is either accepted (MinCellSize < size < MaxCellSize), below the range
// (size <= MinCellSize) or above it (any other size, i.e. size >= MaxCellSize): objects above are
// the clumps, and their pixels are the ones the effective count turns into cells. Objects excluded
// by hand have size 0 and appear nowhere.
struct ObjectsOutsideRange {
    uint32_t below = 0;
    uint32_t above = 0;
    uint64_t clumpPixels = 0;
};

ObjectsOutsideRange countObjectsOutsideRange(const AnalysisState &state);

} // namespace tess
