#include "analysis/SuggestThreshold.h"

#include "analysis/Error.h"

#include "support/SyntheticBiofilm.h"
#include "support/TestImages.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace tess {
namespace {

// A histogram value v is detected at T exactly when v > T, for every mode and channel.
TEST(SuggestThreshold, HistogramValuesDecideDetectionAsTheDetectorDoes)
{
    std::mt19937 random(7);
    std::uniform_int_distribution<int> byte(0, 255);
    RgbRaster rgb;
    rgb.resize(67, 16); // not a whole number of groups of four pixels: the last three are counted too
    for (uint8_t &b : rgb.pixels)
        b = uint8_t(byte(random));
    // The weighted sum that lands exactly on T = 90.
    uint8_t *p = rgb.row(0);
    p[0] = 205, p[1] = 113, p[2] = 1;
    for (const DetectionMode mode : {DetectionMode::Difference, DetectionMode::Single, DetectionMode::Sum})
        for (int channel = 0; channel < 3; ++channel) {
            SCOPED_TRACE(int(mode) * 10 + channel);
            const DetectionHistogram h = detectionHistogram(rgb, mode, Channel(channel));
            uint64_t total = 0;
            for (const uint64_t n : h.counts)
                total += n;
            EXPECT_EQ(total, uint64_t(rgb.width) * rgb.height);
            for (const int t : {0, 30, 90, 200}) {
                uint64_t above = 0, detected = 0;
                for (size_t i = 0; i < h.counts.size(); ++i)
                    if (int(i) + DetectionHistogram::Lowest > t)
                        above += h.counts[i];
                for (uint32_t r = 0; r < rgb.height; ++r)
                    for (uint32_t c = 0; c < rgb.width; ++c) {
                        const uint8_t *q = rgb.row(r) + 3 * c;
                        detected += isDetected(mode, Channel(channel), t, q[2], q[1], q[0]);
                    }
                EXPECT_EQ(above, detected) << "T = " << t;
            }
        }
    EXPECT_THROW(detectionHistogram(rgb, DetectionMode::Single, Channel(3)), Error);
}

DetectionHistogram histogramOf(std::initializer_list<std::pair<int, int>> valueCounts)
{
    DetectionHistogram h;
    for (const auto &[value, n] : valueCounts)
        h.counts[size_t(value - DetectionHistogram::Lowest)] = uint64_t(n);
    return h;
}

// Adds the expected counts of pixels from a normal distribution, at every step-th value from start.
void addNormal(DetectionHistogram &h, double mean, double sd, double pixels, int step = 1, int start = -255)
{
    for (int v = start; v <= 255; v += step) {
        const double z = (v - mean) / sd;
        h.counts[size_t(v - DetectionHistogram::Lowest)] +=
            uint64_t(std::lround(pixels * step * std::exp(-z * z / 2) / (sd * 2.5066282746310002)));
    }
}

// Adds a Poisson count of photons with the given mean, each photon worth `scale` values.
void addPhotons(DetectionHistogram &h, double mean, double pixels, double scale)
{
    double p = std::exp(-mean);
    for (int n = 0; n * scale <= 255; ++n, p *= mean / n)
        h.counts[size_t(int(std::lround(n * scale)) - DetectionHistogram::Lowest)] += uint64_t(std::lround(pixels * p));
}

TEST(SuggestThreshold, TriangleCutsAtTheFootOfTheBackground)
{
    const struct {
        DetectionHistogram histogram;
        int threshold;
    } cases[] = {
        // Background falling from its peak at 5, cells at 100: the cut lies where the fall flattens.
        {histogramOf({{5, 1000}, {6, 500}, {7, 200}, {8, 50}, {9, 10}, {10, 2}, {100, 20}}), 9},
        {histogramOf({{10, 6}, {100, 4}}), 11}, // the first empty value above the background
        {histogramOf({{50, 9}}), 50},           // one value: nothing above it is detected
        {histogramOf({{-40, 9}, {-10, 1}}), 0}, // within the slider's range
        {histogramOf({}), 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.threshold);
        EXPECT_EQ(triangleThreshold(c.histogram), c.threshold);
        // The checked suggestion leaves these as they are.
        const ThresholdSuggestion s = suggestThreshold(c.histogram);
        EXPECT_EQ(s.threshold, c.threshold);
        EXPECT_EQ(s.method, ThresholdMethod::Triangle);
        EXPECT_EQ(s.note, QString());
    }
}

// Low photon counts scaled to bytes fill every 4th value (or, scaled by 3.7, every 3rd or 4th): the
// empty values under the triangle's line drew the plain triangle threshold to just above the peak,
// detecting most of the background; over the merged steps it cuts between background and cells.
TEST(SuggestThreshold, ValuesInStepsAreMergedIntoTheirSteps)
{
    for (const double scale : {4.0, 3.7}) {
        SCOPED_TRACE(scale);
        DetectionHistogram h;
        addPhotons(h, 1.5, 1e6, scale);
        addPhotons(h, 25, 1e5, scale);
        const auto share = [&](int threshold) {
            uint64_t above = 0;
            for (int v = threshold + 1; v <= 255; ++v)
                above += h.counts[size_t(v - DetectionHistogram::Lowest)];
            return double(above) / 1.1e6;
        };
        EXPECT_GT(share(triangleThreshold(h)), 0.4);
        const ThresholdSuggestion s = suggestThreshold(h);
        EXPECT_EQ(s.method, ThresholdMethod::TriangleMergedSteps);
        EXPECT_EQ(s.step, 4);
        ASSERT_TRUE(s.threshold);
        // Above 5 photons (0.45 % of the background beyond) and below the cells.
        EXPECT_GE(*s.threshold, int(5 * scale));
        EXPECT_LT(*s.threshold, 60);
        EXPECT_NE(h.counts[size_t(*s.threshold - DetectionHistogram::Lowest)], 0u) << "a value present";
        EXPECT_EQ(s.note, QStringLiteral("the detection values come in steps of 4, the values between empty: "
                                         "threshold %1 is the triangle threshold of the merged steps (of the "
                                         "single values: %2)")
                              .arg(*s.threshold)
                              .arg(triangleThreshold(h)));
    }
}

TEST(SuggestThreshold, BackgroundSpreadIsReadBelowThePeak)
{
    DetectionHistogram h;
    addNormal(h, 20, 6, 1e6);
    addNormal(h, -120, 15, 2e5); // another colour's cells, far below
    addNormal(h, 150, 20, 3e4);  // the cells
    const ThresholdSuggestion s = suggestThreshold(h);
    EXPECT_EQ(s.background.peak, 20);
    EXPECT_NEAR(s.background.sd, 6, 0.3);
    // Values in steps of 4 give the same background.
    DetectionHistogram steps;
    addNormal(steps, 20, 6, 1e6, 4, -40);
    addNormal(steps, 150, 20, 3e4, 4, -40);
    const ThresholdSuggestion merged = suggestThreshold(steps);
    EXPECT_NEAR(merged.background.peak, 20, 2);
    EXPECT_NEAR(merged.background.sd, 6, 0.6);
}

// A picture without cells of the channel (or too few to show): the highest value present is the
// far end of the background's own tail, and the triangle cuts into its flank.
TEST(SuggestThreshold, ThresholdWithinTheBackgroundGivesWayToPeakPlusFourSds)
{
    DetectionHistogram h;
    addNormal(h, 10, 4, 1e5);
    const int triangle = triangleThreshold(h);
    EXPECT_LT(triangle, 10 + 3 * 4);
    const ThresholdSuggestion s = suggestThreshold(h);
    EXPECT_EQ(s.method, ThresholdMethod::BackgroundSpread);
    ASSERT_TRUE(s.threshold);
    EXPECT_EQ(*s.threshold, int(std::floor(10 + 4 * s.background.sd)));
    EXPECT_NEAR(s.background.sd, 4, 0.2);
    EXPECT_EQ(s.note, QStringLiteral("the triangle threshold %1 lies within the background's spread (peak 10, SD "
                                     "%2): threshold %3 is the background's peak + 4 SD")
                          .arg(triangle)
                          .arg(QString::number(s.background.sd, 'f', 1))
                          .arg(*s.threshold));
}

// The triangle takes the highest peak for background; when the threshold detects more than half of
// the picture, the background is not the bulk of it and no threshold is suggested.
TEST(SuggestThreshold, MoreThanHalfOfThePictureDetectedIsRefused)
{
    DetectionHistogram h;
    addNormal(h, 10, 1.5, 3e4);
    for (int v = 40; v <= 200; ++v)
        h.counts[size_t(v - DetectionHistogram::Lowest)] += 400;
    const ThresholdSuggestion s = suggestThreshold(h);
    EXPECT_FALSE(s.threshold);
    const int triangle = triangleThreshold(h), fallback = int(std::floor(10 + 4 * s.background.sd));
    EXPECT_EQ(s.note, QStringLiteral("no threshold suggested: the triangle threshold %1 detects 68 % of the picture, "
                                     "more than half, and the background's peak + 4 SD, %2, detects 68 % of the "
                                     "picture, more than half")
                          .arg(triangle)
                          .arg(fallback));
}

TEST(SuggestThreshold, FindsTheCellsOfAGeneratedBiofilm)
{
    // Background red over green about 8 with noise, cells 90 or more above it.
    test::BiofilmRecipe recipe;
    recipe.width = recipe.height = 256;
    recipe.singles = 60;
    recipe.clumps = 4;
    const test::Biofilm film = test::makeBiofilm(recipe);
    const DetectionHistogram h = detectionHistogram(film.rgb, DetectionMode::Difference, Channel::Red);
    const int t = triangleThreshold(h);
    EXPECT_GT(t, 15);
    EXPECT_LT(t, 60);
    EXPECT_EQ(suggestThreshold(h).threshold, t);
}

} // namespace
} // namespace tess
