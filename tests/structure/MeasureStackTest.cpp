// The structure of stack files: slices read and detected one at a time as the 2-D count detects
// them, the voxel size from the file or given, and the refusals.

#include "StructureModel.h"

#include "base/Error.h"
#include "structure/DetectSlice.h"
#include "structure/MeasureStack.h"
#include "support/PictureFiles.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <tiffio.h>

#include <random>

namespace tess {
namespace {

using test::Voxels;

constexpr uint32_t W = 23, H = 11, D = 5;

class MeasureStackTest : public testing::Test {
protected:
    QString path(const char *name) const { return dir.filePath(QString::fromLatin1(name)); }

    // Two channels of 8-bit slices, ImageJ's order (channels fastest): channel 1 a 10 x 5 x 3 box
    // on the substratum with a blob floating above it, channel 2 scattered voxels. Detected voxels
    // are 200, the others 40 and 90 (below the threshold of 100 used).
    test::StackFile stack(const std::string &description, const std::function<void(tiff *)> &tags = {}) const
    {
        test::StackFile f;
        f.width = W;
        f.height = H;
        f.bits = 8;
        for (uint32_t z = 0; z < D; ++z)
            for (const Voxels *v : {&red, &green}) {
                std::vector<uint16_t> page(size_t(W) * H);
                for (uint32_t y = 0; y < H; ++y)
                    for (uint32_t x = 0; x < W; ++x)
                        page[size_t(y) * W + x] = v->at(x, y, z) ? 200 : (x + y) % 2 ? 40 : 90;
                f.pages.push_back(page);
            }
        f.description = description;
        f.firstPageTags = tags;
        return f;
    }

    void SetUp() override
    {
        for (uint32_t z = 0; z < 3; ++z)
            for (uint32_t y = 2; y < 7; ++y)
                for (uint32_t x = 4; x < 14; ++x)
                    red.at(x, y, z) = 1;
        red.at(18, 8, 4) = red.at(19, 8, 4) = 1;
        std::mt19937 random(7);
        for (uint8_t &v : green.v)
            v = random() % 3 == 0;
    }

