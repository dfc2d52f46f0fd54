// The batch command's help to right counts: the suggested single-cell range and threshold, the
// warning of clumps taken for cells, and the outline pictures and table of objects to check a batch.
#include "CommandLineRun.h"

#include "analysis/OutlinePicture.h"

#include "support/BiofilmKinds.h"
#include "support/SyntheticBiofilm.h"
#include "support/TestImages.h"

#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <sstream>

namespace tess::cli {
namespace {

QJsonObject json(const std::string &line)
{
    return QJsonDocument::fromJson(QByteArray::fromStdString(line)).object();
}

// Weak fluorescence taken at 16 bits and scaled to bytes: each pixel's red is 4 times its photon
// count (Poisson, mean 1.5 in the background, 25 in a cell), so only every 4th value occurs. The
// cells are rods of about 7 x 15 pixels, at least 3 pixels apart.
struct PhotonPicture {
    RgbRaster rgb;
    int cells = 0;
};

PhotonPicture photonPicture(int wanted, uint32_t size, unsigned seed)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> at(16, size - 16.0), unit(0, 1);
    std::vector<uint8_t> inCell(size_t(size) * size, 0);
    PhotonPicture out;
    for (int attempt = 0; out.cells < wanted && attempt < 100 * wanted; ++attempt) {
        const double x = at(random), y = at(random), a = unit(random) * 3.14159265, half = 4 + 2 * unit(random);
        const double dx = std::cos(a) * half, dy = std::sin(a) * half, radius = 3.2;
        std::vector<size_t> pixels;
        bool clear = true;
        for (int r = int(y - 12); r <= int(y + 12); ++r)
            for (int c = int(x - 12); c <= int(x + 12); ++c) {
                // Distance of the pixel's centre from the rod's axis.
                const double px = c + 0.5 - (x - dx), py = r + 0.5 - (y - dy);
                const double t = std::clamp((px * 2 * dx + py * 2 * dy) / (4 * half * half), 0.0, 1.0);
                const double d = std::hypot(px - t * 2 * dx, py - t * 2 * dy);
                const size_t p = size_t(r) * size + size_t(c);
                if (d <= radius)
                    pixels.push_back(p);
                if (d <= radius + 3 && inCell[p])
                    clear = false;
            }
        if (!clear)
            continue;
        for (const size_t p : pixels)
            inCell[p] = 1;
        ++out.cells;
    }
    std::poisson_distribution<int> background(1.5), cell(25);
    out.rgb.resize(size, size);
    for (uint32_t r = 0; r < size; ++r) {
        uint8_t *px = out.rgb.row(r);
        for (uint32_t c = 0; c < size; ++c) {
            const int photons = inCell[size_t(r) * size + c] ? cell(random) : background(random);
            px[3 * c + 2] = uint8_t(std::min(255, 4 * photons));
        }
    }
    return out;
}

class CountCheckTest : public testing::Test {
protected:
    QTemporaryDir dir;

