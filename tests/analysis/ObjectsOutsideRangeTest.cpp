/*
 * Checks how objects rejected by the size range are split into too small and too large, with the
 * pixels of the large ones summed.
 */
#include "analysis/ObjectsOutsideRange.h"

#include <gtest/gtest.h>

namespace tess {
namespace {

TEST(ObjectsOutsideRange, BelowAcceptedAndAboveAddUpToEveryObject)
{
    const struct {
        const char *name;
        uint32_t min, max;
        uint32_t below, above;
        uint64_t clumpPixels;
    } cases[] = {
        // Sizes 0 (emptied), 1, 2, 5, 9, 9, 40: bounds themselves are not accepted.
        {"range 2..9", 2, 9, 2, 3, 58},
        {"range 1..1000", 1, 1000, 1, 0, 0},
        {"lower above upper", 10, 3, 5, 1, 40},
        {"equal bounds", 5, 5, 3, 3, 58},
    };
    AnalysisState state;
    // For 2..9, sizes 1 and 2 fall below, and 9, 9 and 40 above, 58 pixels together. For 10..3,
    // size 5 meets both conditions but counts once, as below.
    state.LabelSizes = {0, 1, 2, 0, 5, 9, 9, 40};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        state.MinCellSize = c.min;
        state.MaxCellSize = c.max;
        const ObjectsOutsideRange out = countObjectsOutsideRange(state);
        EXPECT_EQ(out.below, c.below);
        EXPECT_EQ(out.above, c.above);
        EXPECT_EQ(out.clumpPixels, c.clumpPixels);
    }
}

} // namespace
} // namespace tess
