/*
 * These tests call run() with a list of command-line arguments and check the Output it returns:
 * the exit status, the records on stdout and the messages on stderr. The fixture paints small
 * pictures whose object sizes are known, so the expected counts, means and bounds can be worked
 * out by hand. Some tests compare the text character by character, which pins column order and
 * number formatting; others parse JSON lines through jsonRecords() and look at single keys. The
 * tests for jobs, channels and paired files build their expectation from a simpler run instead.
 * Throughout, status 0 covers runs with warnings, 1 means at least one file failed, and 2 means
 * the command line was refused.
 */
#include "CommandLineRun.h"

#include "cli/BatchCommand.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <sys/stat.h>

namespace tess::cli {
namespace {

// Reads one JSON object per line. A line that does not parse still adds an empty object, because
// fromJson() then gives a null document, so the size of the result is the number of lines printed
// and a stray line shows up in the size checks.
std::vector<QJsonObject> jsonRecords(const std::string &text)
{
    std::vector<QJsonObject> records;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        records.push_back(QJsonDocument::fromJson(QByteArray::fromStdString(line)).object());
    return records;
}

// GoogleTest builds a new fixture object for each test, so each test has its own temporary
// directory. It is removed with its contents when the fixture is destroyed, and file names such as
// cells.png can be reused between tests.
class BatchCommandTest : public testing::Test {
protected:
    QTemporaryDir dir;

    // QImage picks the file format from the extension in the name. The check is an EXPECT because
    // an ASSERT returns from the function without a value and so compiles only in functions that
    // return void; after a failed save the test goes on with the path.
    QString save(const QImage &image, const QString &name)
    {
        const QString path = dir.filePath(name);
        EXPECT_TRUE(image.save(path));
        return path;
    }

    // 40 x 30, black, with red objects of 1, 4, 9, 4, 24 and 4 pixels in scan order of their first pixel.
    QString cells(const QString &name = QStringLiteral("cells.png"), QColor colour = QColor(200, 0, 0))
    {
        // RGB32 keeps the exact colour values, and PNG stores them without loss, so the thresholds
        // in the tests can be set one step above or below a known value.
        QImage image(40, 30, QImage::Format_RGB32);
        image.fill(Qt::black);
        QPainter painter(&image);
        // The rectangles do not touch each other, so each one stays an object of its own. Their
        // areas add up to 1 + 4 + 9 + 4 + 24 + 4 = 46, the detected count that many expectations
        // rest on; changing one rectangle changes the means, effective counts and intervals
        // written out below.
        for (const QRect &r : {QRect(1, 1, 1, 1), QRect(5, 1, 2, 2), QRect(10, 1, 3, 3), QRect(2, 10, 2, 2),
                               QRect(20, 10, 6, 4), QRect(30, 20, 2, 2)})
            painter.fillRect(r, colour);
        return save(image, name);
    }