    QTemporaryDir dir;
    Voxels red{W, H, D}, green{W, H, D};
};

// ImageJ declares the pixel size by the TIFF resolution in its unit, and the z step by its spacing.
const std::string ImageJDescription = "ImageJ=1.54f\nimages=10\nchannels=2\nslices=5\nunit=micron\nspacing=0.75\n";
const auto ImageJResolution = [](tiff *t) {
    TIFFSetField(t, TIFFTAG_XRESOLUTION, 5.0f);
    TIFFSetField(t, TIFFTAG_YRESOLUTION, 5.0f);
    TIFFSetField(t, TIFFTAG_RESOLUTIONUNIT, uint16_t(RESUNIT_NONE));
};

TEST_F(MeasureStackTest, ImageJStackChannelByChannel)
{
    const QString file = path("biofilm.tif");
    test::writeStack(file, stack(ImageJDescription, ImageJResolution));
    StructureSettings settings;
    settings.mode = DetectionMode::Single;
    settings.threshold = 100;
    settings.channels = {Channel::Green, Channel::Red};
    const VoxelSize voxel{0.2, 0.2, 0.75};
    for (const bool connected : {false, true}) {
        SCOPED_TRACE(connected ? "connected only" : "all");
        settings.connectedOnly = connected;
        const StackStructure s = measureStackStructure(file, settings);
        EXPECT_EQ(s.zStepSource, QStringLiteral("the ImageJ description (spacing=0.75, unit=micron)"));
        ASSERT_EQ(s.channels.size(), 2u);
        const auto model = [&](const Voxels &v) {
            return test::modelParameters(connected ? test::connectedToSubstratum(v) : v, voxel);
        };
        EXPECT_EQ(s.channels[0].thicknessMap, model(green).thicknessMap);
        EXPECT_EQ(s.channels[0].voxels, model(green).voxels);
        EXPECT_EQ(s.channels[0].facesX + s.channels[0].facesY + s.channels[0].facesZ,
                  model(green).facesX + model(green).facesY + model(green).facesZ);
        EXPECT_EQ(s.channels[1].voxels, connected ? 150u : 152u);
        EXPECT_DOUBLE_EQ(s.channels[1].biovolume, double(s.channels[1].voxels) * 0.2 * 0.2 * 0.75);
        EXPECT_DOUBLE_EQ(s.channels[1].maxThickness, connected ? 3 * 0.75 : 5 * 0.75);
    }
}

TEST_F(MeasureStackTest, OmeTiffZStepAndGivenSizes)
{
    const QString file = path("biofilm.ome.tif");
    test::writeStack(file,
                     stack(R"(<?xml version="1.0"?><OME xmlns="http://www.openmicroscopy.org/Schemas/OME/2016-06">)"
                           R"(<Image ID="Image:0"><Pixels ID="Pixels:0" DimensionOrder="XYCZT" Type="uint8" )"
                           R"(SizeX="23" SizeY="11" SizeC="2" SizeZ="5" SizeT="1" PhysicalSizeX="0.3" )"
                           R"(PhysicalSizeY="0.3" PhysicalSizeZ="1200" PhysicalSizeZUnit="nm">)"
                           R"(<Channel ID="Channel:0:0"/><Channel ID="Channel:0:1"/><TiffData/></Pixels>)"
                           R"(</Image></OME>)"));
    StructureSettings settings;
    settings.mode = DetectionMode::Single;
    settings.threshold = 100;
    StackStructure s = measureStackStructure(file, settings);
    EXPECT_EQ(s.zStepSource, QStringLiteral("the OME-XML PhysicalSizeZ"));
    ASSERT_EQ(s.channels.size(), 1u);
    EXPECT_NEAR(s.channels[0].voxel.z, 1.2, 1e-12);
    EXPECT_DOUBLE_EQ(s.channels[0].voxel.x, 0.3);
    // Given sizes stand for the declared ones.
    settings.zStepUm = 0.5;
    settings.pixelSizeUm = 0.1;
    s = measureStackStructure(file, settings);
    EXPECT_EQ(s.zStepSource, QStringLiteral("given"));
    EXPECT_EQ(s.pixelSizeSource, QStringLiteral("given"));
    EXPECT_DOUBLE_EQ(s.channels[0].biovolume, 152 * 0.1 * 0.1 * 0.5);
}

// A slice is detected pixel for pixel as the 2-D count detects a picture, in every mode and channel.
TEST(DetectSlice, AsTheCountDetects)
{
    RgbRaster rgb;
    rgb.resize(61, 7);
    std::mt19937 random(3);
    for (uint8_t &b : rgb.pixels)
        b = uint8_t(random());
    std::vector<uint8_t> detected;
    for (const DetectionMode mode : {DetectionMode::Difference, DetectionMode::Single, DetectionMode::Sum})
        for (const Channel channel : {Channel::Red, Channel::Green, Channel::Blue})
            for (const int threshold : {0, 40, 130}) {
                SCOPED_TRACE(testing::Message() << int(mode) << " " << int(channel) << " " << threshold);
                detectSlice(rgb, mode, channel, threshold, detected);
                ASSERT_EQ(detected.size(), size_t(61) * 7);
                size_t differing = 0;
                for (size_t i = 0; i < detected.size(); ++i) {
                    const uint8_t *p = rgb.pixels.data() + 3 * i; // blue, green, red
                    differing += detected[i] != uint8_t(isDetected(mode, channel, threshold, p[2], p[1], p[0]));
                }
                EXPECT_EQ(differing, 0u);
            }
}

TEST_F(MeasureStackTest, Refusals)
{
    const QString flat = path("flat.tif");
    test::writeTiff(flat, 2, 2, 8, 1, test::Alpha::None, {1, 2, 3, 4});
    const QString noSpacing = path("no-spacing.tif");
    test::writeStack(noSpacing,
                     stack("ImageJ=1.54f\nimages=10\nchannels=2\nslices=5\nunit=micron\n", ImageJResolution));
    const QString noPixelSize = path("no-pixel-size.tif");
    test::writeStack(noPixelSize, stack(ImageJDescription));
    struct Case {
        QString file;
        QString message;
    };
    const Case cases[] = {
        {flat, QStringLiteral("\"%1\" is not a z-stack: it holds one slice, and the structure of a biofilm is measured "
                              "over the slices of a stack (an ImageJ or OME-TIFF z-stack, or a TIFF of several pages).")
                   .arg(flat)},
        {noSpacing, QStringLiteral("\"%1\" does not tell the distance between its slices; give the distance between "
                                   "slices with --z-step (as 0.5um).")
                        .arg(noSpacing)},
        {noPixelSize,
         QStringLiteral("\"%1\" does not tell the size of its pixels; give it with --pixel-size (as 0.108um).")
             .arg(noPixelSize)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        try {
            measureStackStructure(c.file, {});
            ADD_FAILURE() << "not refused";
        } catch (const Error &e) {
            EXPECT_EQ(e.message(), c.message);
        }
    }
}

} // namespace
} // namespace tess
