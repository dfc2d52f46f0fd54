#include "analysis/SuggestThreshold.h"

#include "analysis/Error.h"

#include "support/SyntheticBiofilm.h"
#include "support/TestImages.h"

#include <gtest/gtest.h>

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

TEST(SuggestThreshold, TriangleCutsAtTheFootOfTheBackground)
{
    const auto threshold = [](std::initializer_list<std::pair<int, int>> valueCounts) {
        DetectionHistogram h;
        for (const auto &[value, n] : valueCounts)
            h.counts[size_t(value - DetectionHistogram::Lowest)] = uint64_t(n);
        return triangleThreshold(h);
    };
    // Background falling from its peak at 5, cells at 100: the cut lies where the fall flattens.
    EXPECT_EQ(threshold({{5, 1000}, {6, 500}, {7, 200}, {8, 50}, {9, 10}, {10, 2}, {100, 20}}), 9);
    EXPECT_EQ(threshold({{10, 6}, {100, 4}}), 11); // the first empty value above the background
    EXPECT_EQ(threshold({{50, 9}}), 50);           // one value: nothing above it is detected
    EXPECT_EQ(threshold({{-40, 9}, {-10, 1}}), 0); // within the slider's range
    EXPECT_EQ(threshold({}), 0);
}

TEST(SuggestThreshold, FindsTheCellsOfAGeneratedBiofilm)
{
    // Background red over green about 8 with noise, cells 90 or more above it.
    test::BiofilmRecipe recipe;
    recipe.width = recipe.height = 256;
    recipe.singles = 60;
    recipe.clumps = 4;
    const test::Biofilm film = test::makeBiofilm(recipe);
    const int t = triangleThreshold(detectionHistogram(film.rgb, DetectionMode::Difference, Channel::Red));
    EXPECT_GT(t, 15);
    EXPECT_LT(t, 60);
}

} // namespace
} // namespace tess
