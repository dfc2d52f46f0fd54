// The batch command's --structure on a two-channel ImageJ z-stack: one record per channel, the voxel
// size from the options, connected volume filtering, the thickness maps and the refusals.
#include "CommandLineRun.h"

#include "structure/ThicknessMapPicture.h"
#include "support/PictureFiles.h"

#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sstream>

namespace tess::cli {
namespace {

constexpr uint32_t Side = 32;

std::vector<uint16_t> page(const std::vector<std::pair<uint32_t, uint32_t>> &cells)
{
    return test::cellsPage(Side, cells);
}

class StructureCommandTest : public testing::Test {
protected:
    QTemporaryDir dir;
    QString stack = dir.filePath(QStringLiteral("biofilm.tif"));

    // Channel 1 (red): two squares on the substratum, one above them and one floating in slice 2.
    // Channel 2 (green): one square in each slice, one above the other.
    void SetUp() override
    {
        test::StackFile file;
        file.width = file.height = Side;
        file.pages = {page({{2, 2}, {20, 14}}), page({{10, 10}}), page({{20, 14}, {2, 25}}), page({{10, 10}})};
        file.description = "ImageJ=1.54f\nimages=4\nchannels=2\nslices=2\nhyperstack=true\nmode=composite\n"
                           "min=0.0\nmax=4095.0\n";
        test::writeStack(stack, file);
    }
};

TEST_F(StructureCommandTest, RecordPerChannelAndThicknessMaps)
{
    const QString maps = dir.filePath(QStringLiteral("maps"));
    const Output o =
        run({QStringLiteral("--structure"), QStringLiteral("--json"), QStringLiteral("--channel"),
             QStringLiteral("red,green"), QStringLiteral("--z-step"), QStringLiteral("500nm"),
             QStringLiteral("--pixel-size"), QStringLiteral("0.2um"), QStringLiteral("--thickness-map"), maps, stack});
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.err, "");
    std::vector<QJsonObject> r;
    std::istringstream lines(o.out);
    for (std::string line; std::getline(lines, line);)
        r.push_back(QJsonDocument::fromJson(QByteArray::fromStdString(line)).object());
    ASSERT_EQ(r.size(), 2u) << o.out;
    EXPECT_EQ(r[0].keys().size(), 25);
    EXPECT_EQ(r[0][QLatin1String("channel")].toString(), QStringLiteral("red"));
    EXPECT_EQ(r[0][QLatin1String("voxels")].toInt(), 100);
    EXPECT_DOUBLE_EQ(r[0][QLatin1String("biovolume_um3")].toDouble(), 100 * 0.2 * 0.2 * 0.5);
    EXPECT_DOUBLE_EQ(r[0][QLatin1String("max_thickness_um")].toDouble(), 1.0);
    EXPECT_DOUBLE_EQ(r[0][QLatin1String("substratum_coverage")].toDouble(), 50.0 / (Side * Side));
    EXPECT_EQ(r[0][QLatin1String("z_step_source")].toString(), QStringLiteral("given"));
    const QJsonArray layers = r[0][QLatin1String("layer_area_um2")].toArray();
    ASSERT_EQ(layers.size(), 2);
    EXPECT_DOUBLE_EQ(layers[0].toDouble(), 50 * 0.2 * 0.2);
    EXPECT_DOUBLE_EQ(layers[1].toDouble(), 50 * 0.2 * 0.2);
    EXPECT_EQ(r[1][QLatin1String("channel")].toString(), QStringLiteral("green"));
    EXPECT_EQ(r[1][QLatin1String("voxels")].toInt(), 50);
    EXPECT_DOUBLE_EQ(r[1][QLatin1String("roughness")].toDouble(), 2 * (1 - 25.0 / (Side * Side)));

    // Black where nothing is, red at the stack's full height, the colour of half of it for one slice.
    const QImage red(QDir(maps).filePath(QStringLiteral("biofilm-red-thickness.png")));
    ASSERT_FALSE(red.isNull());
    EXPECT_EQ(red.height(), int(Side));
    EXPECT_GT(red.width(), int(Side));
    EXPECT_EQ(red.pixel(0, 0) & 0xffffff, 0u);
    EXPECT_EQ(red.pixel(15, 21) & 0xffffff, 0xff0000u);
    EXPECT_EQ(red.pixel(3, 3) & 0xffffff, thicknessColour(0.5));
    EXPECT_FALSE(QImage(QDir(maps).filePath(QStringLiteral("biofilm-green-thickness.png"))).isNull());

