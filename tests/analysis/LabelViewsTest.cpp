#include "analysis/LabelViews.h"
#include "analysis/ComputeChannelStatistics.h"
#include "analysis/RasterImages.h"

#include <gtest/gtest.h>

#include <random>

namespace tess {
namespace {

// Labels 0 to 40 at random over a raster, with sizes that do not match the pixels (the views take
// them as given): some 0 (objects excluded by hand), some labels past the end of the sizes.
struct Fixture {
    LabelRaster labels;
    AnalysisState state;

    Fixture(uint32_t width, uint32_t height, unsigned seed)
    {
        std::mt19937 random(seed);
        labels.resize(width, height);
        for (uint32_t &label : labels.labels)
            label = random() % 3 == 0 ? 0 : uint32_t(random() % 41);
        state.LabelSizes.assign(36, 0);
        for (size_t k = 1; k < state.LabelSizes.size(); ++k)
            state.LabelSizes[k] = k % 7 == 0 ? 0 : uint32_t(random() % 12);
    }

    LabelRaster filtered(uint32_t low, uint32_t high) const
    {
        LabelRaster raster = labels;
        filterLabelsBySize(raster, state.LabelSizes, low, high);
        return raster;
    }
};

// The shown raster made on demand, and the picture drawn before it is made, are those of the raster
// filtered at once, bounds and sizes of 0 included.
TEST(LabelViews, ShownRasterAndPictureAreThoseOfTheFilteredRaster)
{
    const std::pair<uint32_t, uint32_t> ranges[] = {{0, 100}, {3, 7}, {5, 5}, {10, 2}, {0, 0}, {1, 11}};
    for (const auto &[low, high] : ranges) {
        for (const uint32_t side : {WholeRaster, 8u}) {
            SCOPED_TRACE(testing::Message() << low << ".." << high << ", side " << side);
            Fixture f(37, 23, low * 31 + high);
            f.state.MinCellSize = low;
            f.state.MaxCellSize = high;
            const LabelRaster filtered = f.filtered(low, high);
            const QImage expected = labelImageWithDimmed(filtered, f.labels, f.state.LabelSizes, side);
            LabelViews views;
            views.analysed(f.labels, f.state);
            EXPECT_TRUE(views.current());
            EXPECT_EQ(views.shownPicture(f.state.LabelSizes, side), expected);
            EXPECT_EQ(views.kept(), f.labels);
            EXPECT_EQ(views.shown(), filtered);
            EXPECT_EQ(views.shownPicture(f.state.LabelSizes, side), expected);
        }
    }
}

// The state moves on to the next image before the views hear of it: a fixed-size analysis leaves the
// earlier image's shown raster, made with that image's range and sizes, not the new ones.
TEST(LabelViews, AFixedSizeAnalysisKeepsTheEarlierImagesShownRaster)
{
    Fixture first(20, 10, 1);
    first.state.MinCellSize = 2;
    first.state.MaxCellSize = 8;
    LabelViews views;
    views.analysed(first.labels, first.state);
    first.state.LabelSizes.assign(41, 1000); // the next analysis's sizes and range
    first.state.MinCellSize = 500;
    first.state.MaxCellSize = 2000;
    Fixture second(30, 5, 2);
    views.keptOnly(second.labels);
    EXPECT_FALSE(views.current());
    EXPECT_EQ(views.kept(), second.labels);
    Fixture again(20, 10, 1);
    EXPECT_EQ(views.shown(), again.filtered(2, 8));
    // Without the kept raster's image on show, nothing is dimmed.
    EXPECT_EQ(views.shownPicture(second.state.LabelSizes, WholeRaster), labelImage(again.filtered(2, 8)));
    // A re-applied range makes the shown raster of the kept image again.
    views.shownToRemake() = second.labels;
    EXPECT_TRUE(views.current());
    EXPECT_EQ(views.shown(), second.labels);
}

} // namespace
} // namespace tess