    // The picture is black but for two neighbouring red pixels, which form one object of 2 pixels.
    // That is just enough to lie strictly above the default lower bound of 1, so a default run has
    // something to count and prints no warning.
    QString blank(int width, int height, const QString &name)
    {
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(Qt::black);
        image.setPixel(0, 0, qRgb(200, 0, 0));
        image.setPixel(1, 0, qRgb(200, 0, 0));
        return save(image, name);
    }
};

TEST_F(BatchCommandTest, DefaultCsvRecord)
{
    const QString file = cells();
    // The expected figures follow from the six objects. The 1-pixel object is not strictly above
    // the lower bound 1, which leaves 5 cells with 45 pixels and a mean of 9. The effective count
    // divides all 46 detected pixels by that mean: 46 / 9 = 5.111. The interval is 45 / (9 + 7.59)
    // = 2.712 to 46 / (9 - 7.59) = 32.648.
    const Output o = run({file});
    EXPECT_EQ(o.status, 0);
    // An empty stderr also shows that a picture with a count draws no warning.
    EXPECT_EQ(o.err, "");
    // Sizes 4, 9, 4, 24 and 4: SD 8.66, the mean's half-width 1.96 * 8.66 / sqrt(5) = 7.59; the lower
    // bound leaves out the object of 1 pixel below the range. Two objects of more than 4 pixels are too
    // few for the size model.
    EXPECT_EQ(o.out, "file,width,height,channel,detected,label_count,min_cell_size,max_cell_size,cells,mean_cell_size,"
                     "effective_cells,mean_text,effective_text,table_text,effective_low,effective_high,"
                     "single_cell_mean,single_cell_mean_se,clump_pixel_share,slice,frame,channel_map,pixel_size_um,"
                     "mean_cell_size_um2,density_per_mm2\n" +
                         file.toStdString() +
                         ",40,30,red,46,6,1,1199,5,9,5.111111111111111,9,5.11111111111111,5.111,2.7123061629237606,"
                         "32.6483649253106,,,,,,,,,\n");
}

// The committed samples, with everything at its default.
TEST_F(BatchCommandTest, DefaultRecordsOfTheSamples)
{
    // TESSARINE_SAMPLES has to expand to a string literal at compile time, since QStringLiteral
    // accepts nothing else.
    const QString samples = QStringLiteral(TESSARINE_SAMPLES);
    const Output o = run({samples + QStringLiteral("/biofilm-a.png"), samples + QStringLiteral("/biofilm-b.png")});
    EXPECT_EQ(o.status, 0);
    std::istringstream lines(o.out);
    std::string header, a, b;
    std::getline(lines, header);
    std::getline(lines, a);
    std::getline(lines, b);
    // The columns as they always were; after them the interval holds the count.
    const auto expect = [](const std::string &line, const std::string &columns, double count) {
        // The file field depends on where the samples lie, so it is cut off at the first comma and
        // only the rest is compared. This relies on a samples path without a comma.
        const std::string rest = line.substr(line.find(',') + 1);
        // The comma after the columns is part of the comparison. Without it a longer last field,
        // say 58.0001 where 58.000 is expected, would pass as a prefix.
        EXPECT_EQ(rest.substr(0, columns.size() + 1), columns + ",");
        // Skipping the columns and their comma leaves the stream at effective_low, so the next two
        // fields are the ends of the interval.
        std::istringstream fields(rest.substr(columns.size() + 1));
        std::string low, high;
        std::getline(fields, low, ',');
        std::getline(fields, high, ',');
        // stod throws on an empty field, so a record without an interval fails here as well.
        EXPECT_LT(std::stod(low), count);
        EXPECT_GT(std::stod(high), count);
    };
    // In both samples the mean times the cells gives back the detected pixels: 58 * 23.862 = 1384
    // and 90 * 23.078 = 2077. The effective count therefore equals the cell count, although
    // label_count is higher (130 and 187).
    expect(a, "320,240,red,1384,130,1,76755,58,23.862068965517242,58,23.8620689655172,58,58.000", 58);
    expect(b, "320,240,red,2077,187,1,76755,90,23.07777777777778,90,23.0777777777778,90,90.000", 90);
}

TEST_F(BatchCommandTest, JsonRecordWithSizes)
{
    const QString file = cells();
    const Output o = run({QStringLiteral("--json"), QStringLiteral("--sizes"), file});
    EXPECT_EQ(o.status, 0);
    // The raw text is compared rather than a parsed object, because QJsonObject does not keep the
    // order in which keys were written. Fields that are empty in the CSV record appear here as
    // null, and accepted_sizes keeps the scan order of the objects.
    EXPECT_EQ(o.out, "{\"file\":\"" + file.toStdString() +
                         "\",\"width\":40,\"height\":30,\"channel\":\"red\",\"detected\":46,\"label_count\":6,"
                         "\"min_cell_size\":1,\"max_cell_size\":1199,\"cells\":5,\"mean_cell_size\":9,"
                         "\"effective_cells\":5.111111111111111,\"mean_text\":\"9\",\"effective_text\":"
                         "\"5.11111111111111\",\"table_text\":\"5.111\",\"effective_low\":2.7123061629237606,"
                         "\"effective_high\":32.6483649253106,\"single_cell_mean\":null,\"single_cell_mean_se\":null,"
                         "\"clump_pixel_share\":null,\"slice\":null,\"frame\":null,\"channel_map\":null,"
                         "\"pixel_size_um\":null,\"mean_cell_size_um2\":null,\"density_per_mm2\":null,"
                         "\"accepted_sizes\":[4,9,4,24,4]}\n");
}

TEST_F(BatchCommandTest, CsvWithSizes)
{
    const QString file = cells();
    // Position 2304 stands for 10 pixels, so the object of 24 drops out. The accepted sizes 4, 9,
    // 4 and 4 have a mean of 21 / 4 = 5.25, and 46 / 5.25 gives the 8.762 looked for below.
    const Output o = run({QStringLiteral("--sizes"), QStringLiteral("--max-pos"), QStringLiteral("2304"), file});
    EXPECT_EQ(o.status, 0);
    // The newline at the end of the pattern pins accepted_sizes as the last column.
    EXPECT_NE(o.out.find(",table_text,effective_low,effective_high,single_cell_mean,single_cell_mean_se,"
                         "clump_pixel_share,slice,frame,channel_map,pixel_size_um,mean_cell_size_um2,"
                         "density_per_mm2,accepted_sizes\n"),
              std::string::npos);
    EXPECT_NE(o.out.find(",8.762,"), std::string::npos) << o.out;
    // The sizes are joined by spaces, so the list stays a single CSV field. The ten commas before
    // it are the end of effective_high and the nine empty columns that follow.
    EXPECT_NE(o.out.find(",,,,,,,,,,4 9 4 4\n"), std::string::npos) << o.out;
}

// --provenance adds the settings and the objects outside the range after the usual keys, which stay.
TEST_F(BatchCommandTest, ProvenanceAddsSettingsAndObjectsOutsideTheRange)
{
    const QString file = cells();
    // The path field holds the absolute path, while the file field repeats the argument as it was
    // given.
    const std::string path = QFileInfo(file).absoluteFilePath().toStdString();
    // The interval can be checked by hand. The sizes 4, 9, 4 and 4 have SD 2.5, so the half-width
    // is 1.96 * 2.5 / sqrt(4) = 2.45. The upper end is 46 / (5.25 - 2.45) = 16.43. The lower end
    // is 45 / (5.25 + 2.45) = 5.84, again without the 1-pixel object. The 24 clump_pixels are
    // those of the one object above the range.
    const Output json = run({QStringLiteral("--json"), QStringLiteral("--provenance"), QStringLiteral("--max-pos"),
                             QStringLiteral("2304"), file});
    EXPECT_EQ(json.status, 0);
    // Range 1..10 pixels: the objects of 4, 9, 4 and 4 count, 1 lies below and 24 above.
    EXPECT_EQ(json.out, "{\"file\":\"" + file.toStdString() +
                            "\",\"width\":40,\"height\":30,\"channel\":\"red\",\"detected\":46,\"label_count\":6,"
                            "\"min_cell_size\":1,\"max_cell_size\":10,\"cells\":4,\"mean_cell_size\":5.25,"
                            "\"effective_cells\":8.761904761904763,\"mean_text\":\"5.25\",\"effective_text\":"
                            "\"8.76190476190476\",\"table_text\":\"8.762\",\"path\":\"" +
                            path +
                            "\",\"mode\":\"diff\",\"threshold\":30,\"passes\":5,\"min_pos\":0,\"max_pos\":2304,"
                            "\"fixed_mean\":null,\"objects_below\":1,\"objects_above\":1,\"clump_pixels\":24,"
                            "\"effective_low\":5.8441558441558445,\"effective_high\":16.428571428571427,"
                            "\"single_cell_mean\":null,\"single_cell_mean_se\":null,\"clump_pixel_share\":null,"
                            "\"slice\":null,\"frame\":null,\"channel_map\":null,\"pixel_size_um\":null,"
                            "\"mean_cell_size_um2\":null,\"density_per_mm2\":null}\n");

    // Each setting given here differs from its default (diff, 30, 5 and 0, no fixed mean), so a
    // column that printed a default or its neighbour's value would break the match on the record
    // below.
    const Output csv = run({QStringLiteral("--provenance"), QStringLiteral("--sizes"), QStringLiteral("--fixed-mean"),
                            QStringLiteral("7.5"), QStringLiteral("--mode"), QStringLiteral("sum"),
                            QStringLiteral("--passes"), QStringLiteral("9"), QStringLiteral("--threshold"),
                            QStringLiteral("40"), QStringLiteral("--min-pos"), QStringLiteral("694"), file});
    EXPECT_EQ(csv.status, 0);
    std::istringstream lines(csv.out);
    std::string header, record;
    std::getline(lines, header);
    std::getline(lines, record);
    // The provenance columns stand between table_text and effective_low, not at the end, and
    // accepted_sizes stays last when both options are given. Anything that reads the columns by
    // number depends on this order.
    EXPECT_EQ(header, "file,width,height,channel,detected,label_count,min_cell_size,max_cell_size,cells,mean_cell_size,"
                      "effective_cells,mean_text,effective_text,table_text,path,mode,threshold,passes,min_pos,max_pos,"
                      "fixed_mean,objects_below,objects_above,clump_pixels,effective_low,effective_high,"
                      "single_cell_mean,single_cell_mean_se,clump_pixel_share,slice,frame,channel_map,pixel_size_um,"
                      "mean_cell_size_um2,density_per_mm2,accepted_sizes");
    // The fixed-size mode counts nothing (cells stays empty); the range 2..1199, with the upper slider
    // fitted to the image, still tells which objects lie outside it.
    EXPECT_NE(record.find(",1199,,7.5,"), std::string::npos) << record;
    // No --max-pos was given, so 7093 is the position the upper slider was fitted to for 1199
    // pixels. The 1, 0, 0 that follow are objects_below, objects_above and clump_pixels: only the
    // 1-pixel object lies outside 2 to 1199.
    EXPECT_NE(record.find("," + path + ",sum,40,9,694,7093,7.5,1,0,0,"), std::string::npos) << record;
}

TEST_F(BatchCommandTest, EveryAnalysisOption)
{
    const QString red = cells();
    // The green value of 150 is what the threshold cases turn on: in single mode 149 detects all
    // 46 pixels and 150 none, so a pixel must be strictly above the threshold.
    const QString green = cells(QStringLiteral("green.png"), QColor(0, 150, 0));
    // The two arms of the U touch only through the row below them. After one pass the pixel at (2,
    // 0) is still an object of its own; it is too small for the range, so only the 4 is accepted.
    // With three passes the parts have merged into one object of 5.
    QImage u(10, 10, QImage::Format_RGB32); // a U that the first pass splits into 4 + 1 pixels
    u.fill(Qt::black);
    for (const QPoint p : {QPoint(0, 0), QPoint(2, 0), QPoint(0, 1), QPoint(1, 1), QPoint(2, 1)})
        u.setPixel(p, qRgb(200, 0, 0));
    const QString cup = save(u, QStringLiteral("u.png"));

    // The sum cases bracket the value that mode computes for (200, 0, 0): it is above 59 but not
    // above 60. The fixed-mean cases divide the 46 pixels by the given mean: 46 / 2.5 = 18.400 and
    // 46 / -4 = -11.500. A mean of 0 gives no count, and neither does 1e-320, because 46 / 1e-320
    // overflows a double and JSON has no infinity.
    const struct {
        QStringList arguments;
        const char *key;
        // Being a QJsonValue, the expectation can be a number, a string, an array or null, so one
        // table serves keys of different types.
        QJsonValue expected;
    } cases[] = {
        {{QStringLiteral("--channel"), QStringLiteral("green"), QStringLiteral("--mode"), QStringLiteral("single"),
          QStringLiteral("--threshold"), QStringLiteral("149"), green},
         "detected",
         46},
        {{QStringLiteral("--channel"), QStringLiteral("green"), QStringLiteral("--mode"), QStringLiteral("single"),
          QStringLiteral("--threshold"), QStringLiteral("150"), green},
         "detected",
         0},
        {{QStringLiteral("--channel"), QStringLiteral("blue"), QStringLiteral("--mode"), QStringLiteral("sum"),
          QStringLiteral("--threshold"), QStringLiteral("59"), red},
         "channel",
         QStringLiteral("blue")},
        {{QStringLiteral("--mode"), QStringLiteral("sum"), QStringLiteral("--threshold"), QStringLiteral("59"), red},
         "detected",
         46},
        {{QStringLiteral("--mode"), QStringLiteral("sum"), QStringLiteral("--threshold"), QStringLiteral("60"), red},
         "detected",
         0},
        {{QStringLiteral("--passes"), QStringLiteral("1"), cup}, "accepted_sizes", QJsonArray{4}},
        {{QStringLiteral("--passes"), QStringLiteral("3"), cup}, "accepted_sizes", QJsonArray{5}},
        {{QStringLiteral("--min-pos"), QStringLiteral("2304"), red}, "accepted_sizes", QJsonArray{24}},
        {{QStringLiteral("--min-pos"), QStringLiteral("2304"), red}, "min_cell_size", 10},
        {{QStringLiteral("--max-pos"), QStringLiteral("2304"), red}, "accepted_sizes", QJsonArray{4, 9, 4, 4}},
        {{QStringLiteral("--fixed-mean"), QStringLiteral("2.5"), red}, "cells", QJsonValue::Null},
        {{QStringLiteral("--fixed-mean"), QStringLiteral("2.5"), red}, "mean_cell_size", 2.5},
        {{QStringLiteral("--fixed-mean"), QStringLiteral("2.5"), red}, "table_text", QStringLiteral("18.400")},
        {{QStringLiteral("--fixed-mean"), QStringLiteral("2.5"), red}, "mean_text", QStringLiteral("2.5")},
        {{QStringLiteral("--fixed-mean"), QStringLiteral("0"), red}, "effective_cells", QJsonValue::Null},
        {{QStringLiteral("--fixed-mean"), QStringLiteral("0"), red}, "effective_text", QString()},
        {{QStringLiteral("--fixed-mean"), QStringLiteral("-4"), red}, "table_text", QStringLiteral("-11.500")},
        {{QStringLiteral("--fixed-mean"), QStringLiteral("1e-320"), red}, "effective_cells", QJsonValue::Null},
    };
    // The arguments of a case end with its picture, so the shared options go in front of them.
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.arguments.join(QLatin1Char(' ')).toStdString() << " -> " << c.key);
        const Output o = run(QStringList{QStringLiteral("--json"), QStringLiteral("--sizes")} + c.arguments);
        ASSERT_EQ(o.status, 0) << o.err;
        const std::vector<QJsonObject> records = jsonRecords(o.out);
        // An ASSERT is needed here, since the next line reads records[0] and would run past the
        // end of an empty vector.
        ASSERT_EQ(records.size(), 1u);
        // A key that is absent yields an undefined value, which is not equal to null. The null
        // cases thus also check that the key is written.
        EXPECT_EQ(records[0].value(QLatin1String(c.key)), c.expected);
    }
}

