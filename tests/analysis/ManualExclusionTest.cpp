/*
 * Exercises excluding cells by hand on a small label raster whose three cells can be counted by
 * eye. A view position becomes a raster point, the point selects a label, and MarkCell or
 * ToggleRemovedCell rewrites that label's pixels and zeroes its entry in LabelSizes.
 * RecomputeStatistics then derives count, mean and effective count from the sizes and the
 * channel's pixel total. The raster and the AnalysisState must describe the same image and change
 * together, so the tests check both after each step. Marked cells vanish from the raster at the
 * next recount, while removed ones stay visible and can be restored.
 */
#include "analysis/MarkCell.h"
#include "analysis/ReapplyCellRange.h"
#include "analysis/RecomputeStatistics.h"
#include "analysis/SizeScale.h"
#include "support/TestImages.h"

#include "ShownTexts.h"

#include <gtest/gtest.h>

namespace tess {
namespace {

using test::texts;

// Three cells: 1 (size 3), 2 (size 2), 3 (size 4); the range 1..10 accepts all of them.
struct Shown {
    AnalysisState state;
    LabelRaster labels = test::labels({"1 1 0 2", "1 0 0 2", "0 3 3 0", "0 3 3 0"});
    Shown()
    {
        state.ImageWidth = 4;
        state.ImageHeight = 4;
        // Indexed by label, with slot 0 for the background. The entries must match the pixels
        // drawn above, and their sum, 9, is the pixel total of each channel.
        state.LabelSizes = {0, 3, 2, 4};
        state.LabelCount = 3;
        state.MinCellSize = 1;
        state.MaxCellSize = 10;
        state.RedPixelTotal = state.GreenPixelTotal = state.BluePixelTotal = 9;
    }
};

TEST(PixelUnder, MultipliesFirstAndStaysInsideAtTheFarEdges)
{
    const LabelRaster raster = test::labels({"0 0 0", "0 0 0"}); // 3 wide, 2 high
    struct Case {
        int x, y, viewWidth, viewHeight;
        uint32_t column, row;
    };
    // With 400 view pixels over 3 columns, x = 133 gives 133 * 3 / 400 = 0 and x = 134 gives 402 /
    // 400 = 1. Dividing first, with 400 / 3 = 133 pixels per column, would put x = 133 in column 1
    // and x = 399 in column 3, outside the raster.
    for (const Case &c : {Case{0, 0, 400, 400, 0, 0}, Case{399, 399, 400, 400, 2, 1}, Case{133, 199, 400, 400, 0, 0},
                          Case{134, 200, 400, 400, 1, 1}, Case{1, 1, 2, 2, 1, 1}}) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " in " << c.viewWidth << "x" << c.viewHeight);
        const auto at = pixelUnder(c.x, c.y, c.viewWidth, c.viewHeight, raster);
        ASSERT_TRUE(at);
        EXPECT_EQ(at->column, c.column);
        EXPECT_EQ(at->row, c.row);
    }
    // The position just past the view, a view without width and an empty raster each yield no
    // point; the last two would otherwise divide by zero or index nothing.
    EXPECT_FALSE(pixelUnder(400, 0, 400, 400, raster));
    EXPECT_FALSE(pixelUnder(0, 0, 0, 400, raster));
    EXPECT_FALSE(pixelUnder(0, 0, 400, 400, LabelRaster{}));
}

TEST(MarkCell, MarksEveryPixelOfTheLabelAndEmptiesItsSize)
{
    Shown s;
    // Points are given as column, row, whereas the raster's at() takes row, column.
    const auto cell = MarkCell(s.state, s.labels, {1, 2});
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->label, 3u);
    EXPECT_EQ(cell->size, 4u);
    EXPECT_EQ(cell->column, 1u);
    EXPECT_EQ(cell->row, 2u);
    const uint32_t M = MarkedLabel;
    EXPECT_EQ(s.labels, test::labels({"1 1 0 2", "1 0 0 2", "0 16711680 16711680 0", "0 16711680 16711680 0"}));
    EXPECT_EQ(s.state.LabelSizes, (std::vector<uint32_t>{0, 3, 2, 0}));
    // Ties the literal 16711680 in the expected raster to the MarkedLabel constant.
    EXPECT_EQ(s.labels.at(3, 2), M);
}

TEST(MarkCell, BackgroundMarkedCellsAndOtherRastersChangeNothing)
{
    Shown s;
    ASSERT_TRUE(MarkCell(s.state, s.labels, {0, 0}));
    const LabelRaster marked = s.labels;
    const auto sizes = s.state.LabelSizes;
    EXPECT_FALSE(MarkCell(s.state, s.labels, {2, 0})); // background
    EXPECT_FALSE(MarkCell(s.state, s.labels, {1, 0})); // already marked
    EXPECT_FALSE(MarkCell(s.state, s.labels, {4, 0})); // outside
    s.state.ImageWidth = 5;                            // the raster is not the state's image
    // This point lies on cell 2, still unmarked, so the width mismatch alone accounts for the
    // refusal.
    EXPECT_FALSE(MarkCell(s.state, s.labels, {3, 0}));
    EXPECT_EQ(s.labels, marked);
    EXPECT_EQ(s.state.LabelSizes, sizes);
}

