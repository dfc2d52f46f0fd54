#include "analysis/SuggestCellRange.h"
#include "analysis/ComputeChannelStatistics.h"
#include "analysis/DetectAndLabel.h"
#include "analysis/PropagateLabels.h"
#include "analysis/SizeScale.h"

#include "support/SyntheticBiofilm.h"
#include "support/TestImages.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

namespace tess {
namespace {

// A generated picture analysed as the window analyses a drop (red, difference mode, threshold 30,
// "5x"), with the sliders at their defaults, then counted again with the suggested range.
struct Counted {
    test::Biofilm truth;
    CellRangeSuggestion suggestion;
    double defaultCount = 0;
    double suggestedCount = 0;
    AnalysisState state;
    std::optional<AcceptedClumps> clumpsInDefault, clumpsInSuggested;
};

Counted analyse(const test::BiofilmRecipe &recipe)
{
    Counted c;
    c.truth = test::makeBiofilm(recipe);
    RgbRaster rgb = c.truth.rgb;
    LabelRaster labels;
    test::prepare(c.state, labels, rgb.width, rgb.height);
    DetectAndLabel(c.state, rgb, labels, DetectionMode::Difference, Channel::Red, 30);
    PropagateLabels(c.state, labels, 2, false);
    PlainSlider lower(255, 0), upper(255, 255);
    UpdateSizeScale(c.state, lower, upper);
    LabelRaster shown = labels;
    StatisticsSettings settings;
    ChannelStatistics out;
    ComputeChannelStatistics(c.state, shown, settings, out);
    c.defaultCount = c.state.RedPixelTotal / c.state.RedMeanCellSize;
    c.suggestion = suggestCellRange(c.state.LabelSizes);
    c.clumpsInDefault = acceptedClumps(c.state, c.suggestion);
    if (c.suggestion.range) {
        c.state.MinCellSize = c.suggestion.range->minSize;
        c.state.MaxCellSize = c.suggestion.range->maxSize;
        shown = labels;
        ComputeChannelStatistics(c.state, shown, settings, out);
        c.suggestedCount = c.state.RedPixelTotal / c.state.RedMeanCellSize;
        c.clumpsInSuggested = acceptedClumps(c.state, c.suggestion);
    }
    return c;
}

TEST(SuggestCellRange, CountsGeneratedBiofilmsWithinFivePercent)
{
    const struct {
        const char *name;
        bool rods;
        int singles, clumps, minClump, maxClump;
    } cases[] = {
        {"rods, sparse, few clumps", true, 150, 10, 2, 30},
        {"rods, dense, many clumps", true, 500, 40, 2, 30},
        {"rods, pairs and triplets", true, 300, 120, 2, 3},
        {"cocci, sparse", false, 200, 15, 2, 30},
        {"cocci, dense", false, 700, 60, 2, 30},
        {"cocci, clumps hold most cells", false, 250, 50, 5, 30},
    };
    unsigned seed = 1;
    for (const auto &k : cases) {
        SCOPED_TRACE(k.name);
        test::BiofilmRecipe recipe;
        recipe.rods = k.rods;
        recipe.singles = k.singles;
        recipe.clumps = k.clumps;
        recipe.minClump = k.minClump;
        recipe.maxClump = k.maxClump;
        recipe.seed = seed++;
        const Counted c = analyse(recipe);
        ASSERT_TRUE(c.suggestion.range) << c.suggestion.failure.toStdString();
        const double truth = c.truth.cells;
        // The default range takes clumps for cells: the count it gives is tens of percent low.
        EXPECT_LT(c.defaultCount / truth, 0.8);
        EXPECT_NEAR(c.suggestedCount / truth, 1.0, 0.05);
        // The default range is warned of, the suggested one is not.
        ASSERT_TRUE(c.clumpsInDefault);
        EXPECT_GT(c.clumpsInDefault->objects, 0u);
        EXPECT_GT(c.clumpsInDefault->meanInUse, 1.1 * c.clumpsInDefault->meanSuggested);
        EXPECT_FALSE(c.clumpsInSuggested);
    }
}

} // namespace
} // namespace tess