// Sizes in pixels stand for slider positions; a cell is accepted strictly between the two sizes.
TEST_F(BatchCommandTest, SizesInPixels)
{
    const QString red = cells(); // objects of 1, 4, 9, 4, 24 and 4 pixels
    // The cases sit on the edges of the strict comparison. With --min-size 4 the three objects of
    // 4 pixels are out and 9 and 24 remain; with --max-size 9 the object of 9 is out and the three
    // of 4 remain. With --max-size 1 the range runs from 1 to 1 and can hold nothing, yet the run
    // still succeeds with status 0.
    const struct {
        QStringList arguments;
        QJsonArray accepted;
        int minSize, maxSize;
    } cases[] = {
        {{QStringLiteral("--min-size"), QStringLiteral("4")}, {9, 24}, 4, 1199},
        {{QStringLiteral("--min-size"), QStringLiteral("10")}, {24}, 10, 1199},
        {{QStringLiteral("--max-size"), QStringLiteral("9")}, {4, 4, 4}, 1, 9},
        {{QStringLiteral("--max-size"), QStringLiteral("24")}, {4, 9, 4, 4}, 1, 24},
        {{QStringLiteral("--max-size"), QStringLiteral("73")}, {4, 9, 4, 24, 4}, 1, 73},
        {{QStringLiteral("--min-size"), QStringLiteral("4"), QStringLiteral("--max-size"), QStringLiteral("24")},
         {9},
         4,
         24},
        {{QStringLiteral("--min-size"), QStringLiteral("1")}, {4, 9, 4, 24, 4}, 1, 1199},
        {{QStringLiteral("--max-size"), QStringLiteral("1")}, {}, 1, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.arguments.join(QLatin1Char(' ')).toStdString());
        const Output o =
            run(QStringList{QStringLiteral("--json"), QStringLiteral("--sizes")} + c.arguments + QStringList{red});
        ASSERT_EQ(o.status, 0) << o.err;
        const std::vector<QJsonObject> records = jsonRecords(o.out);
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(records[0].value(QLatin1String("accepted_sizes")).toArray(), c.accepted);
        // The bounds must be reported as the sizes asked for, so the conversion from pixels to a
        // slider position and back may not shift them by a pixel.
        EXPECT_EQ(records[0].value(QLatin1String("min_cell_size")).toInt(), c.minSize);
        EXPECT_EQ(records[0].value(QLatin1String("max_cell_size")).toInt(), c.maxSize);
    }
    // The same bounds as the positions they stand for.
    const Output bySize = run({QStringLiteral("--max-size"), QStringLiteral("73"), red});
    const Output byPosition = run({QStringLiteral("--max-pos"), QStringLiteral("4305"), red});
    EXPECT_EQ(bySize.out, byPosition.out);
}

