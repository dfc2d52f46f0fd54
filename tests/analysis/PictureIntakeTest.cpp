// The intake's pictures: files cut short never give invented pixels, alpha is dropped with the
// colour kept, samples of more than 8 bits are scaled from their declared range, and huge claimed
// sizes are refused before decoding.
#include "analysis/Error.h"
#include "analysis/LoadWorkingImage.h"
#include "support/BufferEquality.h"
#include "support/PictureFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <tiffio.h>

#include <random>
#include <variant>

namespace tess {
namespace {

using test::Alpha;

class PictureIntakeTest : public testing::Test {
protected:
    QTemporaryDir dir;
    AnalysisState state;
    WorkingBitmaps bitmaps;

    QString path(const QString &name) const { return dir.filePath(name); }

    // The image being analysed, or the refusal's message.
    std::variant<std::vector<uint8_t>, QString> load(const QString &file)
    {
        try {
            LoadWorkingImage(state, bitmaps, file);
        } catch (const Error &e) {
            return e.message();
        }
        return std::vector<uint8_t>(bitmaps.RgbBitmap.pixels.begin(), bitmaps.RgbBitmap.pixels.end());
    }

    std::vector<uint8_t> pixels(const QString &file)
    {
        auto result = load(file);
        if (auto *message = std::get_if<QString>(&result))
            ADD_FAILURE() << "refused: " << message->toStdString();
        return std::holds_alternative<QString>(result) ? std::vector<uint8_t>{} : std::get<0>(result);
    }

