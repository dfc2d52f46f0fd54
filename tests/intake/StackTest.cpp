// Stacks as microscopes write them: ImageJ hyperstacks and OME-TIFF files of several channels, slices
// and frames, read pixel for pixel as the file declares them, and the size of their pixels.
#include "base/Error.h"
#include "intake/ImageIntake.h"
#include "support/PictureFiles.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <tiffio.h>

#include <functional>

namespace tess {
namespace {

uint8_t scaled(uint32_t v, uint32_t maximum)
{
    return v >= maximum ? uint8_t(255) : uint8_t((v * 255 + maximum / 2) / maximum);
}

// A 2 x 1 picture per plane; every sample tells its channel, slice, frame and pixel.
uint16_t sample(int c, int z, int t, int i)
{
    return uint16_t(1200 + c * 1000 + z * 300 + t * 100 + i * 5);
}

constexpr int Channels = 2, Slices = 3, Frames = 2;

// ImageJ's order of pages: channels fastest, then slices, then frames.
test::StackFile hyperstack(const std::string &extraDescription = {})
{
    test::StackFile stack;
    stack.width = 2;
    stack.height = 1;
    for (int t = 0; t < Frames; ++t)
        for (int z = 0; z < Slices; ++z)
            for (int c = 0; c < Channels; ++c)
                stack.pages.push_back({sample(c, z, t, 0), sample(c, z, t, 1)});
    stack.description = "ImageJ=1.54f\nimages=12\nchannels=2\nslices=3\nframes=2\nhyperstack=true\nmode=composite\n"
                        "unit=micron\nmin=0.0\nmax=4095.0\n" +
                        extraDescription;
    return stack;
}

// Blue, green, red of the two pixels; red from channel 'red' and green from channel 'green' (1-based,
// 0 none), each the brightest over the slices given, scaled from its maximum.
std::vector<uint8_t> expected(int red, int green, std::vector<int> slices, int t, uint32_t redMax = 4095,
                              uint32_t greenMax = 4095)
{
    std::vector<uint8_t> bgr;
    for (int i = 0; i < 2; ++i) {
        uint32_t r = 0, g = 0;
        for (const int z : slices) {
            r = std::max<uint32_t>(r, red ? sample(red - 1, z, t, i) : 0);
            g = std::max<uint32_t>(g, green ? sample(green - 1, z, t, i) : 0);
        }
        bgr.insert(bgr.end(), {0, scaled(g, greenMax), scaled(r, redMax)});
    }
    return bgr;
}

std::vector<uint8_t> pixelsOf(const DecodedPicture &d)
{
    return std::vector<uint8_t>(d.rgb.pixels.begin(), d.rgb.pixels.end());
}

QString refusal(const QString &path, const StackChoice &choice)
{
    try {
        decodePicture(path, choice);
    } catch (const Error &e) {
        return e.message();
    }
    return QStringLiteral("(read)");
}

class StackTest : public testing::Test {
protected:
    QTemporaryDir dir;
    QString path(const char *name) const { return dir.filePath(QString::fromLatin1(name)); }
};

// Every channel of the stack is scaled from the range the description declares, not channel 1 alone;
// the slice, frame or projection chosen is the one read, and the facts say so.
TEST_F(StackTest, HyperstackChannelsSlicesAndFrames)
{
    const QString file = path("hyper.tif");
    test::writeStack(file, hyperstack());

    const DecodedPicture first = decodePicture(file);
    EXPECT_EQ(pixelsOf(first), expected(1, 2, {0}, 0));
    EXPECT_EQ(first.warning, QStringLiteral("\"%1\" holds 12 pages; only its first 2 (the channels of the first "
                                            "slice and frame) are read.")
                                 .arg(file));
    EXPECT_EQ(first.facts.channelMap, QStringLiteral("1,2,0"));
    EXPECT_EQ(first.facts.channelMapSource, QStringLiteral("channel order"));
    EXPECT_EQ(first.facts.slice + "/" + first.facts.frame, QStringLiteral("1/1"));

    struct Case {
        StackChoice choice;
        std::vector<uint8_t> bgr;
        const char *slice;
    };
    using P = StackChoice::Planes;
    const Case cases[] = {
        {{P::Slice, 2, 2, std::nullopt}, expected(1, 2, {1}, 1), "2"},
        {{P::Slice, 3, 1, std::nullopt}, expected(1, 2, {2}, 0), "3"},
        {{P::MaxProjection, 1, 2, std::nullopt}, expected(1, 2, {0, 1, 2}, 1), "max"},
        {{P::Slice, 1, 1, std::array<int, 3>{2, 0, 1}},
         [] {
             std::vector<uint8_t> bgr = expected(2, 0, {0}, 0);
             for (int i = 0; i < 2; ++i)
                 bgr[3 * size_t(i)] = scaled(sample(0, 0, 0, i), 4095);
             return bgr;
         }(),
         "1"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.slice);
        const DecodedPicture d = decodePicture(file, c.choice);
        EXPECT_EQ(pixelsOf(d), c.bgr);
        EXPECT_EQ(d.warning, QString());
        EXPECT_EQ(d.facts.slice, QLatin1String(c.slice));
        EXPECT_EQ(d.facts.frame, QString::number(c.choice.frame));
    }
    EXPECT_EQ(refusal(file, {P::Slice, 4, 1, std::nullopt}),
              QStringLiteral("\"%1\" holds 3 slices and 2 frames, so it has no slice 4.").arg(file));
    EXPECT_EQ(refusal(file, {P::MaxProjection, 1, 3, std::nullopt}),
              QStringLiteral("\"%1\" holds 3 slices and 2 frames, so it has no frame 3.").arg(file));
    EXPECT_EQ(refusal(file, {P::First, 1, 1, std::array<int, 3>{3, 1, 0}}),
              QStringLiteral("The channel mapping names channel 3, but \"%1\" holds 2 channels.").arg(file));
}

// ImageJ's own display range of each channel (IJMetadata) stands before the description's, and a
// channel still dark in its range is named with the range that was declared for it.
TEST_F(StackTest, PerChannelRangesAndTheirDarkWarning)
{
    const QString file = path("ranges.tif");
    test::StackFile stack = hyperstack();
    stack.channelMaxima = {4095, 1000};
    test::writeStack(file, stack);
    EXPECT_EQ(pixelsOf(decodePicture(file, {StackChoice::Planes::Slice, 1, 1, std::nullopt})),
              expected(1, 2, {0}, 0, 4095, 1000));

    stack.channelMaxima = {4095, 60000};
    test::writeStack(file, stack);
    const DecodedPicture dark = decodePicture(file, {StackChoice::Planes::MaxProjection, 1, 1, std::nullopt});
    EXPECT_EQ(dark.warning,
              QStringLiteral("Channel 2 of \"%1\" is dark: its brightest sample is 2805, scaled from the range 0 to "
                             "60000 declared by the ImageJ display range of channel 2 (max=60000), so its 8-bit "
                             "picture holds values 0 to 12 only and few or no cells may be detected. Save the picture "
                             "as 8-bit with its display range, or declare its bit depth in the file (PNG sBIT, TIFF "
                             "MaxSampleValue or BitsPerSample).")
                  .arg(file));
}

// The colours of the channels' tables choose red, green and blue: magenta is red.
TEST_F(StackTest, ColourTablesMapTheChannels)
{
    const QString file = path("luts.tif");
    test::StackFile stack = hyperstack();
    stack.channelColours = {{0, 255, 0}, {255, 0, 255}};
    test::writeStack(file, stack);
    const DecodedPicture d = decodePicture(file, {StackChoice::Planes::Slice, 1, 1, std::nullopt});
    EXPECT_EQ(pixelsOf(d), expected(2, 1, {0}, 0));
    EXPECT_EQ(d.facts.channelMap, QStringLiteral("2,1,0"));
    EXPECT_EQ(d.facts.channelMapSource, QStringLiteral("the ImageJ colour tables"));
    EXPECT_EQ(d.facts.pixelWidthUm, std::nullopt);   // unit=micron but no resolution: not calibrated
    EXPECT_EQ(d.facts.sliceSpacingUm, std::nullopt); // no spacing
}

// The z step of an ImageJ stack is its description's spacing in its unit; without a unit of length
// it tells no distance.
TEST_F(StackTest, SliceSpacingOfImageJ)
{
    struct Case {
        std::string description;
        std::optional<double> micrometres;
    };
    const std::string start = "ImageJ=1.54f\nimages=12\nchannels=2\nslices=3\nframes=2\n";
    const Case cases[] = {
        {start + "unit=micron\nspacing=0.5\n", 0.5},
        {start + "unit=nm\nspacing=250\n", 0.25},
        {start + "spacing=2\n", std::nullopt}, // ImageJ's unit is then "pixel"
        {start + "unit=micron\nspacing=-1\n", std::nullopt},
        {start + "unit=micron\n", std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.description);
        const QString file = path("spacing.tif");
        test::StackFile stack = hyperstack();
        stack.description = c.description;
        test::writeStack(file, stack);
        const std::optional<double> told = stackFacts(file).sliceSpacingUm;
        ASSERT_EQ(told.has_value(), c.micrometres.has_value());
        if (told) {
            EXPECT_NEAR(*told, *c.micrometres, 1e-12);
        }
        EXPECT_EQ(decodePicture(file, {StackChoice::Planes::Slice, 2, 1, std::nullopt}).facts.sliceSpacingUm, told);
    }
}

// OME-TIFF: planes in the declared dimension order, channels by colour or dye name, 12 significant
// bits, pixel size in nanometres.
TEST_F(StackTest, OmeTiffChannelsAndSlices)
{
    const QString file = path("three.ome.tif");
    test::StackFile stack;
    stack.width = 2;
    stack.height = 1;
    // XYZCT: slices fastest.
    for (int c = 0; c < 3; ++c)
        for (int z = 0; z < 2; ++z)
            stack.pages.push_back({sample(c, z, 0, 0), sample(c, z, 0, 1)});
    stack.description =
        R"(<?xml version="1.0" encoding="UTF-8"?><OME xmlns="http://www.openmicroscopy.org/Schemas/OME/2016-06">)"
        R"(<Image ID="Image:0"><Pixels ID="Pixels:0" DimensionOrder="XYZCT" Type="uint16" SignificantBits="12" )"
        R"(SizeX="2" SizeY="1" SizeC="3" SizeZ="2" SizeT="1" PhysicalSizeX="108" PhysicalSizeXUnit="nm" )"
        R"(PhysicalSizeY="108" PhysicalSizeYUnit="nm" PhysicalSizeZ="0.4" PhysicalSizeZUnit="µm"><Channel ID="Channel:0:0" Name="DAPI"/>)"
        R"(<Channel ID="Channel:0:1" Name="SYTO 9" Color="16711935"/><Channel ID="Channel:0:2" Name="PI"/>)"
        R"(<TiffData/></Pixels></Image></OME>)";
    test::writeStack(file, stack);
    const DecodedPicture d = decodePicture(file, {StackChoice::Planes::Slice, 2, 1, std::nullopt});
    std::vector<uint8_t> bgr;
    for (int i = 0; i < 2; ++i)
        bgr.insert(bgr.end(), {scaled(sample(0, 1, 0, i), 4095), scaled(sample(1, 1, 0, i), 4095),
                               scaled(sample(2, 1, 0, i), 4095)});
    EXPECT_EQ(pixelsOf(d), bgr);
    EXPECT_EQ(d.facts.channelMap, QStringLiteral("3,2,1"));
    EXPECT_EQ(d.facts.channelMapSource, QStringLiteral("the OME channel colours and names"));
    ASSERT_TRUE(d.facts.pixelWidthUm);
    EXPECT_DOUBLE_EQ(*d.facts.pixelWidthUm, 0.108);
    EXPECT_EQ(d.facts.slices, 2);
    // The same, told without decoding pixels.
    const PictureFacts told = stackFacts(file);
    EXPECT_EQ(QStringLiteral("%1 %2 %3 %4").arg(told.channels).arg(told.slices).arg(told.frames).arg(told.channelMap),
              QStringLiteral("3 2 1 3,2,1"));
    EXPECT_EQ(told.sliceSpacingUm, 0.4);
    EXPECT_EQ(told.sliceSpacingSource, QStringLiteral("the OME-XML PhysicalSizeZ"));
}

// The pixel size of a TIFF: its resolution per centimetre, or per ImageJ unit; a print resolution of
// 72 dots an inch calibrates nothing.
TEST_F(StackTest, CalibrationFromTheTiffResolution)
{
    struct Case {
        const char *name;
        float resolution;
        uint16_t unit;
        const char *description;
        std::optional<double> micrometres;
    };
    const Case cases[] = {
        {"per-cm.tif", 92592.59f, RESUNIT_CENTIMETER, nullptr, 0.108},
        {"print.tif", 72.0f, RESUNIT_INCH, nullptr, std::nullopt},
        {"imagej.tif", 4.0f, RESUNIT_NONE, "ImageJ=1.54f\nunit=micron\n", 0.25},
        {"imagej-nm.tif", 0.01f, RESUNIT_NONE, "ImageJ=1.54f\nunit=nm\n", 0.1},
        {"none.tif", 0.0f, 0, nullptr, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = path(c.name);
        test::writeTiff(file, 2, 2, 8, 1, test::Alpha::None, {1, 2, 3, 4}, [&](tiff *t) {
            if (c.resolution > 0) {
                TIFFSetField(t, TIFFTAG_XRESOLUTION, c.resolution);
                TIFFSetField(t, TIFFTAG_YRESOLUTION, c.resolution);
                TIFFSetField(t, TIFFTAG_RESOLUTIONUNIT, c.unit);
            }
            if (c.description)
                TIFFSetField(t, TIFFTAG_IMAGEDESCRIPTION, c.description);
        });
        const PictureFacts facts = decodePicture(file).facts;
        ASSERT_EQ(facts.pixelWidthUm.has_value(), c.micrometres.has_value());
        if (c.micrometres) {
            EXPECT_NEAR(*facts.pixelWidthUm, *c.micrometres, 1e-6);
        }
    }
    EXPECT_EQ(lengthInMicrometres(QStringLiteral("0.108um")), 0.108);
    EXPECT_EQ(lengthInMicrometres(QStringLiteral("0.108\u00b5m")), 0.108);
    EXPECT_NEAR(*lengthInMicrometres(QStringLiteral("108nm")), 0.108, 1e-12);
    EXPECT_EQ(lengthInMicrometres(QStringLiteral("0.108")), std::nullopt);
    EXPECT_EQ(lengthInMicrometres(QStringLiteral("-1um")), std::nullopt);
}

} // namespace
} // namespace tess