TEST_F(BatchCommandTest, FailingFileIsReportedAndTheOthersGoOn)
{
    const QString first = cells(QStringLiteral("a.png"));
    // This file is never created, yet the message expected is the one about its extension and not
    // about a missing file: the name alone is enough to refuse it.
    const QString raw = dir.filePath(QStringLiteral("b.raw"));
    const QString third = cells(QStringLiteral("c.png"));
    const Output o = run({QStringLiteral("--json"), first, raw, third});
    // One failed file turns the status of the whole run to 1, even though the records of the other
    // files are printed.
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.err, "tessarine-cli: " + raw.toStdString() + ": Unknown picture file extension (.raw)\n");
    const std::vector<QJsonObject> records = jsonRecords(o.out);
    // A failed file leaves no record at all, not an empty one, so a reader has to match records to
    // files by the file field and not by position.
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].value(QLatin1String("file")).toString(), first);
    EXPECT_EQ(records[1].value(QLatin1String("file")).toString(), third);
    EXPECT_EQ(records[1].value(QLatin1String("table_text")).toString(), QStringLiteral("5.111"));
}

TEST_F(BatchCommandTest, SizeScaleCarriesOverAsInADrop)
{
    const QString large = blank(100, 100, QStringLiteral("large.png"));
    const QString small = blank(10, 10, QStringLiteral("small.png"));
    // Returns the lower and upper bound of each record for the order large, small, large. The
    // third picture is the telling one: it shows whether the small picture before it has left its
    // mark on the scale.
    const auto bounds = [&](const QStringList &options) {
        const Output o = run(QStringList{QStringLiteral("--json")} + options + QStringList{large, small, large});
        std::vector<std::pair<int, int>> result;
        for (const QJsonObject &r : jsonRecords(o.out))
            result.emplace_back(r.value(QLatin1String("min_cell_size")).toInt(),
                                r.value(QLatin1String("max_cell_size")).toInt());
        return result;
    };
    // an upper slider at its right end follows every image
    EXPECT_EQ(bounds({}), (std::vector<std::pair<int, int>>{{1, 9990}, {1, 99}, {1, 9990}}));
    // pulled back, it keeps its position whatever the image
    EXPECT_EQ(bounds({QStringLiteral("--max-pos"), QStringLiteral("4607")}),
              (std::vector<std::pair<int, int>>{{1, 99}, {1, 99}, {1, 99}}));
    // The lower slider keeps its position, here 2 pixels, while the upper one, still at its right
    // end, goes on being fitted to each picture.
    EXPECT_EQ(bounds({QStringLiteral("--min-pos"), QStringLiteral("694")}),
              (std::vector<std::pair<int, int>>{{2, 9990}, {2, 99}, {2, 9990}}));
}

// Several jobs print exactly what one job prints: records in the order of the files, error lines in
// order too, and the size scale carried from file to file as in a sequential run. The mixed batch has
// images of three sizes, files refused before decoding, and a PNG whose header tells a size but whose
// data cannot be decoded, so the sliders it leaves differ from what its header foretold.
TEST_F(BatchCommandTest, JobsPrintWhatOneJobPrints)
{
    const QString samples = QStringLiteral(TESSARINE_SAMPLES);
    const QStringList sampleFiles = {samples + QStringLiteral("/biofilm-a.png"),
                                     samples + QStringLiteral("/biofilm-b.png"),
                                     samples + QStringLiteral("/biofilm-c.png")};
    const QString large = blank(100, 100, QStringLiteral("large.png"));
    const QString small = blank(10, 10, QStringLiteral("small.png"));
    const QString broken = dir.filePath(QStringLiteral("broken.png"));
    {
        // The first 60 bytes hold the PNG signature (8 bytes) and the whole header chunk (25
        // bytes) but not the rest of the file. A reader thus learns the size 300 x 200 and fails
        // on the pixels. The enclosing block matters too: leaving it closes the files, so the
        // bytes are on disk before the command runs.
        QFile whole(blank(300, 200, QStringLiteral("whole.png")));
        ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
        QFile cut(broken);
        ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
        cut.write(whole.read(60));
    }
    // Seven of the eleven entries can be read. The four others are the missing file, the .raw file
    // and the broken PNG twice, and each is followed by a good picture, whose bounds show whether
    // the scale survived the failure.
    const QStringList mixed = {small,   dir.filePath(QStringLiteral("missing.png")), large, broken, small,
                               cells(), dir.filePath(QStringLiteral("x.raw")),       large, small,  broken,
                               large};
    // The sets cover both output formats and both states of the upper slider: following the
    // picture, and pulled back to a fixed position.
    const QStringList optionSets[] = {
        {},
        {QStringLiteral("--json"), QStringLiteral("--sizes")},
        {QStringLiteral("--max-pos"), QStringLiteral("4607")},
        {QStringLiteral("--min-pos"), QStringLiteral("694"), QStringLiteral("--passes"), QStringLiteral("9")}};
    for (const QStringList &files : {sampleFiles, mixed})
        for (const QStringList &options : optionSets) {
            // The run with one job is the reference. It is repeated for each set of options and
            // files, so no expected text has to be kept up to date here.
            const Output one = run(QStringList{QStringLiteral("--jobs"), QStringLiteral("1")} + options + files);
            // 16 jobs are more than there are files in either batch, which covers workers that
            // find nothing to do.
            for (const char *jobs : {"2", "3", "16"}) {
                SCOPED_TRACE(testing::Message() << options.join(QLatin1Char(' ')).toStdString() << " --jobs " << jobs
                                                << " on " << files.size() << " files");
                const Output many = run(QStringList{QStringLiteral("--jobs"), QLatin1String(jobs)} + options + files);
                EXPECT_EQ(many.status, one.status);
                EXPECT_EQ(many.out, one.out);
                EXPECT_EQ(many.err, one.err);
            }
        }
    // the mixed batch does fail where it should, and carries the scale past the failures
    const Output o = run(QStringList{QStringLiteral("--json")} + mixed);
    EXPECT_EQ(o.status, 1);
    std::vector<int> upper;
    for (const QJsonObject &r : jsonRecords(o.out))
        upper.push_back(r.value(QLatin1String("max_cell_size")).toInt());
    // These are the bounds of small, large, small, cells, large, small and large. Had the 300 x
    // 200 of the broken header stuck, the pictures after it would show another value than their
    // own 99 or 9990.
    EXPECT_EQ(upper, (std::vector<int>{99, 9990, 99, 1199, 9990, 99, 9990}));
    // Four lines in all means one for each failure and no warnings for the good pictures.
    EXPECT_EQ(std::count(o.err.begin(), o.err.end(), '\n'), 4);
}

