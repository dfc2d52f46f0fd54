#include "analysis/ComputeChannelStatistics.h"
#include "analysis/Error.h"
#include "results/NumberText.h"
#include "support/TestImages.h"

#include "ShownTexts.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace tess {
namespace {

using test::texts;

// The fixed mean as the window reads it from the channel's mean edit.
std::function<double()> meanOfText(const QString &text, QChar decimalSeparator = QLatin1Char('.'))
{
    return [=] { return double(textToFloat(text, decimalSeparator)); };
}

// Labels 1 to 5 with sizes 1, 2, 5, 9 and 0 (emptied), a label 6 without a size entry, and
// MarkedLabel, in a small raster; the sizes are set by hand so the bounds can be placed on them.
struct Fixture {
    AnalysisState state;
    LabelRaster labels = test::labels({"1 2 3 4 5", "6 2 3 4 0", "16711680 0 3 4 0"});
    Fixture(uint32_t low, uint32_t high)
    {
        state.LabelSizes = {0, 1, 2, 5, 9, 0};
        state.LabelCount = 6;
        state.MinCellSize = low;
        state.MaxCellSize = high;
        state.RedPixelTotal = state.GreenPixelTotal = state.BluePixelTotal = 17;
    }
    ChannelStatistics run(int channel)
    {
        StatisticsSettings settings;
        settings.channel = channelOfItem(channel);
        ChannelStatistics out;
        ComputeChannelStatistics(state, labels, settings, out);
        return out;
    }
};

TEST(ComputeChannelStatistics, AcceptanceIsStrictButTheFilterKeepsTheBounds)
{
    Fixture f(2, 9); // accepts 5 only; keeps 2, 5 and 9 on view
    const ChannelStatistics out = f.run(1);
    EXPECT_TRUE(out.ran);
    EXPECT_EQ(out.channel, Channel::Green);
    EXPECT_EQ(f.state.GreenCellSizes, std::vector<uint32_t>{5});
    EXPECT_EQ(f.state.GreenCellCount, 1u);
    EXPECT_EQ(f.state.GreenMeanCellSize, 5.0);
    EXPECT_EQ(texts(out).totalText, QStringLiteral("17"));
    EXPECT_EQ(texts(out).countText, QStringLiteral("1"));
    EXPECT_EQ(texts(out).meanText, QStringLiteral("5"));
    EXPECT_EQ(texts(out).effectiveText, QStringLiteral("3.4"));
    EXPECT_EQ(texts(out).tableText, QStringLiteral("3.400"));
    EXPECT_TRUE(out.filtered);
    EXPECT_EQ(f.labels, test::labels({"0 2 3 4 0", "0 2 3 4 0", "0 0 3 4 0"}));
    EXPECT_EQ(f.state.RedCellCount, 0u);
}

TEST(ComputeChannelStatistics, MeanInSizeOrderAndExtendedQuotient)
{
    Fixture f(1, 10); // accepts 2, 5 and 9 in label order
    const ChannelStatistics out = f.run(0);
    EXPECT_EQ(f.state.RedCellSizes, (std::vector<uint32_t>{2, 5, 9}));
    EXPECT_EQ(texts(out).meanText, QStringLiteral("5.33333333333333"));
    EXPECT_EQ(texts(out).effectiveText, QStringLiteral("3.1875"));
    EXPECT_EQ(texts(out).tableText, QStringLiteral("3.188"));
}

TEST(ComputeChannelStatistics, NoAcceptedCellWritesNoTableText)
{
    Fixture f(9, 2); // lower bound above the upper one
    const ChannelStatistics out = f.run(2);
    EXPECT_EQ(texts(out).countText, QStringLiteral("0"));
    EXPECT_EQ(texts(out).meanText, QStringLiteral("0"));
    EXPECT_EQ(texts(out).effectiveText, QString());
    EXPECT_FALSE(texts(out).tableText.has_value());
    EXPECT_EQ(f.labels, test::labels({"0 0 0 0 0", "0 0 0 0 0", "0 0 0 0 0"}));
}

TEST(ComputeChannelStatistics, WholeImageObjectIsNeitherCountedNorShown)
{
    Fixture f(1, 1047660); // the range of a 1024 x 1024 image
    f.state.LabelSizes = {0, 1048576, 2, 1};
    f.labels = test::labels({"1 2 3"});
    f.run(0);
    EXPECT_EQ(f.state.RedCellSizes, std::vector<uint32_t>{2});
    EXPECT_EQ(f.labels, test::labels({"0 2 3"}));
}

TEST(ComputeChannelStatistics, FixedSizeModeUsesTheMeanText)
{
    Fixture f(2, 9);
    f.state.GreenPixelTotal = 1150;
    const LabelRaster before = f.labels;
    StatisticsSettings settings;
    settings.channel = Channel::Green;
    settings.fixedSizes = true;
    settings.readFixedMean = meanOfText(QStringLiteral("57,5"), QLatin1Char(','));
    ChannelStatistics out;
    ComputeChannelStatistics(f.state, f.labels, settings, out);
    const QChar comma = QLatin1Char(',');
    EXPECT_EQ(texts(out, comma).totalText, QStringLiteral("1150"));
    EXPECT_FALSE(texts(out, comma).countText.has_value());
    EXPECT_FALSE(texts(out, comma).meanText.has_value());
    EXPECT_EQ(texts(out, comma).effectiveText, QStringLiteral("20"));
    EXPECT_EQ(texts(out, comma).tableText, QStringLiteral("20,000"));
    EXPECT_FALSE(out.filtered);
    EXPECT_EQ(f.labels, before);

    // not allowed (re-application of a range): recomputes whatever the box says
    settings.fixedModeMayApply = false;
    ComputeChannelStatistics(f.state, f.labels, settings, out);
    EXPECT_EQ(texts(out).countText, QStringLiteral("1"));
    EXPECT_TRUE(out.filtered);
}

TEST(ComputeChannelStatistics, FixedSizeModeWithoutANumberFailsAfterTheTotal)
{
    Fixture f(2, 9);
    StatisticsSettings settings;
    settings.channel = Channel::Red;
    settings.fixedSizes = true;
    settings.readFixedMean = meanOfText(QString());
    ChannelStatistics out;
    try {
        ComputeChannelStatistics(f.state, f.labels, settings, out);
        FAIL() << "no error";
    } catch (const Error &e) {
        EXPECT_EQ(e.message(), QStringLiteral("'' is not a valid floating point value"));
    }
    EXPECT_EQ(texts(out).totalText, QStringLiteral("17"));
    EXPECT_FALSE(texts(out).effectiveText.has_value());
    EXPECT_FALSE(texts(out).tableText.has_value());
}

TEST(ComputeChannelStatistics, NegativeMeanIsUsedAsTyped)
{
    Fixture f(2, 9);
    StatisticsSettings settings;
    settings.fixedSizes = true;
    settings.readFixedMean = meanOfText(QStringLiteral("-4"));
    ChannelStatistics out;
    ComputeChannelStatistics(f.state, f.labels, settings, out);
    EXPECT_EQ(texts(out).effectiveText, QStringLiteral("-4.25"));
    EXPECT_EQ(texts(out).tableText, QStringLiteral("-4.250"));
}

TEST(ComputeChannelStatistics, NoChannelChangesNothing)
{
    Fixture f(2, 9);
    const LabelRaster before = f.labels;
    const ChannelStatistics out = f.run(-1);
    EXPECT_FALSE(out.ran);
    EXPECT_FALSE(texts(out).totalText.has_value());
    EXPECT_EQ(f.labels, before);
}

// The kept copy is the raster before the filter, whether the filter runs (in the same pass), the
// sizes are fixed or the channel is unknown.
TEST(ComputeChannelStatistics, UnfilteredCopyInEveryMode)
{
    struct Case {
        int channel;
        bool fixedSizes;
    };
    for (const Case c : {Case{0, false}, Case{2, true}, Case{-1, false}}) {
        SCOPED_TRACE(testing::Message() << "channel " << c.channel << " fixed " << c.fixedSizes);
        Fixture f(2, 9);
        const LabelRaster before = f.labels;
        LabelRaster copy = test::labels({"7 7"}); // another size: replaced as a whole
        StatisticsSettings settings;
        settings.channel = channelOfItem(c.channel);
        settings.fixedSizes = c.fixedSizes;
        settings.readFixedMean = meanOfText(QStringLiteral("4"));
        ChannelStatistics out;
        ComputeChannelStatistics(f.state, f.labels, settings, out, &copy);
        EXPECT_EQ(copy, before);
    }
}

// Rows wider than the chunks the filter decides at once: background, one object, or mixed.
TEST(ComputeChannelStatistics, FilterOfWideRowsMatchesPixelByPixel)
{
    AnalysisState state;
    state.LabelSizes = {0, 3, 12, 40, 7};
    state.MinCellSize = 5;
    state.MaxCellSize = 12;
    LabelRaster labels;
    labels.resize(70, 3);
    const std::pair<uint32_t, uint32_t> placed[] = {{0, 1},  {15, 2},  {16, 3},  {47, 4},
                                                    {69, 1}, {100, 2}, {139, 9}, {209, 4}};
    for (const auto &[index, label] : placed)
        labels.labels[index] = label;
    // whole chunks of one object: rejected (size 40) in row 1, kept (size 12, the upper bound) in row 2
    std::fill(labels.row(1) + 16, labels.row(1) + 48, 3u);
    std::fill(labels.row(2) + 0, labels.row(2) + 32, 2u);
    LabelRaster expected = labels;
    for (uint32_t &label : expected.labels) {
        const uint32_t s = state.labelSize(label);
        if (s < 5 || s > 12)
            label = 0;
    }
    filterLabelsBySize(state, labels);
    EXPECT_EQ(labels, expected);
}

} // namespace
} // namespace tess