    QString save(const RgbRaster &rgb, const QString &name)
    {
        const QString path = dir.filePath(name);
        EXPECT_TRUE(test::toImage(rgb).save(path));
        return path;
    }
};

TEST_F(CountCheckTest, AutoRangeCountsAGeneratedBiofilmAndTheDefaultRangeIsWarnedOf)
{
    test::BiofilmRecipe recipe;
    recipe.singles = 400;
    recipe.clumps = 40;
    recipe.seed = 5;
    const test::Biofilm film = test::makeBiofilm(recipe);
    const QString path = save(film.rgb, QStringLiteral("film.png"));
    const std::string warningStart = "tessarine-cli: warning: " + path.toStdString() + ": the cell-size range 1 to ";

    // The default range: the count is far too low, and the command says so.
    const Output plain = run({QStringLiteral("--json"), path});
    ASSERT_EQ(plain.status, 0) << plain.err;
    EXPECT_LT(json(plain.out)[QStringLiteral("effective_cells")].toDouble() / film.cells, 0.8);
    EXPECT_EQ(plain.err.rfind(warningStart, 0), 0u) << plain.err;
    EXPECT_NE(plain.err.find("Count with --auto-range, or give --min-size and --max-size.\n"), std::string::npos);

    // The suggested range: within 5 %, no warning, and the record shows the range it chose.
    const Output suggested = run({QStringLiteral("--json"), QStringLiteral("--auto-range"), path});
    ASSERT_EQ(suggested.status, 0) << suggested.err;
    EXPECT_EQ(suggested.err, "");
    const QJsonObject r = json(suggested.out);
    EXPECT_NEAR(r[QStringLiteral("effective_cells")].toDouble() / film.cells, 1.0, 0.05);
    EXPECT_EQ(r[QStringLiteral("range_source")].toString(), "suggested");
    EXPECT_EQ(r[QStringLiteral("threshold_source")].toString(), "given");
    const int minPos = r[QStringLiteral("min_pos")].toInt(), maxPos = r[QStringLiteral("max_pos")].toInt();
    EXPECT_EQ(r[QStringLiteral("min_cell_size")].toInt(), int(sizeForPosition(minPos)));
    EXPECT_EQ(r[QStringLiteral("max_cell_size")].toInt(), int(sizeForPosition(maxPos)));
    // The same range given by hand gives the same record, but for the columns of its source.
    const Output byHand = run({QStringLiteral("--json"), QStringLiteral("--min-pos"), QString::number(minPos),
                               QStringLiteral("--max-pos"), QString::number(maxPos), path});
    EXPECT_EQ(byHand.err, "");
    EXPECT_EQ(json(byHand.out)[QStringLiteral("effective_text")], r[QStringLiteral("effective_text")]);
}

TEST_F(CountCheckTest, AutoRangeKeepsTheGivenRangeWhereTooFewObjectsTellTheCells)
{
    // Three cells and a pair: too few objects to tell single cells from anything else.
    test::BiofilmRecipe recipe;
    recipe.singles = 3;
    recipe.clumps = 1;
    recipe.minClump = recipe.maxClump = 2;
    recipe.debris = recipe.noisePixels = 0;
    const QString path = save(test::makeBiofilm(recipe).rgb, QStringLiteral("sparse.png"));
    const Output o = run({QStringLiteral("--json"), QStringLiteral("--auto-range"), QStringLiteral("--max-size"),
                          QStringLiteral("5000"), path});
    ASSERT_EQ(o.status, 0) << o.err;
    const QJsonObject r = json(o.out);
    EXPECT_EQ(r[QStringLiteral("range_source")].toString(), "given");
    EXPECT_EQ(r[QStringLiteral("min_cell_size")].toInt(), 1);
    EXPECT_EQ(r[QStringLiteral("max_cell_size")].toInt(), 4997);
    EXPECT_EQ(o.err.rfind("tessarine-cli: warning: " + path.toStdString() + ": no single-cell range suggested (", 0),
              0u)
        << o.err;
    EXPECT_NE(o.err.find("(there are fewer than 5 objects of more than 4 pixels); counted with the range 1 to 4997 "
                         "pixels of the options\n"),
              std::string::npos)
        << o.err;
}

TEST_F(CountCheckTest, AutoThresholdDetectsAtTheTriangleThresholdAndSaysSo)
{
    test::BiofilmRecipe recipe;
    recipe.width = recipe.height = 256;
    recipe.singles = 50;
    recipe.clumps = 2;
    const QString path = save(test::makeBiofilm(recipe).rgb, QStringLiteral("film.png"));
    const Output o = run({QStringLiteral("--json"), QStringLiteral("--auto-threshold"), path});
    ASSERT_EQ(o.status, 0) << o.err;
    const QJsonObject r = json(o.out);
    EXPECT_EQ(r[QStringLiteral("threshold_source")].toString(), "triangle");
    const int t = r[QStringLiteral("threshold")].toInt();
    const Output given = run({QStringLiteral("--json"), QStringLiteral("--provenance"), QStringLiteral("--threshold"),
                              QString::number(t), path});
    EXPECT_EQ(json(given.out)[QStringLiteral("detected")], r[QStringLiteral("detected")]);
    EXPECT_EQ(json(given.out)[QStringLiteral("threshold")].toInt(), t);
}

// The empty values between the steps once drew the triangle threshold into the background: a
// third of the picture detected, thousands of cells for a few hundred.
TEST_F(CountCheckTest, AutoThresholdOverValuesInStepsCountsTheCellsAndSaysHow)
{
    const PhotonPicture picture = photonPicture(300, 512, 3);
    ASSERT_GT(picture.cells, 250);
    const QString path = save(picture.rgb, QStringLiteral("photons.png"));
    const Output o =
        run({QStringLiteral("--json"), QStringLiteral("--auto-threshold"), QStringLiteral("--auto-range"), path});
    ASSERT_EQ(o.status, 0) << o.err;
    const QJsonObject r = json(o.out);
    EXPECT_NEAR(r[QStringLiteral("effective_cells")].toDouble() / picture.cells, 1.0, 0.1)
        << "threshold " << r[QStringLiteral("threshold")].toInt();
    EXPECT_EQ(r[QStringLiteral("threshold_source")].toString(), "triangle-merged-steps");
    EXPECT_EQ(r[QStringLiteral("range_source")].toString(), "suggested");
    EXPECT_EQ(o.err.rfind("tessarine-cli: warning: " + path.toStdString() +
                              ": threshold: the detection values come in steps of 4, the values between empty: "
                              "threshold " +
                              std::to_string(r[QStringLiteral("threshold")].toInt()) +
                              " is the triangle threshold of the merged steps (of the single values: ",
                          0),
              0u)
        << o.err;
    EXPECT_EQ(std::count(o.err.begin(), o.err.end(), '\n'), 1) << o.err;
}

// Dim cells whose light barely clears a threshold of 30: it cuts many of them into pieces, whose
// sizes would pass for single cells and double the count.
TEST_F(CountCheckTest, AThresholdThatCutsCellsApartIsToldAndTheSuggestionLooksBelowIt)
{
    const test::Biofilm film = test::makeBiofilm(test::kindRecipe(test::BiofilmKind::DimCells, 2));
    const QString path = save(film.rgb, QStringLiteral("dim.png"));
    const std::string start = "tessarine-cli: warning: " + path.toStdString() + ": ";

    // At the given threshold: no size model (nor a suggested range) from the pieces, and the warning
    // names a threshold at which the cells stay whole.
    const Output given = run({QStringLiteral("--json"), QStringLiteral("--provenance"), path});
    ASSERT_EQ(given.status, 0) << given.err;
    const QJsonObject g = json(given.out);
    EXPECT_TRUE(g[QStringLiteral("single_cell_mean")].isNull());
    EXPECT_EQ(given.err.rfind(start, 0), 0u) << given.err;
    EXPECT_NE(given.err.find("of the objects at threshold 30 are pieces of one object at threshold 24: the threshold "
                             "cuts cells apart"),
              std::string::npos)
        << given.err;
    const size_t at = given.err.find("; at threshold ");
    ASSERT_NE(at, std::string::npos) << given.err;
    const int steady = std::stoi(given.err.substr(at + 15));
    EXPECT_LT(steady, 30);
    EXPECT_NE(given.err.find("; the count is unsure, lower the threshold\n"), std::string::npos) << given.err;
    const Output suggested = run({QStringLiteral("--json"), QStringLiteral("--auto-range"), path});
    EXPECT_NE(suggested.err.find(start + "no single-cell range suggested ("), std::string::npos) << suggested.err;
    EXPECT_LT(std::abs(json(suggested.out)[QStringLiteral("effective_cells")].toDouble() / film.cells - 1), 0.5);

    // The suggested threshold moves down to where the pieces are whole cells again, and the count is right.
    const Output steadyRun =
        run({QStringLiteral("--json"), QStringLiteral("--auto-threshold"), QStringLiteral("--auto-range"), path});
    ASSERT_EQ(steadyRun.status, 0) << steadyRun.err;
    const QJsonObject s = json(steadyRun.out);
    EXPECT_EQ(s[QStringLiteral("threshold_source")].toString(), "steady-objects");
    EXPECT_EQ(s[QStringLiteral("threshold")].toInt(), steady);
    EXPECT_NEAR(s[QStringLiteral("effective_cells")].toDouble() / film.cells, 1.0, 0.05);
    EXPECT_NE(steadyRun.err.find("threshold 30 is the background's peak + 4 SD; "), std::string::npos) << steadyRun.err;
    EXPECT_NE(steadyRun.err.find(": threshold " + std::to_string(steady) + " keeps the objects as they are"),
              std::string::npos)
        << steadyRun.err;
}

TEST_F(CountCheckTest, OutlineColoursFollowTheTableOfObjects)
{
    // A pixel, a 3 x 3 square, a 6 x 6 square and a 1 x 12 bar: 1, 9, 36 and 12 pixels; with sizes
    // above 1 and below 20 the pixel is too small, the square and the bar counted, the block too large.
    const RgbRaster rgb = test::redPattern({
        "1 0 0 0 0 0 0 0 0 0 0 0 0 0",
        "0 0 1 1 1 0 1 1 1 1 1 1 0 0",
        "0 0 1 1 1 0 1 1 1 1 1 1 0 0",
        "0 0 1 1 1 0 1 1 1 1 1 1 0 0",
        "0 0 0 0 0 0 1 1 1 1 1 1 0 0",
        "0 0 0 0 0 0 1 1 1 1 1 1 0 0",
        "0 0 0 0 0 0 1 1 1 1 1 1 0 0",
        "0 0 0 0 0 0 0 0 0 0 0 0 0 0",
        "0 1 1 1 1 1 1 1 1 1 1 1 1 0",
    });
    const QString path = save(rgb, QStringLiteral("shapes.png"));
    const QString objects = dir.filePath(QStringLiteral("objects.csv"));
    // The outlines folder is made, with its missing parents.
    const QString checks = dir.filePath(QStringLiteral("checks/run 1"));
    const Output o = run({QStringLiteral("--max-size"), QStringLiteral("20"), QStringLiteral("--outlines"), checks,
                          QStringLiteral("--objects"), objects, path});
    ASSERT_EQ(o.status, 0) << o.err;
    QFile table(objects);
    ASSERT_TRUE(table.open(QIODevice::ReadOnly));
    const std::string file = path.toStdString();
    EXPECT_EQ(QString::fromUtf8(table.readAll()).toStdString(),
              "file,label,size,left,top,right,bottom,centroid_x,centroid_y,class,in_range\n" + file +
                  ",1,1,0,0,0,0,0.00,0.00,too_small,0\n" + file + ",2,9,2,1,4,3,3.00,2.00,accepted,1\n" + file +
                  ",3,36,6,1,11,6,8.50,3.50,too_large,0\n" + file + ",4,12,1,8,12,8,6.50,8.00,accepted,1\n");
    const QImage outlines(QDir(checks).filePath(QStringLiteral("shapes-outlines.png")));
    ASSERT_FALSE(outlines.isNull());
    EXPECT_EQ(outlines.pixel(0, 0), TooSmallOutline);
    EXPECT_EQ(outlines.pixel(2, 1), AcceptedOutline);
    EXPECT_EQ(outlines.pixel(3, 2), qRgb(200, 0, 0)); // the middle of the square has all four neighbours in it
    EXPECT_EQ(outlines.pixel(6, 1), TooLargeOutline);
    EXPECT_EQ(outlines.pixel(11, 6), TooLargeOutline);
    EXPECT_EQ(outlines.pixel(8, 3), qRgb(200, 0, 0)); // inside the block: the picture
    EXPECT_EQ(outlines.pixel(5, 5), qRgb(0, 0, 0));   // background: the picture
    EXPECT_EQ(outlines.pixel(12, 8), AcceptedOutline);
}

TEST_F(CountCheckTest, TableOfObjectsIsTheSameWithAnyNumberOfJobs)
{
    QStringList images;
    for (unsigned k = 0; k < 4; ++k) {
        test::BiofilmRecipe recipe;
        recipe.width = recipe.height = 200;
        recipe.singles = 30;
        recipe.clumps = 3;
        recipe.seed = k + 1;
        images << save(test::makeBiofilm(recipe).rgb, QStringLiteral("f%1.png").arg(k));
    }
    const auto table = [&](int jobs) {
        const QString objects = dir.filePath(QStringLiteral("objects-%1.csv").arg(jobs));
        const Output o =
            run(QStringList{QStringLiteral("--jobs"), QString::number(jobs), QStringLiteral("--objects"), objects} +
                images);
        EXPECT_EQ(o.status, 0);
        QFile f(objects);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll();
    };
    const QByteArray one = table(1);
    EXPECT_GT(one.count('\n'), 100);
    EXPECT_EQ(table(3), one);
}

TEST_F(CountCheckTest, RefusesOptionsThatCannotGoTogether)
{
    const QString image = dir.filePath(QStringLiteral("a.png"));
    const QString file = dir.filePath(QStringLiteral("a file"));
    QFile plain(file);
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    const QString missing = dir.filePath(QStringLiteral("not made"));
    const struct {
        QStringList arguments;
        std::string message;
    } cases[] = {
        {{QStringLiteral("--auto-threshold"), QStringLiteral("--threshold"), QStringLiteral("40"), image},
         "--auto-threshold and --threshold cannot be used together"},
        {{QStringLiteral("--auto-range"), QStringLiteral("--fixed-mean"), QStringLiteral("50"), image},
         "--auto-range and --fixed-mean cannot be used together"},
        {{QStringLiteral("--outlines"), file, image},
         "--outlines takes a folder, not the file '" + file.toStdString() + "'"},
        {{QStringLiteral("--outlines"), file + QStringLiteral("/checks"), image},
         "--outlines: the folder '" + file.toStdString() + "/checks' could not be made: Not a directory"},
        // A wrong command line makes no folder.
        {{QStringLiteral("--outlines"), missing, QStringLiteral("--channel"), QStringLiteral("red,green"), image},
         "--outlines shows the objects of one channel: give --channel one channel"},
        {{QStringLiteral("--outlines"), dir.path(), image, dir.filePath(QStringLiteral("sub/a.tif"))},
         "--outlines: two images would both write a-outlines.png; analyse them in separate runs or into separate "
         "folders"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.message);
        const Output o = run(c.arguments);
        EXPECT_EQ(o.status, 2);
        EXPECT_EQ(o.err.substr(0, o.err.find('\n')), "tessarine-cli: " + c.message);
    }
    EXPECT_FALSE(QFileInfo::exists(missing));
}

} // namespace
} // namespace tess::cli