// A grey picture in the colour-difference mode can count nothing: the warning names the mode that can.
TEST_F(BatchCommandTest, GreyPictureInTheDifferenceModeIsWarnedOf)
{
    // A grey pixel has equal red, green and blue, so each colour difference is 0 and can never
    // pass the threshold. In single mode the value 200 itself is compared with the default of 30,
    // and all 64 pixels are detected.
    QImage grey(8, 8, QImage::Format_Grayscale8);
    grey.fill(200);
    const QString file = save(grey, QStringLiteral("grey.png"));
    // Two warnings are expected in this order: first the advice about the mode, then the plain
    // statement that there is no count. Neither is an error, so the status stays 0.
    const Output diff = run({file});
    EXPECT_EQ(diff.status, 0);
    EXPECT_EQ(diff.err,
              "tessarine-cli: warning: \"" + file.toStdString() +
                  "\" is a grey picture: the colour-difference mode \"R-G,G-R > T\" detects nothing in it. "
                  "Choose the mode \"R,G,B > T\" (batch command: --mode single) to detect its bright cells.\n"
                  "tessarine-cli: warning: " +
                  file.toStdString() +
                  ": no object lies between 1 and 63 pixels (no object was detected), so there is no effective "
                  "count\n");
    // The whole picture is one object, too large for the range of so small a picture.
    const Output single = run({QStringLiteral("--mode"), QStringLiteral("single"), file});
    EXPECT_EQ(single.status, 0);
    EXPECT_EQ(single.err, "tessarine-cli: warning: " + file.toStdString() +
                              ": no object lies between 1 and 63 pixels (the one object is 63 pixels or larger), so "
                              "there is no effective count\n");
}

// A picture that the range leaves without a count keeps its record, with an empty effective count,
// and a warning names the file and why, as the window's notice does; the batch still succeeds.
TEST_F(BatchCommandTest, PictureWithoutACountIsWarnedOf)
{
    const QString file = cells();
    // The numbers in the messages use the same strict bounds as the counting. For the range 5 to 9
    // the objects of 1, 4, 4 and 4 pixels are 5 or smaller, and those of 9 and 24 are 9 or larger,
    // which gives 4 and 2. The object of exactly 9 counts as too large.
    const struct {
        QStringList options;
        const char *why;
    } cases[] = {
        {{QStringLiteral("--min-size"), QStringLiteral("30")},
         "no object lies between 30 and 1199 pixels (all 6 objects are 30 pixels or smaller), so there is no "
         "effective count"},
        {{QStringLiteral("--min-size"), QStringLiteral("5"), QStringLiteral("--max-size"), QStringLiteral("9")},
         "no object lies between 5 and 9 pixels (4 object(s) are 5 pixels or smaller, 2 are 9 pixels or larger), so "
         "there is no effective count"},
        {{QStringLiteral("--fixed-mean"), QStringLiteral("0")},
         "the mean cell size is 0, so there is no effective count"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.why);
        const Output o = run(c.options + QStringList{QStringLiteral("--json"), file});
        EXPECT_EQ(o.status, 0);
        // The full text of stderr is compared, so a second warning for the same file would fail
        // the test.
        EXPECT_EQ(o.err, "tessarine-cli: warning: " + file.toStdString() + ": " + c.why + "\n");
        const std::vector<QJsonObject> records = jsonRecords(o.out);
        ASSERT_EQ(records.size(), 1u);
        // isNull() is false for a key that is absent, so the key has to be there even without a
        // count.
        EXPECT_TRUE(records[0].value(QLatin1String("effective_cells")).isNull());
        EXPECT_EQ(records[0].value(QLatin1String("table_text")).toString(), QString());
    }
}

// A 1 x 1 CMYK TIFF (left to Qt's reader) with a tag libtiff does not know, which it warns of.
QByteArray cmykTiffWithUnknownTag()
{
    // The length is passed explicitly because the text contains a zero byte, at which a plain C
    // string would end.
    QByteArray b("II*\0", 4);
    // Appends the lowest bytes of a number, least significant first, as the II byte order demands.
    // For example, put(258, 2) appends 2 and then 1, since 258 = 1 * 256 + 2.
    const auto put = [&b](uint32_t value, int bytes) {
        for (int k = 0; k < bytes; ++k)
            b.append(char(uint8_t(value >> (8 * k))));
    };
    // The directory starts at byte 8, right after the 4 bytes above and this 4-byte offset.
    put(8, 4);
    // Each row is a tag, a type and a value, and TIFF wants the rows in ascending order of tag.
    // The value 122 is where the pixel bytes begin: 8 bytes of header, 2 for the number of
    // entries, 9 * 12 for the entries and 4 for the closing offset. Adding or removing a row moves
    // it by 12.
    const uint32_t entries[][3] = {{256, 3, 1}, {257, 3, 1}, {258, 3, 8}, {262, 3, 5},  {273, 4, 122},
                                   {277, 3, 4}, {278, 3, 1}, {279, 4, 4}, {65000, 3, 0}};
    // This number must equal the rows in the table, or a reader would take the bytes that follow
    // for something else.
    put(9, 2);
    for (const auto &e : entries) {
        put(e[0], 2);
        put(e[1], 2);
        put(1, 4);
        put(e[2], 4);
    }
    // An offset of zero says that no further directory follows. The four pixel bytes come straight
    // after it.
    put(0, 4);
    return b.append(QByteArray::fromHex("10203040"));
}

