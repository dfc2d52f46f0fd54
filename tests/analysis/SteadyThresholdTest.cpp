#include "analysis/SteadyThreshold.h"

#include "support/BiofilmKinds.h"
#include "support/SyntheticBiofilm.h"

#include <gtest/gtest.h>

#include <functional>

namespace tess {
namespace {

// Red squares of 6 x 6 pixels of 150 on black, in rows 2 pixels apart; between the squares of a row
// one column of pixels of a value chosen per gap.
RgbRaster squares(int rows, int columns, const std::function<int(int row, int gap)> &gapValue)
{
    RgbRaster rgb;
    rgb.resize(uint32_t(columns * 7), uint32_t(rows * 8));
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < columns; ++j)
            for (int y = 0; y < 6; ++y)
                for (int x = 0; x < 7; ++x) {
                    // Columns 0 to 5 the square, column 6 the gap to the next square.
                    const int value = x < 6 ? 150 : j + 1 < columns ? gapValue(i, j) : 0;
                    rgb.row(uint32_t(i * 8 + y))[3 * (j * 7 + x) + 2] = uint8_t(value);
                }
    return rgb;
}

TEST(ThresholdSplits, CountsTheObjectsThatAreOneAtTheLowerThreshold)
{
    // Two squares and a gap of 50 between them.
    const RgbRaster rgb = squares(1, 2, [](int, int) { return 50; });
    const std::vector<RowBand> whole = sampleBands(rgb, uint64_t(1) << 20);
    ASSERT_EQ(whole.size(), 1u);
    struct Case {
        int upper, lower;
        uint32_t leastSize;
        uint64_t objects, pieces, joined;
    } cases[] = {
        {100, 49, 5, 2, 2, 1},  // the gap is detected at 49: one object holds both squares
        {100, 50, 5, 2, 0, 0},  // at 50 it is not: detected means above the threshold
        {100, 49, 37, 0, 0, 0}, // squares of 36 pixels are too small to count
        {40, 20, 5, 1, 0, 0},   // joined at both
    };
    std::vector<std::pair<int, int>> pairs;
    for (const Case &c : cases)
        pairs.emplace_back(c.upper, c.lower);
    for (const Case &c : cases) {
        const ThresholdSplits s =
            thresholdSplits(rgb, whole, DetectionMode::Single, Channel::Red, {{c.upper, c.lower}}, c.leastSize).front();
        EXPECT_EQ(s.objects, c.objects) << c.upper << " over " << c.lower;
        EXPECT_EQ(s.pieces, c.pieces) << c.upper << " over " << c.lower;
        EXPECT_EQ(s.joined, c.joined) << c.upper << " over " << c.lower;
    }
    // All pairs in one pass give what each gives alone.
    const std::vector<ThresholdSplits> together =
        thresholdSplits(rgb, whole, DetectionMode::Single, Channel::Red, pairs, 5);
    ASSERT_EQ(together.size(), pairs.size());
    EXPECT_EQ(together[0].pieces, 2u);
    EXPECT_EQ(together[1].pieces, 0u);
    EXPECT_EQ(together[3].objects, 1u);
}

TEST(ThresholdSplits, SamplesLargePicturesInEightBandsOfWholeRows)
{
    RgbRaster rgb;
    rgb.resize(1000, 3000);
    const std::vector<RowBand> bands = sampleBands(rgb, 80'000);
    ASSERT_EQ(bands.size(), 8u);
    uint32_t previousEnd = 0;
    for (const RowBand &b : bands) {
        EXPECT_EQ(b.last - b.first, 10u);
        EXPECT_GE(b.first, previousEnd);
        previousEnd = b.last;
    }
    EXPECT_LE(previousEnd, 3000u);
    EXPECT_EQ(sampleBands(rgb, 3'000'000).size(), 1u);
}

TEST(SteadyThreshold, MovesASuggestionThatCutsDimCellsApartBelowItAndLeavesASoundOne)
{
    // Dim cells: the background's peak + 4 SD cuts many of them into pieces.
    const test::Biofilm dim = test::makeBiofilm(test::kindRecipe(test::BiofilmKind::DimCells, 2));
    ThresholdSuggestion s = suggestThreshold(detectionHistogram(dim.rgb, DetectionMode::Difference, Channel::Red));
    ASSERT_EQ(s.method, ThresholdMethod::BackgroundSpread);
    const int first = *s.threshold;
    const ThresholdCuts before = thresholdCuts(dim.rgb, DetectionMode::Difference, Channel::Red, first, s, 0);
    EXPECT_GT(before.splits.share(), 0.25);
    EXPECT_TRUE(before.cellsCutApart()); // the pieces join into objects of a cell's size
    steadySuggestion(dim.rgb, DetectionMode::Difference, Channel::Red, s);
    EXPECT_EQ(s.method, ThresholdMethod::SteadyObjects);
    ASSERT_TRUE(s.threshold);
    EXPECT_LT(*s.threshold, first);
    EXPECT_EQ(s.threshold, before.steady);
    EXPECT_LE(thresholdCuts(dim.rgb, DetectionMode::Difference, Channel::Red, *s.threshold, s, 0).splits.share(),
              MostPiecesShare);
    EXPECT_NE(s.note.indexOf(QStringLiteral("keeps the objects as they are")), -1) << s.note.toStdString();

    // Cells that stand clear of the background: the triangle threshold stays.
    const test::Biofilm clear = test::makeBiofilm(test::kindRecipe(test::BiofilmKind::Mixed, 1));
    ThresholdSuggestion t = suggestThreshold(detectionHistogram(clear.rgb, DetectionMode::Difference, Channel::Red));
    const ThresholdSuggestion triangle = t;
    steadySuggestion(clear.rgb, DetectionMode::Difference, Channel::Red, t);
    EXPECT_EQ(t.threshold, triangle.threshold);
    EXPECT_EQ(t.method, ThresholdMethod::Triangle);
    EXPECT_EQ(t.note, triangle.note);
}

TEST(SteadyThreshold, TheSampledRowsGiveThePicturesCheck)
{
    // A picture of more rows than the sample, its bands cutting through squares: the check of the
    // copied rows (made before a picture is detected in place) moves the suggestion as the picture's.
    const RgbRaster rgb = squares(320, 300, [](int row, int gap) { return 26 + (row * 11 + gap) % 15; });
    const SampledRows sample = sampledRows(rgb);
    ASSERT_EQ(sample.bands.size(), sampleBands(rgb, SteadinessSamplePixels).size());
    ASSERT_GT(sample.bands.size(), 1u);
    EXPECT_EQ(sample.rows.height, sample.bands.back().last);
    ThresholdSuggestion fromPicture;
    fromPicture.threshold = 30;
    fromPicture.background = {10, 5.0};
    ThresholdSuggestion fromSample = fromPicture;
    steadySuggestion(rgb, DetectionMode::Single, Channel::Red, fromPicture);
    steadySuggestion(sample, DetectionMode::Single, Channel::Red, fromSample);
    EXPECT_EQ(fromPicture.method, ThresholdMethod::SteadyObjects);
    EXPECT_EQ(fromSample.threshold, fromPicture.threshold);
    EXPECT_EQ(fromSample.method, fromPicture.method);
    EXPECT_EQ(fromSample.note, fromPicture.note);
}

TEST(SteadyThreshold, MovesASuggestionThatJoinsNeighboursAboveTheirGaps)
{
    // Gaps of 26 to 40 between neighbouring squares: a threshold among them joins some neighbours
    // and a threshold a background SD lower joins more; above 40 none are joined.
    const RgbRaster rgb = squares(12, 12, [](int row, int gap) { return 26 + (row * 11 + gap) % 15; });
    ThresholdSuggestion s;
    s.threshold = 30;
    s.background = {10, 5.0};
    // Neighbours joined are no cells cut apart: a size model may still be fitted at 30.
    const ThresholdCuts at30 = thresholdCuts(rgb, DetectionMode::Single, Channel::Red, 30, s, 0);
    EXPECT_TRUE(at30.cut());
    EXPECT_FALSE(at30.cellsCutApart());
    steadySuggestion(rgb, DetectionMode::Single, Channel::Red, s);
    EXPECT_EQ(s.method, ThresholdMethod::SteadyObjects);
    EXPECT_EQ(s.threshold, 45); // the lowest whose objects stay apart 5 lower
    EXPECT_EQ(thresholdSplits(rgb, sampleBands(rgb, 1 << 20), DetectionMode::Single, Channel::Red, {{45, 40}}, 5)
                  .front()
                  .objects,
              144u);
}

} // namespace
} // namespace tess