namespace tess {
namespace {

TEST(SuggestCellRange, PairsOutnumberingSingleCellsDoNotPassForCells)
{
    // Three pairs for every single cell: the pairs' peak is the highest, the cells lie at half its size.
    test::BiofilmRecipe recipe;
    recipe.singles = 100;
    recipe.clumps = 300;
    recipe.minClump = recipe.maxClump = 2;
    recipe.seed = 11;
    const Counted c = analyse(recipe);
    ASSERT_TRUE(c.suggestion.range) << c.suggestion.failure.toStdString();
    EXPECT_LT(c.suggestion.range->maxSize, uint32_t(1.9 * c.truth.meanCellArea));
    EXPECT_NEAR(c.suggestedCount / c.truth.cells, 1.0, 0.05);
}

TEST(SuggestCellRange, AFieldOfClumpsOfManyCellsPassesForLargeCells)
{
    // Sizes alone cannot tell clumps of ten to thirty rods, with no rod alone, from large cells: the
    // count is then the number of clumps. The README says so; this pins that nothing worse happens
    // (a count near the clumps' number, no specks taken for cells).
    test::BiofilmRecipe recipe;
    recipe.singles = 0;
    recipe.clumps = 40;
    recipe.minClump = 10;
    recipe.debris = 0;
    recipe.noisePixels = 0;
    const Counted c = analyse(recipe);
    ASSERT_TRUE(c.suggestion.range) << c.suggestion.failure.toStdString();
    EXPECT_GT(c.suggestion.range->peakSize, 5 * c.truth.meanCellArea);
    EXPECT_LT(c.suggestedCount, 50.0);
}

// Object sizes of a built population: single cells whose log size is normal (median 1000 pixels, log
// spread 0.15) at evenly spaced quantiles, and, when pairs is not 0, that many objects of two cells.
std::vector<uint32_t> builtSizes(int cells, int pairs)
{
    const auto quantile = [](double p) {
        double a = -10, b = 10; // the standard normal's quantile, by bisection of its distribution
        for (int i = 0; i < 100; ++i) {
            const double m = (a + b) / 2;
            (0.5 * std::erfc(-m / std::sqrt(2.0)) < p ? a : b) = m;
        }
        return (a + b) / 2;
    };
    std::vector<uint32_t> sizes = {0};
    for (int i = 0; i < cells; ++i)
        sizes.push_back(uint32_t(std::lround(1000 * std::exp(0.15 * quantile((i + 0.5) / cells)))));
    for (int i = 0; i < pairs; ++i)
        sizes.push_back(uint32_t(std::lround(2000 * std::exp(0.1 * quantile((i + 0.5) / pairs)))));
    return sizes;
}

// Both bounds on built populations: the lower bound three spreads below the median cell (exp(6.908 -
// 3 x 0.150) = 638, taken down to the slider's size below), the upper one where the model's mean of
// the objects inside comes back to a single cell's mean: 3.15 spreads above the median cell for single
// cells alone (the cells cut off below raise the mean), lower where pairs add their small ones.
TEST(SuggestCellRange, BothBoundsOfABuiltPopulation)
{
    const struct {
        const char *name;
        int pairs;
        uint32_t minSize, maxSize;
    } cases[] = {
        {"single cells only", 0, 637, 1604},
        {"with pairs", 150, 639, 1532},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const CellRangeSuggestion suggestion = suggestCellRange(builtSizes(600, c.pairs));
        ASSERT_TRUE(suggestion.range) << suggestion.failure.toStdString();
        // One pixel either way for the last bits of the fit; a constant of the rule moves them by tens.
        EXPECT_NEAR(double(suggestion.range->minSize), double(c.minSize), 1.0);
        EXPECT_NEAR(double(suggestion.range->maxSize), double(c.maxSize), 1.0);
    }
}

TEST(SuggestCellRange, TellsWhyThereIsNoRange)
{
    EXPECT_EQ(suggestCellRange({}).failure, "there are no objects of more than 4 pixels");
    EXPECT_EQ(suggestCellRange({0, 1, 3, 4, 2}).failure, "there are no objects of more than 4 pixels");
    std::vector<uint32_t> four(5, 80);
    four[0] = 0;
    EXPECT_EQ(suggestCellRange(four).failure, "there are fewer than 5 objects of more than 4 pixels");
    four.push_back(80);
    ASSERT_TRUE(suggestCellRange(four).range);
    EXPECT_EQ(suggestCellRange(four).range->cells, 5u);
    // Ten specks and four cells of 80 pixels: the specks are no population of cells.
    std::vector<uint32_t> specks(5, 80);
    specks[0] = 0;
    for (int k = 0; k < 10; ++k)
        specks.push_back(uint32_t(6 + k % 3));
    EXPECT_EQ(suggestCellRange(specks).failure, "fewer than 5 objects look like single cells");
}

} // namespace
} // namespace tess

