#include "results/SavedAnalysisSettings.h"

#include "analysis/Error.h"

#include <gtest/gtest.h>

using namespace tess;

// Every field differs from its default and from the others, so that a field read from its neighbour
// shows; the fixed mean is the analysed channel's text, read with the given separator.
TEST(SavedAnalysisSettings, AnAnalysisTakesEveryFieldAndItsChannelsMean)
{
    SavedAnalysisSettings saved;
    saved.detectionMode = 1;
    saved.channel = 2;
    saved.threshold = 77;
    saved.passItem = 4;
    saved.fixedSizes = true;
    saved.meanSizes = {QStringLiteral("11,5"), QStringLiteral("22,5"), QStringLiteral("33,5")};
    const struct {
        std::optional<Channel> channel;
        double mean;
    } cases[] = {{Channel::Red, 11.5}, {Channel::Green, 22.5}, {Channel::Blue, 33.5}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.mean);
        const AnalysisSettings a = analysisSettings(saved, c.channel, QLatin1Char(','));
        EXPECT_EQ(a.mode, DetectionMode(1));
        EXPECT_EQ(a.channel, c.channel);
        EXPECT_EQ(a.threshold, 77);
        EXPECT_EQ(a.passItem, 4);
        EXPECT_TRUE(a.fixedSizes);
        ASSERT_TRUE(a.readFixedMean);
        EXPECT_DOUBLE_EQ(a.readFixedMean(), c.mean);
    }
    EXPECT_FALSE(analysisSettings(saved, std::nullopt, QLatin1Char(',')).readFixedMean);
}

TEST(SavedAnalysisSettings, AMeanThatIsNoNumberFailsOnlyWhenRead)
{
    SavedAnalysisSettings saved;
    saved.meanSizes[0] = QStringLiteral("12.5"); // a point where the comma is the separator
    const AnalysisSettings a = analysisSettings(saved, Channel::Red, QLatin1Char(','));
    try {
        a.readFixedMean();
        FAIL() << "no error";
    } catch (const Error &e) {
        EXPECT_EQ(e.message(), QStringLiteral("'12.5' is not a valid floating point value"));
    }
}