// What the decoders' libraries say names the file and comes out in its place, whatever the jobs; an
// empty file and a file named .png that is not one are told so in those words.
TEST_F(BatchCommandTest, LibraryMessagesNameTheFileInOrder)
{
    // The file object is local to the lambda, so it is closed and its bytes are written out before
    // the path is returned and the command reads it.
    const auto write = [&](const char *name, const QByteArray &bytes) {
        const QString path = dir.filePath(QLatin1String(name));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    };
    const QString cmyk = write("cmyk.tif", cmykTiffWithUnknownTag());
    const QString empty = write("empty.tif", {});
    const QString text = write("text.png", "not a picture at all");
    // The CMYK picture stands at both ends, so its library message has to appear before and after
    // those of the two bad files. A message printed as soon as a worker meets it could land in
    // another place.
    const QStringList files{cmyk, empty, text, cmyk};
    const Output one = run(QStringList{QStringLiteral("--jobs"), QStringLiteral("1")} + files);
    EXPECT_EQ(one.status, 1);
    EXPECT_EQ(one.err.find("foo"), std::string::npos) << one.err;
    // 65000 is the tag in the last row of the table above. The path directly in front of the
    // message ties the library's words to the file they are about.
    EXPECT_NE(one.err.find(cmyk.toStdString() + ": Unknown field with tag 65000"), std::string::npos) << one.err;
    EXPECT_NE(one.err.find("tessarine-cli: " + empty.toStdString() + ": The file \"" + empty.toStdString() +
                           "\" is empty: it holds no picture.\n"),
              std::string::npos);
    EXPECT_NE(
        one.err.find("tessarine-cli: " + text.toStdString() + ": Not a PNG file: \"" + text.toStdString() + "\"\n"),
        std::string::npos);
    // The checks above need only find their text somewhere; the order is held by comparing the
    // complete stderr with that of one job.
    for (const char *jobs : {"2", "4"}) {
        SCOPED_TRACE(jobs);
        const Output many = run(QStringList{QStringLiteral("--jobs"), QLatin1String(jobs)} + files);
        EXPECT_EQ(many.err, one.err);
        EXPECT_EQ(many.out, one.out);
    }
}

// A named pipe among the files neither hangs the batch nor holds back the records before it.
TEST_F(BatchCommandTest, NamedPipeIsRefusedWhateverTheJobs)
{
    // The name ends in .png so that the extension does not give the pipe away. Opening a pipe for
    // reading normally waits until something opens it for writing, which nothing does here, so the
    // command has to look at the kind of file before it opens it.
    const QString fifo = dir.filePath(QStringLiteral("x.png"));
    // mkfifo is a POSIX call, so this test needs a platform that has it. If the pipe could not be
    // made, the rest would test an ordinary missing file, hence the ASSERT.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString file = cells();
    for (const char *jobs : {"1", "2"}) {
        SCOPED_TRACE(jobs);
        const Output o =
            run({QStringLiteral("--json"), QStringLiteral("--jobs"), QLatin1String(jobs), file, fifo, file});
        EXPECT_EQ(o.status, 1);
        // The same picture stands before and after the pipe, so two records show that the batch
        // went past it.
        EXPECT_EQ(jsonRecords(o.out).size(), 2u);
        EXPECT_EQ(o.err, "tessarine-cli: " + fifo.toStdString() + ": Cannot open file \"" + fifo.toStdString() +
                             "\". It is a named pipe, not a regular file; only picture files can be analysed.\n");
    }
}

// The manual page describes exactly the options --help lists: an option added to one must be added to
// the other.
TEST_F(BatchCommandTest, ManualPageAndHelpListTheSameOptions)
{
    // Collects the option names in a text as a sorted list without duplicates, so that two texts
    // can be compared whatever order they name the options in. The caller supplies the dashes as a
    // regular expression, because the two sources write them differently.
    const auto names = [](const QString &text, const QString &dashes) {
        QStringList found;
        // The pattern lets backslashes into the name because the manual page writes a hyphen as a
        // backslash and a dash. They are removed afterwards, so max\-pos in the page and max-pos
        // in the help both become max-pos.
        const QRegularExpression option(dashes + QStringLiteral("([a-z][a-z\\\\-]*)"));
        for (auto it = option.globalMatch(text); it.hasNext();)
            found << it.next().captured(1).remove(QLatin1Char('\\'));
        found.removeDuplicates();
        found.sort();
        return found;
    };
    QFile page(QStringLiteral(TESSARINE_MANUAL_PAGE));
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    const QString manual = QString::fromUtf8(page.readAll());
    // The section runs from its heading to the next one. The second search starts one character
    // later, or it would find the same heading again.
    const qsizetype from = manual.indexOf(QLatin1String(".SH OPTIONS"));
    const QString options = manual.mid(from, manual.indexOf(QLatin1String(".SH "), from + 1) - from);
    // In the page's own options, not those it refers to in the text of another.
    QStringList described;
    for (const QString &line : options.split(QLatin1Char('\n')))
        if (line.startsWith(QLatin1String(".B")))
            described << names(line, QStringLiteral("\\\\-\\\\-"));
    // Each line was made unique and sorted on its own, so the joined list needs both steps once
    // more.
    described.removeDuplicates();
    described.sort();
    const QStringList listed = names(QString::fromStdString(run({QStringLiteral("--help")}).out), QStringLiteral("--"));
    EXPECT_EQ(described, listed);
    // Two empty lists would be equal as well. Asking for one known option shows that the patterns
    // did find something.
    EXPECT_TRUE(listed.contains(QStringLiteral("jobs")));
}

