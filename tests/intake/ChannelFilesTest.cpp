// Channels saved as separate files: which names pair, and the picture they make together.
#include "intake/ChannelFiles.h"
#include "base/Error.h"
#include "intake/ImageIntake.h"
#include "support/PictureFiles.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <tiffio.h>

namespace tess {
namespace {

TEST(ChannelFiles, NameRule)
{
    const struct {
        const char *path;
        const char *stem; // empty: not a channel file
        int colour;
        bool numbered;
    } cases[] = {
        {"data/sample_C1.tif", "data/sample", 0, true},
        {"data/sample_c2.TIF", "data/sample", 1, true},
        {"sample_C3.png", "sample", 2, true},
        {"/a/b/cells_ch00.tif", "/a/b/cells", 0, true},
        {"cells_CH01.tif", "cells", 1, true},
        {"cells_ch02.tiff", "cells", 2, true},
        {"run 4-red.png", "run 4", 0, false},
        {"run 4-Green.png", "run 4", 1, false},
        {"run 4-BLUE.jpg", "run 4", 2, false},
        {"a_C1_C2.tif", "a_C1", 1, true},
        {"sample_C4.tif", "", 0, false}, // beyond three channels
        {"sample_ch03.tif", "", 0, false},
        {"sample_C0.tif", "", 0, false},
        {"sample-C1.tif", "", 0, false},  // the numbered endings start with an underscore
        {"sample_red.tif", "", 0, false}, // the colour names with a hyphen
        {"_C1.tif", "", 0, false},        // no stem
        {"sample_C1x.tif", "", 0, false},
        {"d/C1-sample.tif", "d/sample", 0, true}, // as ImageJ splits channels
        {"c3-run 4.png", "run 4", 2, true},
        {"C4-sample.tif", "", 0, false},
        {"C1-.tif", "", 0, false},
        {"xC1-sample.tif", "", 0, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path);
        const auto name = channelFileName(QString::fromUtf8(c.path));
        ASSERT_EQ(name.has_value(), *c.stem != '\0');
        if (!name)
            continue;
        EXPECT_EQ(name->stemPath, QString::fromUtf8(c.stem));
        EXPECT_EQ(name->colour, c.colour);
        EXPECT_EQ(name->numbered, c.numbered);
    }
}

TEST(ChannelFiles, GroupsGatherAtTheirFirstFileAndLoneChannelFilesStaySingle)
{
    const std::vector<PictureSource> sources = groupChannelFiles(
        {"d/x_C2.tif", "d/plain.png", "d/x_C1.tif", "d/lone_C1.tif", "e/x_C3.tif", "d/y-blue.png", "d/y-red.png"});
    ASSERT_EQ(sources.size(), 5u);
    EXPECT_EQ(sources[0].name, "d/x");
    EXPECT_EQ(sources[0].colours, (std::array<QString, 3>{"d/x_C1.tif", "d/x_C2.tif", ""}));
    EXPECT_EQ(sources[0].channelFilesText(), "red=x_C1.tif;green=x_C2.tif");
    EXPECT_EQ(sources[0].refusal, QString());
    EXPECT_EQ(sources[1].name, "d/plain.png");
    EXPECT_FALSE(sources[1].paired());
    EXPECT_EQ(sources[2].name, "d/lone_C1.tif"); // a lone channel file is read as before
    EXPECT_FALSE(sources[2].paired());
    EXPECT_EQ(sources[3].name, "e/x_C3.tif"); // another folder: another stem
    EXPECT_EQ(sources[4].name, "d/y");        // named colours need no order and may skip one
    EXPECT_EQ(sources[4].colours, (std::array<QString, 3>{"d/y-red.png", "", "d/y-blue.png"}));
    EXPECT_EQ(sources[4].refusal, QString());
    EXPECT_TRUE(hasChannelGroups({"a_ch00.tif", "a_ch01.tif"}));
    EXPECT_FALSE(hasChannelGroups({"a_ch00.tif", "b_ch01.tif"}));
}

TEST(ChannelFiles, NumberedGroupWithAPartnerMissingOrTwoFilesForOneColourIsRefused)
{
    const struct {
        QStringList files;
        QString refusal;
    } cases[] = {
        {{"d/s_C1.tif", "d/s_C3.tif"},
         "The channel files of \"d/s\" have no s_C2.tif (green) beside s_C1.tif, s_C3.tif: a partner is missing, so "
         "they cannot be put together into one picture. Add the missing file, or analyse the files without pairing "
         "them."},
        {{"d/s_ch02.png", "d/s_ch01.png"},
         "The channel files of \"d/s\" have no s_ch00.png (red) beside s_ch02.png, s_ch01.png: a partner is missing, "
         "so they cannot be put together into one picture. Add the missing file, or analyse the files without "
         "pairing them."},
        {{"d/C3-s.tif", "d/C1-s.tif"},
         "The channel files of \"d/s\" have no C2-s.tif (green) beside C3-s.tif, C1-s.tif: a partner is missing, so "
         "they cannot be put together into one picture. Add the missing file, or analyse the files without pairing "
         "them."},
        {{"d/s_C1.tif", "d/s_ch00.tif"},
         "The channel files of \"d/s\" hold two files for red (s_C1.tif and s_ch00.tif), so they cannot be put "
         "together into one picture. Rename or leave out one of them."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.files.join(' ').toStdString());
        const std::vector<PictureSource> sources = groupChannelFiles(c.files);
        ASSERT_EQ(sources.size(), 1u);
        EXPECT_EQ(sources[0].refusal.toStdString(), c.refusal.toStdString());
        try {
            decodeChannelGroup(sources[0]);
            ADD_FAILURE() << "read";
        } catch (const Error &e) {
            EXPECT_EQ(e.message(), c.refusal);
        }
    }
}

class ChannelFilesPicture : public testing::Test {
protected:
    QTemporaryDir dir;
    QString path(const char *name) const { return dir.filePath(QString::fromLatin1(name)); }
};

// Each colour of the picture holds its file's grey levels as the intake reads that file alone, whatever
// its kind: an 8-bit PNG, a 16-bit TIFF scaled from its declared range, a PNG saved in the colour of
// its channel.
TEST_F(ChannelFilesPicture, EachColourHoldsItsFilesGreyLevels)
{
    const uint32_t w = 5, h = 3;
    std::vector<uint16_t> red(w * h), green(w * h), blueRgb;
    for (uint32_t i = 0; i < w * h; ++i) {
        red[i] = uint16_t(i * 17);
        green[i] = uint16_t(i * 290); // 12-bit levels, declared
        blueRgb.insert(blueRgb.end(), {0, 0, uint16_t(250 - i * 11)});
    }
    test::writePng(path("s_C1.png"), w, h, 0, 8, red);
    test::writeTiff(path("s_C2.tif"), w, h, 16, 1, test::Alpha::None, green,
                    [](TIFF *t) { TIFFSetField(t, TIFFTAG_MAXSAMPLEVALUE, uint16_t(4095)); });
    test::writePng(path("s_C3.png"), w, h, 2, 8, blueRgb);

    const std::vector<PictureSource> sources =
        groupChannelFiles({path("s_C2.tif"), path("s_C3.png"), path("s_C1.png")});
    ASSERT_EQ(sources.size(), 1u);
    registerChannelGroup(sources[0]);
    EXPECT_EQ(pictureHeaderSize(path("s")), QSize(int(w), int(h)));
    const DecodedPicture together = decodePicture(path("s"));
    ASSERT_EQ(together.rgb.width, w);
    ASSERT_EQ(together.rgb.height, h);
    // Red is byte 2 of blue, green, red; each file alone gives its level in all three bytes (grey) or
    // in its own colour.
    const DecodedPicture alone[3] = {decodePicture(path("s_C1.png")), decodePicture(path("s_C2.tif")),
                                     decodePicture(path("s_C3.png"))};
    for (size_t colour = 0; colour < 3; ++colour)
        for (size_t i = 0; i < size_t(w) * h; ++i) {
            const uint8_t *a = alone[colour].rgb.pixels.data() + 3 * i;
            EXPECT_EQ(together.rgb.pixels[3 * i + 2 - colour], std::max({a[0], a[1], a[2]}))
                << "colour " << colour << ", pixel " << i;
        }
    EXPECT_EQ(together.rgb.pixels[3 * 4 + 1], 72); // 1160 of 4095 is 72.2 of 255
}

TEST_F(ChannelFilesPicture, FilesOfDifferentSizesAreRefused)
{
    test::writePng(path("t-red.png"), 4, 2, 0, 8, std::vector<uint16_t>(8, 100));
    test::writePng(path("t-green.png"), 2, 4, 0, 8, std::vector<uint16_t>(8, 100));
    const std::vector<PictureSource> sources = groupChannelFiles({path("t-green.png"), path("t-red.png")});
    ASSERT_EQ(sources.size(), 1u);
    registerChannelGroup(sources[0]);
    try {
        decodePicture(path("t"));
        ADD_FAILURE() << "read";
    } catch (const Error &e) {
        EXPECT_EQ(e.message().toStdString(),
                  QStringLiteral("The channel files of \"%1\" differ in size (t-red.png is 4 x 2 pixels, t-green.png "
                                 "is 2 x 4), so they cannot be put together into one picture. Save the channels at "
                                 "one size.")
                      .arg(path("t"))
                      .toStdString());
    }
}

} // namespace
} // namespace tess