TEST(RecomputeStatistics, LeavesMarkedCellsOutAndClearsThemFromTheView)
{
    Shown s;
    MarkCell(s.state, s.labels, {3, 0}); // cell 2, size 2
    ChannelStatistics out;
    // Marking lowers the count but not the pixel total: sizes 3 and 4 give a mean of 3.5, and the
    // total of 9 divided by it gives 2.571, so the excluded cell's area still counts as cells of
    // average size.
    RecomputeStatistics(s.state, s.labels, Channel::Green, out);
    EXPECT_EQ(s.state.GreenCellSizes, (std::vector<uint32_t>{3, 4}));
    EXPECT_EQ(s.state.GreenMeanCellSize, 3.5);
    EXPECT_EQ(texts(out).totalText, QStringLiteral("9"));
    EXPECT_EQ(texts(out).countText, QStringLiteral("2"));
    EXPECT_EQ(texts(out).meanText, QStringLiteral("3.5"));
    EXPECT_EQ(texts(out).effectiveText, QStringLiteral("2.57142857142857"));
    EXPECT_EQ(texts(out).tableText, QStringLiteral("2.571"));
    EXPECT_TRUE(out.filtered);
    EXPECT_EQ(s.labels, test::labels({"1 1 0 0", "1 0 0 0", "0 3 3 0", "0 3 3 0"}));
}

TEST(RecomputeStatistics, ExcludingEveryCellLeavesNoMeanAndNoTableText)
{
    Shown s;
    for (RasterPoint at : {RasterPoint{0, 0}, RasterPoint{3, 0}, RasterPoint{1, 2}})
        ASSERT_TRUE(MarkCell(s.state, s.labels, at));
    ChannelStatistics out;
    // With no sizes left the mean is 0, and dividing the total by it has no result; the effective
    // text is therefore empty and the table text absent, rather than a zero.
    RecomputeStatistics(s.state, s.labels, Channel::Red, out);
    const QChar comma = QLatin1Char(',');
    EXPECT_EQ(texts(out, comma).countText, QStringLiteral("0"));
    EXPECT_EQ(texts(out, comma).meanText, QStringLiteral("0"));
    EXPECT_EQ(texts(out, comma).effectiveText, QString());
    EXPECT_FALSE(texts(out, comma).tableText);
    EXPECT_EQ(s.labels, test::labels({"0 0 0 0", "0 0 0 0", "0 0 0 0", "0 0 0 0"}));
}

TEST(RecomputeStatistics, ARasterOfAnotherImageIsNotTouched)
{
    Shown s;
    // The raster has 4 rows, so it no longer fits the state. The count still comes out as 3
    // because it rests on LabelSizes, not on the pixels.
    s.state.ImageHeight = 8;
    const LabelRaster before = s.labels;
    ChannelStatistics out;
    RecomputeStatistics(s.state, s.labels, Channel::Red, out);
    EXPECT_EQ(texts(out).countText, QStringLiteral("3"));
    EXPECT_FALSE(out.filtered);
    EXPECT_EQ(s.labels, before);
}