namespace tess {
namespace {

TEST(SuggestCellRange, WarnsOfAcceptedClumpsOnlyWhenTheyRaiseTheMean)
{
    // Fifty cells of 80 to 84 pixels and clumps of 400 and 800 pixels.
    AnalysisState state;
    state.LabelSizes = {0};
    for (uint32_t k = 0; k < 50; ++k)
        state.LabelSizes.push_back(80 + k % 5);
    state.LabelSizes.push_back(400);
    state.LabelSizes.push_back(800);
    const CellRangeSuggestion suggestion = suggestCellRange(state.LabelSizes);
    ASSERT_TRUE(suggestion.range);
    EXPECT_EQ(suggestion.range->peakSize, 82u);
    EXPECT_EQ(suggestion.range->minSize, 74u);
    EXPECT_EQ(suggestion.range->maxSize, 90u);
    const struct {
        uint32_t min, max;
        bool warned;
    } cases[] = {
        {1, 76755, true}, // the default range of a 1024 x 1024 picture takes both clumps
        {1, 500, true},   // one clump of 400 pixels raises the mean by 7.6 %: beyond 5 %
        {1, 300, false},  // no clump
        {60, 140, false}, // a sound hand-made range
        {1, 161, false},  // everything below two cells
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.max);
        state.MinCellSize = k.min;
        state.MaxCellSize = k.max;
        EXPECT_EQ(acceptedClumps(state, suggestion).has_value(), k.warned);
    }
    state.MinCellSize = 1;
    state.MaxCellSize = 76755;
    const auto clumps = acceptedClumps(state, suggestion);
    ASSERT_TRUE(clumps);
    EXPECT_EQ(clumps->objects, 2u);
    EXPECT_EQ(acceptedClumpsWarning(state, *clumps, *suggestion.range).toStdString(),
              "the cell-size range 1 to 76755 pixels takes 2 clump(s) of 90 pixels or more as single cells, which "
              "raises the mean cell size from 82.0 to 101.9 pixels and lowers the effective count to 80 % of what "
              "the single-cell range suggested for this image, " +
                  std::to_string(suggestion.range->minSize) + " to " + std::to_string(suggestion.range->maxSize) +
                  " pixels, gives.");
    // Without a suggestion nothing is said.
    EXPECT_FALSE(acceptedClumps(state, CellRangeSuggestion{}));
}

} // namespace
} // namespace tess

#include "analysis/SizeDistribution.h"

namespace tess {
namespace {

TEST(SizeDistribution, PositionsAndCountsFollowTheScale)
{
    // The largest position standing for at most the size, checked against the scale itself.
    for (const uint32_t size : {1u, 2u, 3u, 9u, 10u, 99u, 997u, 1000u, 1001u, 76755u, 1047660u}) {
        SCOPED_TRACE(size);
        const int p = positionOfSize(size);
        EXPECT_LE(sizeForPosition(p), size);
        EXPECT_GT(sizeForPosition(p + 1), size);
    }
    EXPECT_EQ(positionOfSize(1), 693);
    EXPECT_EQ(positionOfSize(2), 1099);
    // Every size of the table that the small sizes are looked up in, and the first size past it.
    for (uint32_t size = 1; size <= (1u << 16); ++size) {
        const int p = positionOfSize(size);
        if (sizeForPosition(p) > size || sizeForPosition(p + 1) <= size)
            FAIL() << "size " << size << ": position " << p;
    }
    // Sizes 0 (no object), 1, 2, 5, 9, 9, 40 with the sliders at 2 (1) and 9: bounds are not inside.
    const SizeDistribution d = sizeDistribution({0, 1, 2, 0, 5, 9, 9, 40}, 0, positionOfSize(9), 500);
    EXPECT_EQ(d.below, 1u);
    EXPECT_EQ(d.inside, 2u);
    EXPECT_EQ(d.above, 3u);
    EXPECT_DOUBLE_EQ(d.clumpShare, 58.0 / 66.0);
    EXPECT_DOUBLE_EQ(d.meanCellSize, 3.5);
    EXPECT_EQ(d.counts, (std::vector<uint32_t>{0, 1, 1, 1, 2, 0, 0, 1}));
}

} // namespace
} // namespace tess
