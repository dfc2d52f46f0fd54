#pragma once

#include "analysis/AnalysisState.h"

#include <QString>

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

// Why a counted picture has no effective number of cells, as the window's notice and the batch
// command's warning tell it: "no object lies between 1 and 27 pixels (all 12 are 27 pixels or
// larger), so there is no effective count". Empty when cells were counted (cellCount > 0).
QString noCountReason(const AnalysisState &state, uint32_t cellCount);

} // namespace tess
