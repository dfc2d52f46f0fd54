#include "analysis/RasterImages.h"
#include "support/TestImages.h"

#include <gtest/gtest.h>

namespace tess {
namespace {

TEST(RasterImages, LabelBytesShowAsBlueGreenRed)
{
    const LabelRaster labels = test::labels({"0 1 255", "256 16711680 66051"});
    const QImage image = labelImage(labels);
    ASSERT_EQ(image.size(), QSize(3, 2));
    EXPECT_EQ(image.pixel(0, 0), qRgb(0, 0, 0));
    EXPECT_EQ(image.pixel(1, 0), qRgb(0, 0, 1));
    EXPECT_EQ(image.pixel(2, 0), qRgb(0, 0, 255));
    EXPECT_EQ(image.pixel(0, 1), qRgb(0, 1, 0));
    EXPECT_EQ(image.pixel(1, 1), qRgb(255, 0, 0)); // a cell excluded by hand is pure red
    EXPECT_EQ(image.pixel(2, 1), qRgb(1, 2, 3));
}

TEST(RasterImages, RgbRasterKeepsItsColours)
{
    RgbRaster rgb;
    rgb.resize(2, 1);
    rgb.pixels = {10, 20, 30, 1, 2, 3};
    const QImage image = rgbImage(rgb);
    EXPECT_EQ(image.pixel(0, 0), qRgb(30, 20, 10));
    EXPECT_EQ(image.pixel(1, 0), qRgb(3, 2, 1));
}

// A view's picture of a larger raster: evenly spread rows and columns, the first and last among them,
// each pixel exactly the raster's.
TEST(RasterImages, ShrunkPicturesTakeSpreadPixels)
{
    const LabelRaster labels = test::labels({"1 2 3 4 5 6 7", "8 9 10 11 12 13 14", "15 16 17 18 19 20 21"});
    RgbRaster rgb;
    rgb.resize(7, 3);
    for (size_t k = 0; k < rgb.pixels.size(); ++k)
        rgb.pixels[k] = uint8_t(k);
    LabelRaster shownLabels = labels;
    shownLabels.labels[2] = 0; // label 3 left out by the range: dimmed
    const std::vector<uint32_t> sizes(22, 1);
    const QImage pictures[] = {labelImage(labels, 4), labelImageWithDimmed(shownLabels, labels, sizes, 4),
                               rgbImage(rgb, 4)};
    const uint32_t rows[] = {0, 2}, columns[] = {0, 2, 4, 6};
    for (const QImage &picture : pictures) {
        ASSERT_EQ(picture.size(), QSize(4, 2));
        for (int r = 0; r < 2; ++r)
            for (int c = 0; c < 4; ++c) {
                SCOPED_TRACE(testing::Message() << r << ", " << c);
                const uint32_t label = labels.at(rows[r], columns[c]);
                const uint8_t *bgr = rgb.row(rows[r]) + 3 * columns[c];
                const QRgb expected = &picture == &pictures[2]                 ? qRgb(bgr[2], bgr[1], bgr[0])
                                      : &picture == &pictures[1] && label == 3 ? DimmedObject
                                                                               : 0xFF000000u | label;
                EXPECT_EQ(picture.pixel(c, r), expected);
            }
    }
    // Within the largest side, the whole raster.
    EXPECT_EQ(labelImage(labels, 7), labelImage(labels));
    EXPECT_EQ(rgbImage(rgb, 7), rgbImage(rgb));
}

} // namespace
} // namespace tess