    // Connected volume filtering: the square floating in slice 2 is left out; CSV as the count's.
    const Output c =
        run({QStringLiteral("--structure"), QStringLiteral("--connected-volume"), QStringLiteral("--z-step"),
             QStringLiteral("0.5um"), QStringLiteral("--pixel-size"), QStringLiteral("0.2um"), stack});
    EXPECT_EQ(c.status, 0) << c.err;
    std::istringstream csv(c.out);
    std::string header, line;
    std::getline(csv, header);
    std::getline(csv, line);
    EXPECT_EQ(header.substr(0, 43), "file,channel,width,height,slices,frame,mode");
    EXPECT_NE(line.find(",1,75,25,"), std::string::npos) << line; // connected_volume, voxels, removed_voxels

    // Cells in 3-D with a given range: objects of 25, 50 (two slices) and 25 voxels; two single cells.
    const Output cells = run({QStringLiteral("--structure"), QStringLiteral("--json"), QStringLiteral("--cells-3d"),
                              QStringLiteral("--cell-voxels"), QStringLiteral("20,30"), QStringLiteral("--sizes"),
                              QStringLiteral("--z-step"), QStringLiteral("0.5um"), QStringLiteral("--pixel-size"),
                              QStringLiteral("0.2um"), stack});
    EXPECT_EQ(cells.status, 0) << cells.err;
    const QJsonObject o3 = QJsonDocument::fromJson(QByteArray::fromStdString(cells.out)).object();
    EXPECT_EQ(o3[QLatin1String("objects")].toInt(), 3);
    EXPECT_EQ(o3[QLatin1String("cells")].toInt(), 2);
    EXPECT_EQ(o3[QLatin1String("range_source")].toString(), QStringLiteral("given"));
    EXPECT_DOUBLE_EQ(o3[QLatin1String("effective_cells")].toDouble(), 4.0);
    EXPECT_EQ(o3[QLatin1String("object_voxels")].toArray(), QJsonArray({25, 50, 25}));
}

TEST_F(StructureCommandTest, AGreyStackInTheColourDifferenceModeIsWarnedOf)
{
    // One channel is read as grey: the default mode detects nothing in it, which is no biofilm of 0.
    test::StackFile file;
    file.width = file.height = Side;
    file.pages = {page({{2, 2}}), page({{2, 2}})};
    file.description = "ImageJ=1.54f\nimages=2\nslices=2\nmin=0.0\nmax=4095.0\n";
    const QString grey = dir.filePath(QStringLiteral("grey.tif"));
    test::writeStack(grey, file);
    const QStringList voxel{QStringLiteral("--z-step"), QStringLiteral("1um"), QStringLiteral("--pixel-size"),
                            QStringLiteral("1um")};
    const Output diff = run(QStringList{QStringLiteral("--structure")} + voxel + QStringList{grey});
    EXPECT_EQ(diff.status, 0) << diff.err;
    EXPECT_NE(diff.err.find("is a grey picture: the colour-difference mode"), std::string::npos) << diff.err;
    const Output single = run(QStringList{QStringLiteral("--structure"), QStringLiteral("--json"),
                                          QStringLiteral("--mode"), QStringLiteral("single")} +
                              voxel + QStringList{grey});
    EXPECT_EQ(single.err, "");
    // 5 x 5 pixels in each of two slices of 1 um.
    const QJsonObject record = QJsonDocument::fromJson(QByteArray::fromStdString(single.out)).object();
    EXPECT_EQ(record[QStringLiteral("biovolume_um3")].toDouble(), 50.0) << single.out;
}

TEST_F(StructureCommandTest, Refusals)
{
    struct Case {
        QStringList arguments;
        int status;
        std::string errStart;
    };
    const Case cases[] = {
        {{QStringLiteral("--z-step"), QStringLiteral("1um"), stack},
         2,
         "tessarine-cli: --z-step belongs to --structure"},
        {{QStringLiteral("--structure"), QStringLiteral("--slice"), QStringLiteral("2"), stack},
         2,
         "tessarine-cli: --slice cannot be used with --structure"},
        {{QStringLiteral("--structure"), QStringLiteral("--sizes"), stack},
         2,
         "tessarine-cli: --sizes with --structure lists the objects' volumes: give --cells-3d too"},
        {{QStringLiteral("--structure"), QStringLiteral("--z-step"), QStringLiteral("1"), stack},
         2,
         "tessarine-cli: --z-step takes a length in um"},
        {{QStringLiteral("--structure"), QStringLiteral("--pixel-size"), QStringLiteral("1um"), stack},
         1,
         "tessarine-cli: " + stack.toStdString() + ": \"" + stack.toStdString() +
             "\" does not tell the distance between its slices; give the distance "
             "between slices with --z-step (as 0.5um).\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.arguments.join(QLatin1Char(' ')).toStdString());
        const Output o = run(c.arguments);
        EXPECT_EQ(o.status, c.status);
        EXPECT_EQ(o.err.substr(0, c.errStart.size()), c.errStart);
    }
}

} // namespace
} // namespace tess::cli