    QString refusal(const QString &file)
    {
        auto result = load(file);
        return std::holds_alternative<QString>(result) ? std::get<QString>(result) : QStringLiteral("(loaded)");
    }
};

QString endsEarly(const QString &file)
{
    return QStringLiteral("The data of \"%1\" ends early: the file is cut short or damaged, and its picture is "
                          "incomplete.")
        .arg(QDir::toNativeSeparators(file));
}

// Every complete seed picture cut after any number of bytes is refused, or gives exactly the pixels
// of the whole file (where only bytes after the picture were lost): never a pixel the file does not hold.
TEST_F(PictureIntakeTest, FilesCutShortAreRefusedOrCompleteNeverInvented)
{
    const QDir seeds(QStringLiteral(TESSARINE_SEEDS));
    const QStringList names = seeds.entryList(QDir::Files);
    ASSERT_GT(names.size(), 50);
    int tried = 0;
    for (const QString &name : names) {
        if (name.startsWith(QLatin1String("cut")) || name.startsWith(QLatin1String("huge")) ||
            name.startsWith(QLatin1String("first")) || name.startsWith(QLatin1String("half")))
            continue;
        const QByteArray whole = test::fileBytes(seeds.filePath(name));
        const QString copy = path(QStringLiteral("whole.") + QFileInfo(name).suffix());
        test::writeFile(copy, whole);
        auto complete = load(copy);
        if (std::holds_alternative<QString>(complete))
            continue; // a kind that no reader here decodes (32-bit floating-point samples)
        const std::vector<uint8_t> expected = std::get<0>(complete);
        const qsizetype step = std::max<qsizetype>(1, whole.size() / 60);
        for (qsizetype length = 0; length < whole.size(); length += step) {
            SCOPED_TRACE(
                QStringLiteral("%1 cut to %2 of %3 bytes").arg(name).arg(length).arg(whole.size()).toStdString());
            const QString cut = path(QStringLiteral("cut.") + QFileInfo(name).suffix());
            test::writeFile(cut, whole.left(length));
            auto result = load(cut);
            if (auto *got = std::get_if<std::vector<uint8_t>>(&result)) {
                EXPECT_EQ(*got, expected);
            }
            ++tried;
        }
    }
    EXPECT_GT(tried, 2000);
}

TEST_F(PictureIntakeTest, CutBitmapsOfTheReportAreRefusedAndTheStateKept)
{
    QImage small(4, 2, QImage::Format_RGB32);
    small.fill(qRgb(200, 10, 10));
    const QString smallFile = path(QStringLiteral("small.bmp"));
    ASSERT_TRUE(small.save(smallFile, "bmp"));
    QImage large(200, 200, QImage::Format_RGB32);
    large.fill(qRgb(200, 10, 10));
    const QString largeFile = path(QStringLiteral("large.bmp"));
    ASSERT_TRUE(large.save(largeFile, "bmp"));
    const std::vector<uint8_t> before = pixels(smallFile);

    const QString first60 = path(QStringLiteral("first60.bmp"));
    test::writeFile(first60, test::fileBytes(smallFile).left(60));
    const QString half = path(QStringLiteral("half.bmp"));
    const QByteArray largeBytes = test::fileBytes(largeFile);
    test::writeFile(half, largeBytes.left(largeBytes.size() / 2));
    for (const QString &file : {first60, half}) {
        SCOPED_TRACE(file.toStdString());
        EXPECT_EQ(refusal(file), endsEarly(file));
        EXPECT_EQ(bitmaps.RgbBitmap.pixels, before);
        EXPECT_EQ(state.ImageWidth, 4u);
    }
}

TEST_F(PictureIntakeTest, CraftedFailuresOfTheSeeds)
{
    const QDir seeds(QStringLiteral(TESSARINE_SEEDS));
    const char *cut[] = {"cut-idat.png",
                         "cut-header.png",
                         "cut-strips.tif",
                         "cut-twelve-bit.tif",
                         "cut.jpg",
                         "cut-progressive.jpg",
                         "cut-end-marker-back.jpg",
                         "cut.gif",
                         "cut-pixels-framed.gif",
                         "cut.webp",
                         "cut.ico",
                         "cut-rle8.bmp",
                         "first-60-bytes.bmp",
                         "half.bmp"};
    for (const char *name : cut) {
        SCOPED_TRACE(name);
        const QString file = seeds.filePath(QString::fromLatin1(name));
        EXPECT_EQ(refusal(file), endsEarly(file));
    }
    const QString skips = seeds.filePath(QStringLiteral("rle8-skips.bmp"));
    EXPECT_EQ(refusal(skips), QStringLiteral("The run-length codes of \"%1\" skip pixels and leave them undefined, so "
                                             "the picture cannot be analysed. Save it again as an uncompressed bitmap.")
                                  .arg(skips));
    for (const char *name : {"huge-claim.png", "huge-claim.tif", "huge-claim.gif"}) {
        SCOPED_TRACE(name);
        const QString message = refusal(seeds.filePath(QString::fromLatin1(name)));
        EXPECT_TRUE(message.contains(QStringLiteral("is 60000 x 60000 pixels; analysing it needs about 116722 MB")))
            << message.toStdString();
    }
    // A fuzz finding: a TIFF of 20 x 18 pixels declaring tiles of 12 GB, refused before any allocation.
    const QString tiles = path(QStringLiteral("tiles.tif"));
    test::writeFile(tiles,
                    test::fileBytes(seeds.filePath(QStringLiteral("../regressions/tiff-tiles-of-12-gb"))).mid(8));
    EXPECT_EQ(refusal(tiles), QStringLiteral("The TIFF picture \"%1\" is 20 x 18 pixels but declares tiles of 16 x "
                                             "268435472 pixels; it cannot be read.")
                                  .arg(tiles));
    // The largest WebP picture (16383 x 16383) fits in this machine's memory: it is refused by its
    // decoder for the data it lacks, never by an abort.
    EXPECT_NE(refusal(seeds.filePath(QStringLiteral("huge-claim.webp"))), QStringLiteral("(loaded)"));
}

// Fuzz inputs whose bitmaps Qt's reader decoded with pixels it never wrote (found by replaying the
// corpus under memcheck): each is refused before decoding, with a message naming the file.
TEST_F(PictureIntakeTest, BitmapsDecodedWithUnwrittenPixelsAreRefused)
{
    const QDir regressions(QStringLiteral(TESSARINE_SEEDS "/../regressions"));
    const struct {
        const char *input;
        QString message; // %1 stands for the file
    } cases[] = {
        // 1 bit per pixel with 18 colours, the table running over the rows.
        {"bmp-18-colours-for-1-bit", QStringLiteral("The bitmap \"%1\" declares 18 colours, more than its 1-bit pixels "
                                                    "can index (2): the file is damaged and its picture cannot be "
                                                    "analysed.")},
        {"bmp-colour-table-into-pixels", QStringLiteral("The colour table of the bitmap \"%1\" (2 colours) runs into "
                                                        "its pixel data: the file is damaged and its picture cannot "
                                                        "be analysed.")},
        // No pixel offset: the rows follow the colour table, and there are too few of them.
        {"bmp-no-offset-rows-short", endsEarly(QStringLiteral("%1"))},
        // A header size the decoder reads as the old 16-bit header, the pixel offset past the end.
        {"bmp-unknown-header-offset-past-end", endsEarly(QStringLiteral("%1"))},
        {"bmp-rle8-run-past-row", QStringLiteral("The run-length codes of \"%1\" run past the end of a row, so the "
                                                 "picture cannot be analysed. Save it again as an uncompressed "
                                                 "bitmap.")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.input);
        const QString file = path(QString::fromLatin1(c.input) + QStringLiteral(".bmp"));
        test::writeFile(file, test::fileBytes(regressions.filePath(QString::fromLatin1(c.input))).mid(8));
        EXPECT_EQ(refusal(file), c.message.arg(file));
    }
}

// A fuzz input: 16-bit RGB declaring one sample per pixel. Qt's reader, to which such files go,
// would copy rows of 6 x 2 bytes into rows of 6 x 6 and leave the rest as it found its memory.
TEST_F(PictureIntakeTest, TiffRowsShorterThanQtReadsAreRefused)
{
    const QString file = path(QStringLiteral("one-sample.tif"));
    test::writeFile(file,
                    test::fileBytes(QStringLiteral(TESSARINE_SEEDS "/../regressions/tiff-rgb16-one-sample")).mid(8));
    EXPECT_EQ(refusal(file), QStringLiteral("The TIFF picture \"%1\" declares 1 sample(s) of 16 bits per pixel, too "
                                            "few for its colours: its rows would be read only in part, so it "
                                            "cannot be analysed.")
                                 .arg(file));
}

// A GIF with a 4 x 3 screen, a two-colour screen table (background index 0, dark grey; white) and
// one frame at (left, top), with a table of its own (red, green) when asked. Its pixels alternate
// between the two colours; each code is written in 3 bits after a clear code, which every reader
// decodes.
QByteArray gifPicture(int left, int top, int width, int height, bool ownTable)
{
    QByteArray b("GIF89a");
    auto put16 = [&b](int v) {
        b.append(char(v & 0xFF));
        b.append(char(v >> 8));
    };
    put16(4);
    put16(3);
    b.append(char(0x80)).append(char(0)).append(char(0)).append(QByteArray::fromHex("202020ffffff"));
    b.append(char(0x2C));
    for (int v : {left, top, width, height})
        put16(v);
    b.append(char(ownTable ? 0x80 : 0));
    if (ownTable)
        b.append(QByteArray::fromHex("ff000000ff00"));
    b.append(char(2));
    QByteArray data;
    uint32_t pending = 0;
    int bits = 0;
    auto code = [&](uint32_t c) {
        pending |= c << bits;
        for (bits += 3; bits >= 8; bits -= 8, pending >>= 8)
            data.append(char(pending & 0xFF));
    };
    for (int p = 0; p < width * height; ++p) {
        code(4);
        code(uint32_t(p % 2));
    }
    code(5);
    if (bits > 0)
        data.append(char(pending));
    for (qsizetype at = 0; at < data.size(); at += 255) {
        const QByteArray block = data.mid(at, 255);
        b.append(char(block.size())).append(block);
    }
    return b.append(char(0)).append(char(0x3B));
}

// Qt's GIF reader paints the picture around a smaller first frame with the background colour taken
// from the frame's own colour table before it has read that table (found by replaying the fuzz
// corpus under memcheck): such files are refused; the same frames without a table of their own, or
// covering the picture, keep their colours.
TEST_F(PictureIntakeTest, GifBackgroundFromAnUnreadTableIsRefused)
{
    const QString ownTableMessage = QStringLiteral(
        "The GIF picture \"%1\" has a first frame smaller than the picture, with a colour table of its own: the "
        "GIF reader would paint the rest of the picture with colours the file does not give, so it cannot be "
        "analysed. Save it again as PNG or TIFF.");
    const QString smaller = path(QStringLiteral("smaller-frame.gif"));
    test::writeFile(smaller, gifPicture(1, 1, 2, 2, true));
    EXPECT_EQ(refusal(smaller), ownTableMessage.arg(smaller));
    const QString found = path(QStringLiteral("found.gif"));
    test::writeFile(found, test::fileBytes(QStringLiteral(TESSARINE_SEEDS "/../regressions/"
                                                                          "gif-first-frame-own-table-background"))
                               .mid(8));
    EXPECT_EQ(refusal(found), ownTableMessage.arg(found));

    // Pixels are stored blue, green, red.
    const QString covering = path(QStringLiteral("covering-frame.gif"));
    test::writeFile(covering, gifPicture(0, 0, 4, 3, true));
    const std::vector<uint8_t> full = pixels(covering);
    ASSERT_EQ(full.size(), 4u * 3u * 3u);
    EXPECT_EQ(std::vector<uint8_t>(full.begin(), full.begin() + 6), (std::vector<uint8_t>{0, 0, 255, 0, 255, 0}));

    const QString screenTable = path(QStringLiteral("screen-table.gif"));
    test::writeFile(screenTable, gifPicture(1, 1, 2, 2, false));
    const std::vector<uint8_t> framed = pixels(screenTable);
    ASSERT_EQ(framed.size(), 4u * 3u * 3u);
    EXPECT_EQ(framed[0], 0x20);               // background around the frame
    EXPECT_EQ(framed[3 * (4 + 2)], 0xFF);     // the frame's second pixel, white
    EXPECT_EQ(framed[3 * (2 * 4 + 3)], 0x20); // background again

    QByteArray notGif = gifPicture(0, 0, 4, 3, true);
    notGif.replace(0, 3, "XIF");
    const QString named = path(QStringLiteral("not-a-gif.gif"));
    test::writeFile(named, notGif);
    EXPECT_EQ(refusal(named), QStringLiteral("Not a GIF file: \"%1\"").arg(named));
}

// The extension alone chooses the decoder (a fuzz finding: Qt's readers, asked for a JPEG, handed a GIF
// to the GIF reader, past the checks for GIFs). A GIF under another extension is refused by that
// extension's decoder.
TEST_F(PictureIntakeTest, TheExtensionAloneChoosesTheDecoder)
{
    const QByteArray picture = gifPicture(0, 0, 4, 3, true);
    const struct {
        const char *name;
        QString message; // %1 stands for the file
    } cases[] = {
        {"gif.jpg", QStringLiteral("Unable to read image data: \"%1\"")},
        {"gif.JPEG", QStringLiteral("Unable to read image data: \"%1\"")},
        {"gif.bmp", QStringLiteral("Bitmap image is not valid")},
        {"gif.ico", QStringLiteral("Unable to read image data: \"%1\"")},
        {"gif.webp", QStringLiteral("Unable to read image data: \"%1\"")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = path(QString::fromLatin1(c.name));
        test::writeFile(file, picture);
        EXPECT_EQ(refusal(file), c.message.arg(file));
    }
    const QString found = path(QStringLiteral("found.JPEG"));
    test::writeFile(found, test::fileBytes(QStringLiteral(TESSARINE_SEEDS "/../regressions/gif-named-jpeg")).mid(8));
    EXPECT_EQ(refusal(found), QStringLiteral("Unable to read image data: \"%1\"").arg(found));
}

// What the decoder reads correctly is kept: a pixel offset of 0 (the rows follow the colour table)
// and a colour count below what the bits can index.
TEST_F(PictureIntakeTest, BitmapTablesTheDecoderReadsCorrectlyStayAccepted)
{
    QImage picture(5, 3, QImage::Format_Indexed8);
    picture.setColorTable({qRgb(0, 0, 0), qRgb(200, 10, 10), qRgb(10, 200, 10), qRgb(10, 10, 200)});
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            picture.setPixel(x, y, uint((x + y) % 4));
    const QString saved = path(QStringLiteral("saved.bmp"));
    ASSERT_TRUE(picture.save(saved, "bmp"));
    QByteArray bytes = test::fileBytes(saved);
    ASSERT_EQ(bytes[46], 4); // four colours declared, for pixels of 4 bits
    const std::vector<uint8_t> expected = pixels(saved);
    ASSERT_EQ(expected.size(), 5u * 3u * 3u);
    EXPECT_EQ(expected[5], 200); // the red of the second pixel of the top row (blue, green, red)

    for (int k = 10; k < 14; ++k)
        bytes[k] = 0;
    const QString noOffset = path(QStringLiteral("no-offset.bmp"));
    test::writeFile(noOffset, bytes);
    EXPECT_EQ(pixels(noOffset), expected);
}

// Pixels with alpha 0, 128 and 255, and their colours with no alpha at all.
std::vector<uint16_t> withAlpha(const std::vector<uint16_t> &colours, int scale)
{
    const uint16_t alphas[] = {0, 128, 255, 1};
    std::vector<uint16_t> samples;
    for (size_t p = 0; p < colours.size() / 3; ++p) {
        for (int k = 0; k < 3; ++k)
            samples.push_back(colours[3 * p + size_t(k)]);
        samples.push_back(uint16_t(alphas[p % 4] * scale));
    }
    return samples;
}

TEST_F(PictureIntakeTest, TiffAlphaIsDroppedAndTheStoredColourKept)
{
    for (const uint16_t bits : {uint16_t(8), uint16_t(16)}) {
        const int scale = bits == 16 ? 257 : 1;
        std::vector<uint16_t> colours;
        for (const int v : {100, 50, 200, 100, 50, 200, 7, 255, 0, 30, 60, 90})
            colours.push_back(uint16_t(v * scale + (bits == 16 ? 3 : 0)));
        const QString plain = path(QStringLiteral("plain%1.tif").arg(bits));
        test::writeTiff(plain, 2, 2, bits, 3, Alpha::None, colours);
        const std::vector<uint8_t> expected = pixels(plain);
        ASSERT_EQ(expected.size(), 12u);
        EXPECT_EQ((std::vector<uint8_t>(expected.begin(), expected.begin() + 3)), (std::vector<uint8_t>{200, 50, 100}));
        for (const Alpha alpha : {Alpha::Associated, Alpha::Unassociated}) {
            SCOPED_TRACE(testing::Message()
                         << bits << " bits, " << (alpha == Alpha::Associated ? "associated" : "unassociated"));
            const QString file = path(QStringLiteral("alpha%1-%2.tif").arg(bits).arg(int(alpha)));
            test::writeTiff(file, 2, 2, bits, 4, alpha, withAlpha(colours, scale));
            EXPECT_EQ(pixels(file), expected);
        }
    }
}

// 16-bit samples in the full range give exactly what Qt's reader and conversion gave before.
TEST_F(PictureIntakeTest, FullRangeSixteenBitsAsBefore)
{
    std::mt19937 random(12);
    std::uniform_int_distribution<int> sample(0, 65535);
    const struct {
        const char *name;
        int channels;
    } kinds[] = {{"grey", 1}, {"rgb", 3}, {"rgba", 4}, {"grey-alpha", 2}};
    for (const auto &kind : kinds) {
        std::vector<uint16_t> samples(size_t(16 * 16 * kind.channels));
        for (size_t k = 0; k < samples.size(); ++k)
            samples[k] =
                k % size_t(kind.channels) == 3 || (kind.channels == 2 && k % 2 == 1) ? 65535 : uint16_t(sample(random));
        samples[0] = 0;
        samples[1] = 65535;
        samples[2] = 128;
        samples[3] = 32896;
        const int colourType = kind.channels == 1 ? 0 : kind.channels == 2 ? 4 : kind.channels == 3 ? 2 : 6;
        const QString png = path(QStringLiteral("%1.png").arg(QLatin1String(kind.name)));
        test::writePng(png, 16, 16, colourType, 16, samples);
        SCOPED_TRACE(png.toStdString());
        EXPECT_EQ(pixels(png), test::qtDecodedBgr(png));
        EXPECT_TRUE(bitmaps.PictureWarning.isEmpty());
        if (kind.channels == 2 || kind.channels == 4)
            continue; // Qt un-premultiplies TIFF alpha; see TiffAlphaIsDroppedAndTheStoredColourKept
        const QString tif = path(QStringLiteral("%1.tif").arg(QLatin1String(kind.name)));
        test::writeTiff(tif, 16, 16, 16, uint16_t(kind.channels), Alpha::None, samples);
        EXPECT_EQ(pixels(tif), test::qtDecodedBgr(tif));
    }
}

// 8-bit PNG and TIFF files of every kind in the seeds give what Qt's reader gave before.
TEST_F(PictureIntakeTest, EightBitPngAndTiffAsBefore)
{
    const QDir seeds(QStringLiteral(TESSARINE_SEEDS));
    int compared = 0;
    for (const QString &name : seeds.entryList({QStringLiteral("*.png"), QStringLiteral("*.tif")}, QDir::Files)) {
        const bool changed = name.contains(QLatin1String("16")) || name.contains(QLatin1String("twelve")) ||
                             name.contains(QLatin1String("alpha")) || name.contains(QLatin1String("sixteen")) ||
                             name.startsWith(QLatin1String("cut")) || name.startsWith(QLatin1String("huge")) ||
                             name.contains(QLatin1String("grey12")) || name.contains(QLatin1String("wide.tif")) ||
                             name.contains(QLatin1String("float")) || name.contains(QLatin1String("tall.png")) ||
                             name.startsWith(QLatin1String("rgba")) || name.contains(QLatin1String("tiles"));
        if (changed)
            continue;
        SCOPED_TRACE(name.toStdString());
        const QString file = seeds.filePath(name);
        EXPECT_EQ(pixels(file), test::qtDecodedBgr(file));
        ++compared;
    }
    EXPECT_GT(compared, 20);
}

struct DeepCase {
    const char *name;
    uint32_t maximum; // the range the samples are scaled from
    bool warned;
};

// A PNG that stores its samples scaled up to 16 bits, as the format asks of a picture with an sBIT
// chunk, reads as it would without the chunk: its samples lie above the declared range.
TEST_F(PictureIntakeTest, SbitPictureStoredScaledUpReadsAsWithoutTheChunk)
{
    std::vector<uint16_t> grey;
    for (const int v : {0, 100, 2500, 3000, 4095, 1})
        grey.push_back(uint16_t(v << 4 | v >> 8)); // twelve bits widened by replicating their top bits
    std::vector<uint16_t> rgb;
    for (const uint16_t v : grey)
        rgb.insert(rgb.end(), {v, uint16_t(v / 2), uint16_t(65535 - v)});
    for (const bool colour : {false, true}) {
        const QString c = colour ? QStringLiteral("rgb") : QStringLiteral("grey");
        SCOPED_TRACE(c.toStdString());
        const std::vector<uint16_t> &samples = colour ? rgb : grey;
        test::writePng(path(c + QStringLiteral("-scaled-plain.png")), 3, 2, colour ? 2 : 0, 16, samples);
        test::writePng(path(c + QStringLiteral("-scaled-sbit.png")), 3, 2, colour ? 2 : 0, 16, samples, 12);
        const std::vector<uint8_t> plain = pixels(path(c + QStringLiteral("-scaled-plain.png")));
        EXPECT_EQ(pixels(path(c + QStringLiteral("-scaled-sbit.png"))), plain);
        EXPECT_TRUE(bitmaps.PictureWarning.isEmpty());
        EXPECT_EQ(plain[3 * 3 + 2], 187); // the red of 3000 of 4095, as the twelve-bit picture shows it
    }
}

// Twelve-bit samples (values up to 4095) in 16-bit files, with and without their declaration.
TEST_F(PictureIntakeTest, TwelveBitSamplesScaledFromTheDeclaredRange)
{
    const std::vector<uint16_t> grey = {0, 100, 2500, 3000, 4095, 1};
    std::vector<uint16_t> rgb;
    for (const uint16_t v : grey)
        rgb.insert(rgb.end(), {v, uint16_t(v / 2), uint16_t(4095 - v)});
    const auto maxSample = [](tiff *t) { TIFFSetField(t, TIFFTAG_MAXSAMPLEVALUE, uint16_t(4095)); };
    const auto imageJ = [](tiff *t) {
        TIFFSetField(t, TIFFTAG_IMAGEDESCRIPTION, "ImageJ=1.54f\nimages=1\nmin=0.0\nmax=4095.0\n");
    };
    for (const bool colour : {false, true}) {
        const std::vector<uint16_t> &samples = colour ? rgb : grey;
        const uint16_t channels = colour ? 3 : 1;
        const QString c = colour ? QStringLiteral("rgb") : QStringLiteral("grey");
        test::writeTiff(path(c + QStringLiteral("-max.tif")), 3, 2, 16, channels, Alpha::None, samples, maxSample);
        test::writeTiff(path(c + QStringLiteral("-imagej.tif")), 3, 2, 16, channels, Alpha::None, samples, imageJ);
        test::writeTiff(path(c + QStringLiteral("-12.tif")), 3, 2, 16, channels, Alpha::None, samples);
        test::writePng(path(c + QStringLiteral("-sbit.png")), 3, 2, colour ? 2 : 0, 16, samples, 12);
        test::writePng(path(c + QStringLiteral("-plain.png")), 3, 2, colour ? 2 : 0, 16, samples);
        const DeepCase cases[] = {{"-max.tif", 4095, false},
                                  {"-imagej.tif", 4095, false},
                                  {"-sbit.png", 4095, false},
                                  {"-12.tif", 65535, true},
                                  {"-plain.png", 65535, true}};
        for (const DeepCase &k : cases) {
            const QString file = path(c + QLatin1String(k.name));
            SCOPED_TRACE(file.toStdString());
            const std::vector<uint8_t> got = pixels(file);
            ASSERT_EQ(got.size(), samples.size() / channels * 3);
            for (size_t p = 0; p < grey.size(); ++p) {
                for (int k3 = 0; k3 < 3; ++k3) {
                    const uint32_t v = samples[p * channels + (colour ? size_t(2 - k3) : 0)];
                    EXPECT_EQ(got[3 * p + size_t(k3)], uint32_t((uint64_t(v) * 255 + k.maximum / 2) / k.maximum))
                        << "pixel " << p << " byte " << k3;
                }
            }
            EXPECT_EQ(!bitmaps.PictureWarning.isEmpty(), k.warned);
        }
    }
    // 3000 of 4095 is 186.8; of 65535 it is 11.7.
    pixels(path(QStringLiteral("grey-max.tif")));
    EXPECT_EQ(bitmaps.RgbBitmap.pixels[9], 187);
    pixels(path(QStringLiteral("grey-12.tif")));
    EXPECT_EQ(bitmaps.RgbBitmap.pixels[9], 12);
}

TEST_F(PictureIntakeTest, DarkPictureWarningText)
{
    const QString file = path(QStringLiteral("dark.tif"));
    test::writeTiff(file, 2, 1, 16, 1, Alpha::None, {100, 3000});
    pixels(file);
    EXPECT_EQ(bitmaps.PictureWarning,
              QStringLiteral("\"%1\" is dark: its brightest sample is 3000, scaled from the full 16-bit range 0 to "
                             "65535, as the file declares no other, so its 8-bit picture holds values 0 to 12 only and "
                             "few or no cells may be detected. Save the picture as 8-bit with its display range, or "
                             "declare its bit depth in the file (PNG sBIT, TIFF MaxSampleValue or BitsPerSample).")
                  .arg(file));

    // 8-bit values in 16-bit samples: warned; declared by an ImageJ description, scaled to the full 8 bits.
    const QString eight = path(QStringLiteral("eight.tif"));
    test::writeTiff(eight, 2, 1, 16, 1, Alpha::None, {0, 255});
    EXPECT_EQ(pixels(eight), (std::vector<uint8_t>{0, 0, 0, 1, 1, 1}));
    EXPECT_TRUE(bitmaps.PictureWarning.contains(QStringLiteral("brightest sample is 255")));
    const QString declared = path(QStringLiteral("eight-declared.tif"));
    test::writeTiff(declared, 2, 1, 16, 1, Alpha::None, {0, 255},
                    [](tiff *t) { TIFFSetField(t, TIFFTAG_IMAGEDESCRIPTION, "ImageJ=1.54f\nmin=0.0\nmax=255.0\n"); });
    EXPECT_EQ(pixels(declared), (std::vector<uint8_t>{0, 0, 0, 255, 255, 255}));
    EXPECT_TRUE(bitmaps.PictureWarning.isEmpty());

    // Declared but dark within the declaration: warned with the declared range.
    const QString sbit = path(QStringLiteral("dark-sbit.png"));
    test::writePng(sbit, 2, 1, 0, 16, {0, 200}, 12);
    pixels(sbit);
    EXPECT_TRUE(bitmaps.PictureWarning.contains(QStringLiteral(
        "brightest sample is 200, scaled from the range 0 to 4095 declared by the PNG sBIT chunk (12 bits)")))
        << bitmaps.PictureWarning.toStdString();

    // The brightest sample at 1/16 of the range is not warned about; an 8-bit picture never is.
    const QString bright = path(QStringLiteral("bright.tif"));
    test::writeTiff(bright, 2, 1, 16, 1, Alpha::None, {0, 4096});
    pixels(bright);
    EXPECT_TRUE(bitmaps.PictureWarning.isEmpty());
    const QString black = path(QStringLiteral("black.tif"));
    test::writeTiff(black, 2, 1, 8, 1, Alpha::None, {0, 1});
    pixels(black);
    EXPECT_TRUE(bitmaps.PictureWarning.isEmpty());
}

} // namespace
} // namespace tess
