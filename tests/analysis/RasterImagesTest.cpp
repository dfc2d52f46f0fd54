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

} // namespace
} // namespace tess
