#include "analysis/DetectAndLabel.h"
#include "analysis/PropagateLabels.h"
#include "support/LiteralStages.h"
#include "support/TestImages.h"

#include <gtest/gtest.h>

namespace tess {
namespace {

// Random binary pictures: every pixel detected with the given probability (bright red or black).
RgbRaster randomBinary(uint32_t width, uint32_t height, double probability, std::mt19937 &random)
{
    RgbRaster rgb;
    rgb.resize(width, height);
    std::bernoulli_distribution on(probability);
    for (size_t i = 0; i < size_t(width) * height; ++i)
        if (on(random))
            rgb.pixels[3 * i + 2] = 200;
    return rgb;
}

void expectSameAsLiteral(const RgbRaster &input, DetectionMode mode, Channel channel, int threshold, int passItem)
{
    test::LiteralResult literal = test::literalDetectAndLabel(input, mode, channel, threshold);
    test::literalPropagate(literal, passItem);

    AnalysisState state;
    LabelRaster labels;
    RgbRaster rgb = input;
    test::prepare(state, labels, rgb.width, rgb.height);
    DetectAndLabel(state, rgb, labels, mode, channel, threshold);
    PropagateLabels(state, labels, passItem, false);

    ASSERT_EQ(labels, literal.labels);
    EXPECT_EQ(rgb.pixels, literal.rgb.pixels);
    EXPECT_EQ(state.LabelCount, literal.labelCount);
    EXPECT_EQ(state.RedPixelTotal, literal.pixelTotal);
    ASSERT_EQ(state.LabelSizes.size(), size_t(state.LabelCount) + 1);
    for (size_t i = 0; i < literal.sizes.size(); ++i)
        ASSERT_EQ(state.labelSize(uint32_t(i)), literal.sizes[i]) << "label " << i;
}

TEST(FastVsLiteral, RandomBinaryPictures)
{
    std::mt19937 random(20261215);
    std::uniform_int_distribution<uint32_t> side(1, 48);
    std::uniform_int_distribution<int> item(0, 4);
    const double densities[] = {0.2, 0.45, 0.6, 0.8, 0.95, 1.0};
    for (int i = 0; i < 300; ++i) {
        const uint32_t w = side(random), h = side(random);
        const double p = densities[i % 6];
        const int passItem = item(random);
        SCOPED_TRACE(testing::Message() << "case " << i << ": " << w << " x " << h << " p " << p << " item "
                                        << passItem);
        expectSameAsLiteral(randomBinary(w, h, p, random), DetectionMode::Single, Channel::Red, 30, passItem);
        if (HasFatalFailure())
            return;
    }
}

// Rows wider than the spans the sweeps test at once, so objects cross span borders in every direction.
TEST(FastVsLiteral, WideRandomPictures)
{
    std::mt19937 random(99);
    std::uniform_int_distribution<uint32_t> width(60, 300), height(2, 24);
    const double densities[] = {0.45, 0.6, 0.75, 0.9};
    for (int i = 0; i < 60; ++i) {
        const uint32_t w = width(random), h = height(random);
        const double p = densities[i % 4];
        SCOPED_TRACE(testing::Message() << "case " << i << ": " << w << " x " << h << " p " << p);
        expectSameAsLiteral(randomBinary(w, h, p, random), DetectionMode::Single, Channel::Red, 30, 4);
        if (HasFatalFailure())
            return;
    }
}

// Near the percolation density objects wind over many rows and spans, so labels keep changing in
// the later sweeps far from where they changed before: the sweeps that revisit only the spans around
// earlier changes must still find every pixel that changes.
TEST(FastVsLiteral, WindingObjectsAcrossManySpans)
{
    std::mt19937 random(4242);
    const double densities[] = {0.55, 0.59, 0.62, 0.7};
    for (int i = 0; i < 8; ++i) {
        const double p = densities[i % 4];
        const int passItem = 1 + i % 4;
        SCOPED_TRACE(testing::Message() << "case " << i << ": p " << p << " item " << passItem);
        expectSameAsLiteral(randomBinary(257, 140, p, random), DetectionMode::Single, Channel::Red, 30, passItem);
        if (HasFatalFailure())
            return;
    }
}

TEST(FastVsLiteral, RandomCellPicturesInEveryMode)
{
    std::mt19937 random(7);
    for (int mode = 0; mode < 3; ++mode)
        for (int channel = 0; channel < 3; ++channel)
            for (int threshold : {0, 10, 30, 90}) {
                SCOPED_TRACE(testing::Message() << "mode " << mode << " channel " << channel << " T " << threshold);
                expectSameAsLiteral(test::randomCells(61, 37, 0.4, random), DetectionMode(mode), Channel(channel),
                                    threshold, 4);
                if (HasFatalFailure())
                    return;
            }
}

// The walk of the first pass goes back along the whole run when the newest label still has pixels
// elsewhere: a bright field with a few dark specks in the first row.
TEST(FastVsLiteral, AlmostFullyDetectedField)
{
    std::mt19937 random(1);
    RgbRaster rgb = randomBinary(120, 90, 1.0, random);
    for (uint32_t c : {3u, 17u, 18u, 60u, 119u})
        rgb.row(0)[3 * c + 2] = 0;
    for (int passItem = 0; passItem <= 4; ++passItem)
        expectSameAsLiteral(rgb, DetectionMode::Single, Channel::Red, 30, passItem);
}

} // namespace
} // namespace tess
