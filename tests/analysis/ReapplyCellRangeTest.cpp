#include "analysis/ReapplyCellRange.h"
#include "support/TestImages.h"

#include "ShownTexts.h"

#include <gtest/gtest.h>

namespace tess {
namespace {

using test::texts;

TEST(ReapplyCellRange, RestoresTheKeptLabelsAndCountsWithTheSliders)
{
    AnalysisState state;
    state.LabelSizes = {0, 3, 2, 4};
    state.RedPixelTotal = 9;
    const LabelRaster kept = test::labels({"1 1 0 2", "1 0 0 2", "0 3 3 0", "0 3 3 0"});
    LabelRaster shown = test::labels({"7 7"}); // another size: takes the kept raster's
    PlainSlider lower(0, 0), upper(0, 0);
    lower.setMaximum(1000);
    lower.setPosition(694); // 2 pixels: the cell of size 2 sits on the bound
    upper.setMaximum(1000);
    upper.setPosition(1000); // at the right end: fitted to the 16 pixels of the image
    ChannelStatistics out;
    ReapplyCellRange(state, kept, shown, lower, upper, Channel::Red, out);
    EXPECT_EQ(state.ImageWidth, 4u);
    EXPECT_EQ(state.ImageHeight, 4u);
    EXPECT_EQ(upper.position(), scaleMaximum(4, 4));
    EXPECT_EQ(state.MinCellSize, 2u);
    EXPECT_EQ(state.RedCellSizes, (std::vector<uint32_t>{3, 4}));
    EXPECT_EQ(texts(out).tableText, QStringLiteral("2.571"));
    EXPECT_EQ(shown, kept); // every size lies within 2..16 and stays on view
}

TEST(ReapplyCellRange, BeforeAnyAnalysisCollapsesTheSliders)
{
    AnalysisState state;
    LabelRaster kept, shown;
    PlainSlider lower(255, 0), upper(255, 255);
    ChannelStatistics out;
    ReapplyCellRange(state, kept, shown, lower, upper, Channel::Red, out);
    EXPECT_EQ(lower.maximum(), 0);
    EXPECT_EQ(upper.maximum(), 0);
    EXPECT_EQ(upper.position(), 0);
    EXPECT_EQ(state.MinCellSize, 1u);
    EXPECT_EQ(state.MaxCellSize, 1u);
    EXPECT_EQ(texts(out).totalText, QStringLiteral("0"));
    EXPECT_EQ(texts(out).countText, QStringLiteral("0"));
    EXPECT_EQ(texts(out).effectiveText, QString());
    EXPECT_FALSE(texts(out).tableText);
}

} // namespace
} // namespace tess
