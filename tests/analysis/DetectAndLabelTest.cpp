#include "analysis/DetectAndLabel.h"
#include "analysis/Error.h"
#include "support/BufferEquality.h"
#include "support/TestImages.h"

#include <gtest/gtest.h>

namespace tess {
namespace {

struct Labelled {
    AnalysisState state;
    RgbRaster rgb;
    LabelRaster labels;
};

Labelled firstPass(const std::vector<std::string> &pattern)
{
    Labelled run;
    run.rgb = test::redPattern(pattern);
    test::prepare(run.state, run.labels, run.rgb.width, run.rgb.height);
    DetectAndLabel(run.state, run.rgb, run.labels, DetectionMode::Single, Channel::Red, 30);
    return run;
}

TEST(DetectionValue, BoundariesOfEveryMode)
{
    struct Case {
        DetectionMode mode;
        int channel, threshold;
        uint8_t r, g, b;
        bool detected;
    };
    const Case cases[] = {
        {DetectionMode::Single, 0, 30, 30, 0, 0, false},
        {DetectionMode::Single, 0, 30, 31, 0, 0, true},
        {DetectionMode::Single, 1, 30, 0, 31, 0, true},
        {DetectionMode::Single, 2, 30, 0, 0, 30, false},
        {DetectionMode::Single, 2, 30, 0, 0, 31, true},
        {DetectionMode::Sum, 0, 99, 100, 100, 100, true},
        {DetectionMode::Sum, 1, 100, 100, 100, 100, false},
        {DetectionMode::Sum, 2, 255, 255, 255, 255, false},
        // weighted sum exactly 90: a double evaluation lands above it
        {DetectionMode::Sum, 0, 90, 1, 113, 205, false},
        {DetectionMode::Sum, 0, 89, 1, 113, 205, true},
        {DetectionMode::Difference, 1, 19, 80, 100, 0, true},
        {DetectionMode::Difference, 1, 20, 80, 100, 0, false},
        {DetectionMode::Difference, 0, 19, 100, 80, 0, true},
        {DetectionMode::Difference, 0, 0, 80, 100, 0, false},
        {DetectionMode::Difference, 2, 19, 80, 60, 100, true},
        {DetectionMode::Difference, 2, 20, 60, 80, 100, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << int(c.mode) << " channel " << c.channel << " T " << c.threshold
                                        << " rgb " << int(c.r) << "," << int(c.g) << "," << int(c.b));
        EXPECT_EQ(isDetected(c.mode, Channel(c.channel), c.threshold, c.r, c.g, c.b), c.detected);
    }
    EXPECT_THROW(isDetected(DetectionMode::Single, Channel(3), 30, 0, 0, 0), Error);
    EXPECT_THROW(isDetected(DetectionMode(7), Channel::Red, 30, 0, 0, 0), Error);
}

TEST(DetectAndLabel, UndetectedPixelsTurnBlackAndTotalsCountDetected)
{
    RgbRaster rgb;
    rgb.resize(3, 1);
    const uint8_t pixels[] = {10, 20, 200, 5, 6, 7, 0, 0, 31};
    std::copy(std::begin(pixels), std::end(pixels), rgb.pixels.begin());
    AnalysisState state;
    LabelRaster labels;
    test::prepare(state, labels, 3, 1);
    DetectAndLabel(state, rgb, labels, DetectionMode::Single, Channel::Red, 30);
    EXPECT_EQ(rgb.pixels, (std::vector<uint8_t>{10, 20, 200, 0, 0, 0, 0, 0, 31}));
    EXPECT_EQ(state.RedPixelTotal, 2.0);
    EXPECT_EQ(state.GreenPixelTotal, 2.0);
    EXPECT_EQ(state.BluePixelTotal, 2.0);
}

TEST(DetectAndLabel, WorkedExamples)
{
    struct Case {
        std::vector<std::string> pattern;
        std::vector<std::string> expected;
        uint32_t labelCount;
        std::vector<uint32_t> sizes;
    };
    const Case cases[] = {
        {{"1 0 1", "1 1 1"}, {"1 0 2", "1 1 1"}, 2, {0, 4, 1}},
        // the walk turns columns 2 and 1 into 1 but never reaches column 0
        {{"0 0 0 1", "1 1 1 1"}, {"0 0 0 1", "2 1 1 1"}, 2, {0, 4, 1}},
        {{"1 1 0 1 1 0 1"}, {"1 1 0 2 2 0 3"}, 3, {0, 2, 2, 1}},
        {{"0 1", "1 1"}, {"0 1", "2 1"}, 2, {0, 2, 1}},
        {{"1 1 0 1", "1 0 1 1", "1 1 1 0"}, {"1 1 0 2", "1 0 2 2", "1 1 1 0"}, 3, {0, 6, 3, 0}},
        {{"0 1 0 1", "1 1 0 1", "1 0 1 1", "1 1 1 0"},
         {"0 1 0 2", "3 1 0 2", "3 0 2 2", "3 3 2 0"},
         4,
         {0, 2, 5, 4, 0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.pattern.back());
        const Labelled run = firstPass(c.pattern);
        EXPECT_EQ(run.labels, test::labels(c.expected));
        EXPECT_EQ(run.state.LabelCount, c.labelCount);
        EXPECT_EQ(run.state.LabelSizes, c.sizes);
        EXPECT_EQ(test::countLabels(run.labels, c.sizes.size()), c.sizes);
    }
}

} // namespace
} // namespace tess
