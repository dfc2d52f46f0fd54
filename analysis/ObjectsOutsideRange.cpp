#include "ObjectsOutsideRange.h"

namespace tess {

ObjectsOutsideRange countObjectsOutsideRange(const AnalysisState &state)
{
    // The same strict comparisons as the acceptance of ComputeChannelStatistics, so that below,
    // accepted and above add up to every object, also when the lower bound lies above the upper.
    const uint32_t low = state.MinCellSize;
    const uint32_t high = state.MaxCellSize;
    ObjectsOutsideRange out;
    for (const uint32_t s : state.LabelSizes) {
        if (s == 0 || (low < s && s < high))
            continue;
        if (s <= low) {
            ++out.below;
        } else {
            ++out.above;
            out.clumpPixels += s;
        }
    }
    return out;
}

} // namespace tess