// Several channels give, for each file, the records that one run per channel gives for it, in the
// order the channels are named; a file that cannot be read is one error line for all of them. With
// any number of jobs, and with the sliders carried from file to file as one channel carries them.
TEST_F(BatchCommandTest, SeveralChannelsGiveTheRecordsOfOneRunPerChannel)
{
    const QString samples = QStringLiteral(TESSARINE_SAMPLES);
    QImage two(60, 40, QImage::Format_RGB32); // red and green objects of different sizes
    two.fill(Qt::black);
    {
        QPainter painter(&two);
        for (const QRect &r : {QRect(1, 1, 2, 2), QRect(10, 5, 4, 3), QRect(40, 30, 1, 1)})
            painter.fillRect(r, QColor(220, 10, 0));
        for (const QRect &r : {QRect(20, 1, 3, 3), QRect(5, 20, 6, 6)})
            painter.fillRect(r, QColor(10, 180, 30));
    }
    // Two of the six files cannot be read, missing.png and x.raw. They stand between good
    // pictures, so the test also shows that the sliders are carried past them.
    const QStringList files = {samples + QStringLiteral("/biofilm-a.png"),  save(two, QStringLiteral("two.png")),
                               dir.filePath(QStringLiteral("missing.png")), blank(10, 10, QStringLiteral("small.png")),
                               dir.filePath(QStringLiteral("x.raw")),       samples + QStringLiteral("/biofilm-c.png")};
    // Puts the newline back on each line, so that lines joined in a new order can be compared with
    // the real output byte for byte.
    const auto lines = [](const std::string &text) {
        std::vector<std::string> result;
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);)
            result.push_back(line + "\n");
        return result;
    };
    const QStringList optionSets[] = {
        {},
        {QStringLiteral("--json"), QStringLiteral("--sizes"), QStringLiteral("--provenance")},
        {QStringLiteral("--provenance"), QStringLiteral("--max-pos"), QStringLiteral("3300")},
        {QStringLiteral("--mode"), QStringLiteral("single"), QStringLiteral("--fixed-mean"), QStringLiteral("2.5")}};
    const QStringList channelLists[] = {{QStringLiteral("red"), QStringLiteral("green")},
                                        {QStringLiteral("blue"), QStringLiteral("red"), QStringLiteral("green")}};
    for (const QStringList &options : optionSets)
        for (const QStringList &channels : channelLists) {
            // One entry per channel, each holding the lines that channel's run printed. Line n
            // belongs to the same file in each of them, which is what lets the records be
            // interleaved below.
            std::vector<std::vector<std::string>> single;
            Output first;
            // The warnings of every channel, each naming its channel after the file, as a sorted list.
            std::vector<std::string> warnings;
            for (const QString &channel : channels) {
                const Output o = run(options + QStringList{QStringLiteral("--channel"), channel} + files);
                single.push_back(lines(o.out));
                // The error lines do not depend on the channel, so those of the first run stand
                // for all.
                if (single.size() == 1)
                    first = o;
                // The line is taken by value because it is changed: in a run of several channels a
                // warning names the channel after the file. "FILE: no object lies..." from the red
                // run becomes "FILE: red: no object lies..." in the expected list.
                for (std::string line : lines(o.err))
                    for (const QString &file : files) {
                        const std::string start = "tessarine-cli: warning: " + file.toStdString() + ": ";
                        if (line.starts_with(start))
                            warnings.push_back(line.insert(start.size(), channel.toStdString() + ": "));
                    }
            }
            // The separate runs list their warnings channel by channel, while the combined run
            // goes file by file. Both sides are sorted, so the test compares which warnings appear
            // and not their order.
            std::ranges::sort(warnings);
            // Separates stderr into error lines, which keep their order and are compared as text,
            // and warnings, which are sorted like the list above.
            const auto split = [&](const std::string &err) {
                std::pair<std::string, std::vector<std::string>> errorsAndWarnings;
                for (const std::string &line : lines(err))
                    if (line.find(": warning: ") == std::string::npos)
                        errorsAndWarnings.first += line;
                    else
                        errorsAndWarnings.second.push_back(line);
                std::ranges::sort(errorsAndWarnings.second);
                return errorsAndWarnings;
            };
            // The header (CSV) once, then each file's record of every channel in turn.
            const bool csv = !options.contains(QStringLiteral("--json"));
            // The CSV header is the same for each channel, so that of the first run is used and
            // the others are skipped.
            std::string expected = csv ? single[0][0] : std::string();
            // Line by line, then channel by channel: for files A and B with red and green this
            // gives A red, A green, B red, B green. at() throws if one run printed fewer lines
            // than the first, instead of reading past the end.
            for (size_t line = csv ? 1 : 0; line < single[0].size(); ++line)
                for (const std::vector<std::string> &records : single)
                    expected += records.at(line);
            for (const char *jobs : {"1", "3"}) {
                SCOPED_TRACE(testing::Message() << options.join(QLatin1Char(' ')).toStdString() << " --channel "
                                                << channels.join(QLatin1Char(',')).toStdString() << " --jobs " << jobs);
                const Output several = run(options +
                                           QStringList{QStringLiteral("--channel"), channels.join(QLatin1Char(',')),
                                                       QStringLiteral("--jobs"), QLatin1String(jobs)} +
                                           files);
                EXPECT_EQ(several.status, 1);
                EXPECT_EQ(several.out, expected);
                const auto [errors, severalWarnings] = split(several.err);
                EXPECT_EQ(errors, split(first.err).first);
                // Two unreadable files give two lines, however many channels were asked for.
                EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 2);
                EXPECT_EQ(severalWarnings, warnings);
            }
        }
}

// Channels saved as grey files give, put together, the records of the colour picture they came from;
// only the file field and channel_files tell them apart. Groups that cannot be put together are one
// error line each, and the other files go on.
TEST_F(BatchCommandTest, PairedChannelFilesCountAsTheirColourPicture)
{
    QImage two(60, 40, QImage::Format_RGB32); // red and green objects of different sizes
    two.fill(Qt::black);
    {
        QPainter painter(&two);
        // The last green square lies inside the red 4 x 3 rectangle and is painted over it. There
        // the red value falls to 10 and the green rises to 180, so the pair has to be put together
        // pixel by pixel for the records to match.
        for (const QRect &r : {QRect(1, 1, 2, 2), QRect(10, 5, 4, 3), QRect(40, 30, 1, 1)})
            painter.fillRect(r, QColor(220, 10, 0));
        for (const QRect &r : {QRect(20, 1, 3, 3), QRect(5, 20, 6, 6), QRect(12, 6, 2, 2)})
            painter.fillRect(r, QColor(10, 180, 30));
    }
    const QString whole = save(two, QStringLiteral("two.png"));
    // A pixel is a 32-bit number with red in bits 16 to 23 and green in bits 8 to 15. The shift
    // brings the wanted byte to the bottom and the cast drops the rest: for (220, 10, 0) a shift
    // of 16 gives 220 and a shift of 8 gives 10.
    const auto greyOf = [&](int shift) {
        QImage grey(two.size(), QImage::Format_Grayscale8);
        for (int y = 0; y < two.height(); ++y)
            for (int x = 0; x < two.width(); ++x)
                grey.scanLine(y)[x] = uchar(two.pixel(x, y) >> shift);
        return grey;
    };
    const QString red = save(greyOf(16), QStringLiteral("two_C1.png"));
    const QString green = save(greyOf(8), QStringLiteral("two_C2.png"));
    // The name ends in a channel word but has no partner, so this file has to be treated as an
    // ordinary picture even when pairing is on.
    const QString lone = cells(QStringLiteral("lone-red.png"));
    const QString gapRed = blank(10, 10, QStringLiteral("gap_ch00.png"));
    const QString gapBlue = blank(10, 10, QStringLiteral("gap_ch02.png"));
    const QString sizeRed = blank(10, 10, QStringLiteral("size-red.png"));
    const QString sizeGreen = blank(10, 12, QStringLiteral("size-green.png"));

    const QStringList options = {QStringLiteral("--channel"), QStringLiteral("red,green"),
                                 QStringLiteral("--provenance")};
    const Output colour = run(options + QStringList{whole, lone});
    // The members of the groups are deliberately apart and out of order: green comes before red,
    // and others stand between. A group takes the place of its first file in the list, which gives
    // two, gap, lone, size for both records and messages.
    const Output paired = run(options + QStringList{QStringLiteral("--pair-channels"), green, gapRed, lone, sizeGreen,
                                                    red, gapBlue, sizeRed});
    EXPECT_EQ(paired.status, 1);
    // The colour picture's records with the group's name, its path, and the files at the end.
    const std::string stem = dir.filePath(QStringLiteral("two")).toStdString();
    // The expected text is made from the colour picture's output in three steps: the new column
    // goes into the header, the group's name replaces the picture's path, and each record gets its
    // last field.
    std::string expected = colour.out;
    expected.insert(expected.find('\n'), ",channel_files");
    const std::string wholePath = whole.toStdString();
    // With --provenance the path stands in the file field and again in the path field, so each
    // occurrence is replaced. The loop ends because the replacement is the path without its
    // extension and so cannot contain the text searched for.
    for (size_t at; (at = expected.find(wholePath)) != std::string::npos;)
        expected.replace(at, wholePath.size(), stem);
    std::istringstream lines(expected);
    std::string withFiles;
    std::getline(lines, withFiles);
    withFiles += "\n";
    // Records of the pair list their files in channel order, red first, although green was named
    // first on the command line. The record of a lone file gets an empty field, so the number of
    // columns stays the same.
    for (std::string line; std::getline(lines, line);)
        withFiles += line + (line.starts_with(stem) ? ",red=two_C1.png;green=two_C2.png\n" : ",\n");
    EXPECT_EQ(paired.out, withFiles);
    // The lone file's warnings come in its place among the error lines.
    std::string loneWarnings;
    std::istringstream colourErr(colour.err);
    for (std::string line; std::getline(colourErr, line);)
        if (line.find(lone.toStdString()) != std::string::npos)
            loneWarnings += line + "\n";
    // Each broken group gives one line under the group's name, not one per file, and the message
    // says which file is missing or which sizes clash. Comparing all of stderr also fixes the
    // place of the lone file's warnings between the two.
    EXPECT_EQ(paired.err, "tessarine-cli: " + dir.filePath(QStringLiteral("gap")).toStdString() +
                              ": The channel files of \"" + dir.filePath(QStringLiteral("gap")).toStdString() +
                              "\" have no gap_ch01.png (green) beside gap_ch00.png, gap_ch02.png: a partner is "
                              "missing, so they cannot be put together into one picture. Add the missing file, or "
                              "analyse the files without pairing them.\n" +
                              loneWarnings + "tessarine-cli: " + dir.filePath(QStringLiteral("size")).toStdString() +
                              ": The channel files of \"" + dir.filePath(QStringLiteral("size")).toStdString() +
                              "\" differ in size (size-red.png is 10 x 10 pixels, size-green.png is 10 x 12), so "
                              "they cannot be put together into one picture. Save the channels at one size.\n");
    // In JSON a picture of one file has null.
    const std::vector<QJsonObject> json =
        jsonRecords(run({QStringLiteral("--json"), QStringLiteral("--pair-channels"), red, green, lone}).out);
    ASSERT_EQ(json.size(), 2u);
    EXPECT_EQ(json[0].value(QLatin1String("channel_files")).toString(),
              QStringLiteral("red=two_C1.png;green=two_C2.png"));
    EXPECT_TRUE(json[1].value(QLatin1String("channel_files")).isNull());
}