// Shift+click: cell 3 (size 4) removed from the count, out of the mean and out of the pixel total.
TEST(ToggleRemovedCell, RemovesAndRestoresTheObject)
{
    Shown s;
    const LabelRaster before = s.labels;
    const auto removed = ToggleRemovedCell(s.state, s.labels, {2, 3});
    ASSERT_TRUE(removed);
    EXPECT_TRUE(removed->removed);
    EXPECT_EQ(removed->cell.label, 3u);
    EXPECT_EQ(removed->cell.size, 4u);
    const std::string R = std::to_string(RemovedLabel);
    EXPECT_EQ(s.labels, test::labels({"1 1 0 2", "1 0 0 2", "0 " + R + " " + R + " 0", "0 " + R + " " + R + " 0"}));
    EXPECT_EQ(s.state.LabelSizes, (std::vector<uint32_t>{0, 3, 2, 0}));
    // Unlike a mark, a removal also takes the cell's pixels out of all three channel totals: 9 - 4
    // = 5.
    EXPECT_EQ(s.state.RedPixelTotal, 5);
    EXPECT_EQ(s.state.GreenPixelTotal, 5);
    EXPECT_EQ(s.state.BluePixelTotal, 5);
    EXPECT_EQ(s.state.removedCellCount(), 1u);
    // A plain click on a removed object does nothing.
    EXPECT_FALSE(MarkCell(s.state, s.labels, {1, 2}));

    // The recount leaves it out of the mean and the total, and keeps it on show.
    ChannelStatistics out;
    // Sizes 3 and 2 give a mean of 2.5, and 5 / 2.5 = 2, so the effective count equals the plain
    // count here.
    RecomputeStatistics(s.state, s.labels, Channel::Red, out);
    EXPECT_EQ(texts(out).totalText, QStringLiteral("5"));
    EXPECT_EQ(texts(out).countText, QStringLiteral("2"));
    EXPECT_EQ(texts(out).meanText, QStringLiteral("2.5"));
    EXPECT_EQ(texts(out).effectiveText, QStringLiteral("2"));
    EXPECT_EQ(s.labels.at(2, 1), RemovedLabel);

    // Shift+click again restores it, to the last digit.
    const auto restored = ToggleRemovedCell(s.state, s.labels, {1, 3});
    ASSERT_TRUE(restored);
    EXPECT_FALSE(restored->removed);
    EXPECT_EQ(restored->cell.label, 3u);
    EXPECT_EQ(s.labels, before);
    EXPECT_EQ(s.state.LabelSizes, (std::vector<uint32_t>{0, 3, 2, 4}));
    EXPECT_EQ(s.state.RedPixelTotal, 9);
    EXPECT_EQ(s.state.removedCellCount(), 0u);
    RecomputeStatistics(s.state, s.labels, Channel::Red, out);
    EXPECT_EQ(texts(out).totalText, QStringLiteral("9"));
    EXPECT_EQ(texts(out).meanText, QStringLiteral("3"));
}

TEST(ToggleRemovedCell, BackgroundMarkedCellsAndOtherRastersChangeNothing)
{
    Shown s;
    ASSERT_TRUE(MarkCell(s.state, s.labels, {0, 0}));
    EXPECT_EQ(s.state.ExcludedCellCount, 1u);
    const LabelRaster marked = s.labels;
    EXPECT_FALSE(ToggleRemovedCell(s.state, s.labels, {2, 0})); // background
    EXPECT_FALSE(ToggleRemovedCell(s.state, s.labels, {1, 0})); // marked by a plain click
    EXPECT_FALSE(ToggleRemovedCell(s.state, s.labels, {4, 0})); // outside
    s.state.ImageWidth = 5;                                     // not the state's image
    EXPECT_FALSE(ToggleRemovedCell(s.state, s.labels, {3, 0}));
    EXPECT_EQ(s.labels, marked);
    // The plain click on cell 1 left the total alone, and the refused toggles must not subtract
    // anything either.
    EXPECT_EQ(s.state.RedPixelTotal, 9);
    // A removed-looking pixel without a record (a raster kept from an earlier image) is left alone.
    s.state.ImageWidth = 4;
    // Index 2 is row 0, column 2, a background pixel.
    s.labels.labels[2] = RemovedLabel;
    EXPECT_FALSE(ToggleRemovedCell(s.state, s.labels, {2, 0}));
    // The next image ends the removals and the exclusions.
    ASSERT_TRUE(ToggleRemovedCell(s.state, s.labels, {3, 0}));
    s.state.resetImageCounters();
    EXPECT_EQ(s.state.removedCellCount(), 0u);
    EXPECT_EQ(s.state.ExcludedCellCount, 0u);
}

// Re-applying the range starts from the kept raster: a removed object stays removed and on show.
TEST(ToggleRemovedCell, SurvivesTheReapplicationOfTheRange)
{
    Shown s;
    // Copied before the removal, so it still holds label 2 where the shown raster holds
    // RemovedLabel; the reapplication has to put the removal back on top of it.
    const LabelRaster kept = s.labels;
    ASSERT_TRUE(ToggleRemovedCell(s.state, s.labels, {3, 1})); // cell 2, size 2
    PlainSlider lower(100, 0), upper(100, 100);
    ChannelStatistics out;
    ReapplyCellRange(s.state, kept, s.labels, lower, upper, Channel::Red, out);
    EXPECT_EQ(s.labels.at(0, 3), RemovedLabel);
    EXPECT_EQ(s.labels.at(1, 3), RemovedLabel);
    EXPECT_EQ(s.state.RedCellSizes, (std::vector<uint32_t>{3, 4}));
    // The removed cell's 2 pixels stay subtracted: 9 - 2 = 7.
    EXPECT_EQ(texts(out).totalText, QStringLiteral("7"));
    ASSERT_TRUE(ToggleRemovedCell(s.state, s.labels, {3, 0}));
    // Restoring must still work after the raster was rebuilt, which needs the removal record to
    // outlive the reapplication.
    EXPECT_EQ(s.labels, kept);
}

} // namespace
} // namespace tess
