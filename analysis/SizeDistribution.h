#pragma once

#include "analysis/AnalysisState.h"

#include <cstdint>
#include <vector>

namespace tess {

// The object sizes of the last labelling as the size distribution view shows them, for a range
// given by the two slider positions: a histogram on the sliders' log scale, the objects below,
// inside and above the range (by the comparisons of the count), the share of the objects' pixels in
// objects above it, and the mean size of those inside.
struct SizeDistribution {
    int binPositions = 1;         // slider positions per bar
    std::vector<uint32_t> counts; // bar i: objects whose size lies at positions i * binPositions ...
    uint32_t minCellSize = 0, maxCellSize = 0;
    uint32_t below = 0, inside = 0, above = 0;
    double clumpShare = 0;   // pixels of objects above the range / pixels of all objects
    double meanCellSize = 0; // of the objects inside, 0 when there are none
};

// The slider position an object of this size lies at: the largest position standing for at most
// its size (0 for a size of 0).
int positionOfSize(uint32_t size);

SizeDistribution sizeDistribution(const std::vector<uint32_t> &labelSizes, int lowerPosition, int upperPosition,
                                  int binPositions);

} // namespace tess
