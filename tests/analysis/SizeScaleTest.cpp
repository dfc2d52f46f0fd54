#include "analysis/SizeScale.h"

#include <gtest/gtest.h>

namespace tess {
namespace {

TEST(SizeScale, PositionsStandForTruncatedPowers)
{
    const struct {
        int position;
        uint32_t size;
    } cases[] = {{0, 1},
                 {693, 1},
                 {694, 2},
                 {2304, 10},
                 {4607, 99},
                 {6909, 997},
                 {13869, 1047660},
                 {22200, 4294967295u},
                 {1000000, 4294967295u}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.position);
        EXPECT_EQ(sizeForPosition(c.position), c.size);
    }
}

// Positions for sizes in pixels, checked against the scale itself: the found position reaches the
// size and the one before it does not (or the found one stays within it and the next goes beyond).
TEST(SizeScale, PositionsForSizesInPixels)
{
    const int highest = 30000;
    for (const uint32_t size : {1u, 2u, 10u, 73u, 999u, 1000u, 1001u, 2001u, 123457u, 4294967295u}) {
        SCOPED_TRACE(size);
        const int atLeast = positionForMinSize(size, highest);
        EXPECT_GE(sizeForPosition(atLeast), size);
        if (atLeast > 0) {
            EXPECT_LT(sizeForPosition(atLeast - 1), size);
        }
        const std::optional<int> atMost = positionForMaxSize(size, highest);
        ASSERT_TRUE(atMost);
        EXPECT_LE(sizeForPosition(*atMost), size);
        if (*atMost < highest) {
            EXPECT_GT(sizeForPosition(*atMost + 1), size);
        }
    }
    EXPECT_EQ(positionForMinSize(1, highest), 0);
    EXPECT_EQ(positionForMinSize(10, highest), 2304);
    EXPECT_EQ(sizeForPosition(positionForMaxSize(73, highest).value()), 73u);
    // Not every size above 1000 pixels has a position of its own: the next one up is taken.
    EXPECT_EQ(sizeForPosition(positionForMinSize(2001, highest)), 2002u);
    EXPECT_FALSE(positionForMaxSize(0, highest));
    // Sizes beyond the scale end at its last position.
    EXPECT_EQ(positionForMaxSize(4294967295u, 100), 100);
    EXPECT_EQ(positionForMinSize(1000, 100), 100);
}

TEST(SizeScale, MaximumFollowsThePixelCount)
{
    EXPECT_EQ(scaleMaximum(1024, 1024), 13869);
    EXPECT_EQ(scaleMaximum(640, 480), 12641);
    EXPECT_EQ(scaleMaximum(0, 0), 0);
    EXPECT_EQ(scaleMaximum(1, 1), 0);
    EXPECT_EQ(scaleMaximum(2, 1), 693);
    EXPECT_EQ(scaleMaximum(65536, 65536), 0); // the 32-bit product wraps to 0
    for (uint32_t side : {2u, 3u, 100u, 1000u, 4096u, 8192u}) {
        SCOPED_TRACE(side);
        EXPECT_LE(sizeForPosition(scaleMaximum(side, side)), side * side);
    }
}

struct Sliders {
    PlainSlider lower{255, 0};
    PlainSlider upper{255, 255};
    std::vector<int> lowerChanges, upperChanges;
    Sliders()
    {
        lower.onChange = [this](int p) { lowerChanges.push_back(p); };
        upper.onChange = [this](int p) { upperChanges.push_back(p); };
    }
};

TEST(UpdateSizeScale, FirstImageFitsBothSliders)
{
    Sliders s;
    AnalysisState state;
    state.ImageWidth = state.ImageHeight = 1024;
    UpdateSizeScale(state, s.lower, s.upper);
    EXPECT_EQ(s.lower.maximum(), 13869);
    EXPECT_EQ(s.lower.position(), 0);
    EXPECT_EQ(s.lower.frequency(), 1);
    EXPECT_EQ(s.upper.maximum(), 13869);
    EXPECT_EQ(s.upper.position(), 13869);
    EXPECT_EQ(s.upper.frequency(), 1);
    EXPECT_EQ(state.MinCellSize, 1u);
    EXPECT_EQ(state.MaxCellSize, 1047660u);
    EXPECT_TRUE(s.lowerChanges.empty());
    EXPECT_EQ(s.upperChanges, std::vector<int>{13869});
}

TEST(UpdateSizeScale, PulledBackUpperSliderKeepsPositionAndMaximum)
{
    Sliders s;
    AnalysisState state;
    state.ImageWidth = 640;
    state.ImageHeight = 480;
    UpdateSizeScale(state, s.lower, s.upper);
    s.upper.setPosition(6909);
    s.lower.setPosition(694);
    state.ImageWidth = state.ImageHeight = 1024;
    UpdateSizeScale(state, s.lower, s.upper);
    EXPECT_EQ(s.upper.maximum(), 12641);
    EXPECT_EQ(s.upper.position(), 6909);
    EXPECT_EQ(s.lower.maximum(), 12641);
    EXPECT_EQ(state.MinCellSize, 2u);
    EXPECT_EQ(state.MaxCellSize, 997u);

    // left at the right end, the upper slider follows a smaller and then a larger image
    Sliders t;
    state.ImageWidth = state.ImageHeight = 1024;
    UpdateSizeScale(state, t.lower, t.upper);
    state.ImageWidth = 640;
    state.ImageHeight = 480;
    UpdateSizeScale(state, t.lower, t.upper);
    EXPECT_EQ(t.upper.position(), 12641);
    state.ImageWidth = state.ImageHeight = 1024;
    UpdateSizeScale(state, t.lower, t.upper);
    EXPECT_EQ(t.upper.position(), 13869);
    EXPECT_EQ(t.upperChanges, (std::vector<int>{13869, 12641, 13869}));
}

TEST(UpdateSizeScale, EmptyImageCollapsesTheSliders)
{
    Sliders s;
    AnalysisState state;
    UpdateSizeScale(state, s.lower, s.upper);
    EXPECT_EQ(s.lower.maximum(), 0);
    EXPECT_EQ(s.upper.maximum(), 0);
    EXPECT_EQ(s.upper.position(), 0);
    EXPECT_EQ(state.MinCellSize, 1u);
    EXPECT_EQ(state.MaxCellSize, 1u);
    EXPECT_EQ(s.upperChanges, std::vector<int>{0});
}

TEST(PlainSlider, ClampsAndIgnoresNegativeMaximum)
{
    PlainSlider slider(100, 50);
    std::vector<int> changes;
    slider.onChange = [&](int p) { changes.push_back(p); };
    slider.setMaximum(-5);
    EXPECT_EQ(slider.maximum(), 100);
    slider.setMaximum(20);
    EXPECT_EQ(slider.position(), 20);
    slider.setPosition(500);
    slider.setPosition(-3);
    slider.setPosition(0);
    EXPECT_EQ(changes, (std::vector<int>{20, 0}));
}

} // namespace
} // namespace tess
