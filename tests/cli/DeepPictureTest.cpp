// The batch command on 16-bit pictures of a 12-bit camera: counted when their range is declared,
// a warning line on standard error when it is not.
#include "CommandLineRun.h"

#include "cli/BatchCommand.h"
#include "support/PictureFiles.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <tiffio.h>

#include <sstream>

namespace tess::cli {
namespace {

// 64 x 64 samples of 100 with two 5 x 5 cells at 3000 and 2500; in RGB the cells are red.
std::vector<uint16_t> twoCells(int channels)
{
    std::vector<uint16_t> samples;
    for (int r = 0; r < 64; ++r)
        for (int c = 0; c < 64; ++c) {
            const bool first = r >= 10 && r < 15 && c >= 10 && c < 15;
            const bool second = r >= 40 && r < 45 && c >= 30 && c < 35;
            const uint16_t v = first ? 3000 : second ? 2500 : 100;
            for (int k = 0; k < channels; ++k)
                samples.push_back(k == 0 ? v : 100);
        }
    return samples;
}

class DeepPictureTest : public testing::Test {
protected:
    QTemporaryDir dir;

    QString tiff(const QString &name, int channels, bool declared)
    {
        const QString path = dir.filePath(name);
        test::writeTiff(path, 64, 64, 16, uint16_t(channels), test::Alpha::None, twoCells(channels), [&](::tiff *t) {
            if (declared)
                TIFFSetField(t, TIFFTAG_MAXSAMPLEVALUE, uint16_t(4095));
        });
        return path;
    }
};

// Records: file,width,height,channel,detected,labels,min,max,cells,...
std::string detectedAndCells(const std::string &record)
{
    std::vector<std::string> fields;
    std::istringstream in(record.substr(record.find('\n') + 1));
    for (std::string field; std::getline(in, field, ',');)
        fields.push_back(field);
    return fields.size() > 8 ? fields[4] + " detected, " + fields[8] + " cells" : record;
}

TEST_F(DeepPictureTest, DeclaredTwelveBitPictureCountsItsTwoCells)
{
    const QString grey = tiff(QStringLiteral("grey.tif"), 1, true);
    const QString red = tiff(QStringLiteral("red.tif"), 3, true);
    for (const char *mode : {"single", "sum"}) {
        SCOPED_TRACE(mode);
        const Output o = run({QStringLiteral("--mode"), QLatin1String(mode), grey});
        EXPECT_EQ(o.status, 0);
        EXPECT_EQ(detectedAndCells(o.out), "50 detected, 2 cells");
        EXPECT_EQ(o.err, "");
    }
    const Output o = run({red}); // every setting at its default
    EXPECT_EQ(detectedAndCells(o.out), "50 detected, 2 cells");
    EXPECT_EQ(o.err, "");
}

TEST_F(DeepPictureTest, UndeclaredTwelveBitPictureIsWarnedAbout)
{
    const QString grey = tiff(QStringLiteral("grey.tif"), 1, false);
    const QString red = tiff(QStringLiteral("red.tif"), 3, false);
    const Output o = run({QStringLiteral("--mode"), QStringLiteral("single"), grey, red});
    EXPECT_EQ(o.status, 0);
    const auto warning = [](const QString &file) {
        return "tessarine-cli: warning: \"" + file.toStdString() +
               "\" is dark: its brightest sample is 3000, scaled from the full 16-bit range 0 to 65535, as the file "
               "declares no other, so its 8-bit picture holds values 0 to 12 only and few or no cells may be "
               "detected. Save the picture as 8-bit with its display range, or declare its bit depth in the file "
               "(PNG sBIT, TIFF MaxSampleValue or BitsPerSample).\n";
    };
    // Nothing is detected, so neither picture has a count, which is told after its own warning.
    const auto noCount = [](const QString &file) {
        return "tessarine-cli: warning: " + file.toStdString() +
               ": no object lies between 1 and 4092 pixels (no object was detected), so there is no effective "
               "count\n";
    };
    EXPECT_EQ(o.err, warning(grey) + noCount(grey) + warning(red) + noCount(red));
    EXPECT_EQ(detectedAndCells(o.out), "0 detected, 0 cells");
}

} // namespace
} // namespace tess::cli