TEST_F(BatchCommandTest, BadCommandLinesExitWithTwo)
{
    const QString file = cells();
    // Numeric options are tried just outside their limits, such as 256 and -1 for a range of 0 to
    // 255, and with text that is no number. A value of -1 has to be read as the option's value and
    // not as another option. In a channel list one wrong, empty or repeated name spoils the whole
    // list, and the message quotes or names it.
    const struct {
        QStringList arguments;
        const char *message;
    } cases[] = {
        {{QStringLiteral("--threshold"), QStringLiteral("256"), file},
         "--threshold takes a whole number from 0 to 255, not '256'"},
        {{QStringLiteral("--threshold"), QStringLiteral("-1"), file}, "--threshold takes a whole number"},
        {{QStringLiteral("--threshold"), QStringLiteral("x"), file}, "--threshold takes a whole number"},
        {{QStringLiteral("--passes"), QStringLiteral("4"), file}, "--passes takes one of 1, 3, 5, 7, 9, not '4'"},
        {{QStringLiteral("--min-pos"), QStringLiteral("-1"), file}, "--min-pos takes a whole number"},
        {{QStringLiteral("--max-pos"), QStringLiteral("abc"), file}, "--max-pos takes a whole number"},
        {{QStringLiteral("--min-size"), QStringLiteral("0"), file},
         "--min-size takes a whole number of pixels from 1 to 4294967295, not '0'"},
        {{QStringLiteral("--max-size"), QStringLiteral("-3"), file}, "--max-size takes a whole number of pixels"},
        {{QStringLiteral("--max-size"), QStringLiteral("9.5"), file}, "--max-size takes a whole number of pixels"},
        {{QStringLiteral("--min-size"), QStringLiteral("4"), QStringLiteral("--min-pos"), QStringLiteral("5"), file},
         "--min-size and --min-pos cannot be used together"},
        {{QStringLiteral("--max-pos"), QStringLiteral("5"), QStringLiteral("--max-size"), QStringLiteral("4"), file},
         "--max-size and --max-pos cannot be used together"},
        {{QStringLiteral("--fixed-mean"), QStringLiteral("2,5"), file},
         "--fixed-mean takes a number such as 57.5, not '2,5'"},
        {{QStringLiteral("--channel"), QStringLiteral("purple"), file}, "--channel takes one of red, green, blue"},
        {{QStringLiteral("--channel"), QStringLiteral("red,pink"), file},
         "--channel takes one of red, green, blue, not 'pink'"},
        {{QStringLiteral("--channel"), QStringLiteral("red,,green"), file},
         "--channel takes one of red, green, blue, not ''"},
        {{QStringLiteral("--channel"), QStringLiteral("green,red,green"), file},
         "--channel names green more than once"},
        {{QStringLiteral("--mode"), QStringLiteral("max"), file}, "--mode takes one of diff, single, sum"},
        {{QStringLiteral("--jobs"), QStringLiteral("0"), file}, "--jobs takes a whole number from 1 to 256, not '0'"},
        {{QStringLiteral("--bogus"), file}, "Unknown option 'bogus'"},
        {{QStringLiteral("--threshold")}, "Missing value after '--threshold'"},
        {{}, "no image given"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.arguments.join(QLatin1Char(' ')).toStdString());
        const Output o = run(c.arguments);
        EXPECT_EQ(o.status, 2);
        // Nothing may reach stdout, not even the CSV header, although the picture named in most
        // cases is a good one: the arguments are checked before the first record is written.
        EXPECT_EQ(o.out, "");
        // Only a part of the message has to match, so some cases give just its beginning.
        EXPECT_NE(o.err.find(c.message), std::string::npos) << o.err;
        EXPECT_NE(o.err.find("Usage:"), std::string::npos);
    }
}

TEST_F(BatchCommandTest, HelpAndVersion)
{
    const Output help = run({QStringLiteral("--help")});
    EXPECT_EQ(help.status, 0);
    // The defaults in the help text are repeated here, so changing one in the command means
    // changing it in this list as well.
    for (const char *text :
         {"--channel", "(default red)", "(default diff)", "(default 30)", "(default 5)", "(default 0)", "--max-pos",
          "--min-size", "--max-size", "strictly between", "--fixed-mean", "--json", "--sizes"})
        EXPECT_NE(help.out.find(text), std::string::npos) << text;
    const Output version = run({QStringLiteral("--version")});
    EXPECT_EQ(version.status, 0);
    // rfind with position 0 can match only at the very start, so this checks the beginning of the
    // text without tying the test to a version number.
    EXPECT_EQ(version.out.rfind("tessarine-cli ", 0), 0u);
}

} // namespace
} // namespace tess::cli
