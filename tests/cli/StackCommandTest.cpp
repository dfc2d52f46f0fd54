// The batch command on a two-channel 16-bit ImageJ stack of a 12-bit camera: every channel counted in
// its declared range, the slices chosen by the options and recorded, densities of calibrated pictures.
#include "CommandLineRun.h"

#include "support/PictureFiles.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sstream>

namespace tess::cli {
namespace {

constexpr uint32_t Side = 64;

std::vector<uint16_t> page(const std::vector<std::pair<uint32_t, uint32_t>> &cells)
{
    return test::cellsPage(Side, cells);
}

std::vector<QJsonObject> records(const std::string &out)
{
    std::vector<QJsonObject> lines;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);)
        lines.push_back(QJsonDocument::fromJson(QByteArray::fromStdString(line)).object());
    return lines;
}

// "red 50 1/1": channel, detected pixels, slice/frame.
std::string summary(const QJsonObject &r)
{
    return r[QLatin1String("channel")].toString().toStdString() + " " +
           std::to_string(r[QLatin1String("detected")].toInt()) + " " +
           r[QLatin1String("slice")].toVariant().toString().toStdString() + "/" +
           r[QLatin1String("frame")].toVariant().toString().toStdString();
}

class StackCommandTest : public testing::Test {
protected:
    QTemporaryDir dir;
    QString stack = dir.filePath(QStringLiteral("stack.tif"));

    void SetUp() override
    {
        // Two channels by two slices, declared max=4095 as ImageJ writes it, in the description alone:
        // slice 1 holds two red cells and one green, slice 2 one red and two green.
        test::StackFile file;
        file.width = file.height = Side;
        file.pages = {page({{10, 10}, {40, 30}}), page({{20, 50}}), page({{5, 5}}), page({{50, 10}, {30, 30}})};
        file.description = "ImageJ=1.54f\nimages=4\nchannels=2\nslices=2\nhyperstack=true\nmode=composite\n"
                           "min=0.0\nmax=4095.0\n";
        test::writeStack(stack, file);
    }
};

TEST_F(StackCommandTest, EveryChannelCountedInItsDeclaredRange)
{
    const Output o = run({QStringLiteral("--json"), QStringLiteral("--channel"), QStringLiteral("red,green"), stack});
    EXPECT_EQ(o.status, 0);
    const auto r = records(o.out);
    ASSERT_EQ(r.size(), 2u) << o.out;
    EXPECT_EQ(summary(r[0]), "red 50 1/1");
    EXPECT_EQ(summary(r[1]), "green 25 1/1");
    EXPECT_EQ(r[0][QLatin1String("channel_map")].toString(), QStringLiteral("1,2,0"));
    // The notice of the slices not read, and no dark-picture warning.
    EXPECT_EQ(o.err, "tessarine-cli: warning: \"" + stack.toStdString() +
                         "\" holds 4 pages; only its first 2 (the channels of the first slice and frame) are read.\n");
}

TEST_F(StackCommandTest, SlicesChosenAndRecorded)
{
    struct Case {
        QStringList options;
        std::vector<std::string> records;
    };
    const Case cases[] = {
        {{QStringLiteral("--each-slice")}, {"red 50 1/1", "green 25 1/1", "red 25 2/1", "green 50 2/1"}},
        {{QStringLiteral("--slice"), QStringLiteral("2")}, {"red 25 2/1", "green 50 2/1"}},
        {{QStringLiteral("--project"), QStringLiteral("max")}, {"red 75 max/1", "green 75 max/1"}},
        {{QStringLiteral("--map"), QStringLiteral("2,1")}, {"red 25 1/1", "green 50 1/1"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.options.join(QLatin1Char(' ')).toStdString());
        const Output o =
            run(QStringList{QStringLiteral("--json"), QStringLiteral("--channel"), QStringLiteral("red,green")} +
                c.options + QStringList{stack});
        EXPECT_EQ(o.status, 0) << o.err;
        std::vector<std::string> got;
        for (const QJsonObject &r : records(o.out))
            got.push_back(summary(r));
        EXPECT_EQ(got, c.records);
    }
    const Output missing = run({QStringLiteral("--slice"), QStringLiteral("3"), stack});
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.err, "tessarine-cli: " + stack.toStdString() + ": \"" + stack.toStdString() +
                               "\" holds 2 slices and 1 frame, so it has no slice 3.\n");
}

// Two cells of 25 pixels on 64 x 64 pixels of 0.5 um: 6.25 um2 a cell, 2 cells on 0.001024 mm2.
TEST_F(StackCommandTest, GivenPixelSizeGivesAreasAndDensity)
{
    const Output o = run({QStringLiteral("--json"), QStringLiteral("--pixel-size"), QStringLiteral("500nm"), stack});
    const auto r = records(o.out);
    ASSERT_EQ(r.size(), 1u) << o.out;
    EXPECT_DOUBLE_EQ(r[0][QLatin1String("pixel_size_um")].toDouble(), 0.5);
    EXPECT_DOUBLE_EQ(r[0][QLatin1String("mean_cell_size_um2")].toDouble(), 6.25);
    EXPECT_DOUBLE_EQ(r[0][QLatin1String("density_per_mm2")].toDouble(), 1953.125);
    const Output uncalibrated = run({QStringLiteral("--json"), stack});
    EXPECT_TRUE(records(uncalibrated.out)[0][QLatin1String("density_per_mm2")].isNull());
    const Output wrong = run({QStringLiteral("--pixel-size"), QStringLiteral("0.5"), stack});
    EXPECT_EQ(wrong.status, 2);
    EXPECT_NE(wrong.err.find("--pixel-size takes a length in um, \u00b5m or nm, such as 0.108um or 108nm, not '0.5'"),
              std::string::npos)
        << wrong.err;
}

} // namespace
} // namespace tess::cli
