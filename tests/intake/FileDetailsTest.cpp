// Details of files as cameras and microscope software write them: a JPEG's EXIF orientation, a palette
// PNG with pixels beyond its palette, TIFF sample kinds the intake does not read, and animations.
#include "base/Error.h"
#include "intake/ImageIntake.h"
#include "support/PictureFiles.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>
#include <QTemporaryDir>

#include <gif_lib.h>
#include <gtest/gtest.h>
#include <png.h>
#include <tiffio.h>

#include <cstdio>
#include <vector>

namespace tess {
namespace {

class FileDetailsTest : public testing::Test {
protected:
    QTemporaryDir dir;

    QString path(const char *name) const { return dir.filePath(QString::fromLatin1(name)); }

    static QString refusal(const QString &file)
    {
        try {
            decodePicture(file);
        } catch (const Error &e) {
            return e.message();
        }
        return QStringLiteral("(read)");
    }
};

// The colour of a pixel of the decoded picture as one letter: red, green, blue or white.
char letterAt(const RgbRaster &rgb, uint32_t x, uint32_t y)
{
    const uint8_t *p = rgb.row(y) + 3 * size_t(x);
    const bool b = p[0] > 128, g = p[1] > 128, r = p[2] > 128;
    return r && g && b ? 'W' : r && !g && !b ? 'R' : g && !r && !b ? 'G' : b && !r && !g ? 'B' : '?';
}

// The four quarters of a picture, read as "top-left top-right/bottom-left bottom-right".
std::string quarters(const RgbRaster &rgb)
{
    const uint32_t w = rgb.width, h = rgb.height;
    return {letterAt(rgb, w / 4, h / 4), letterAt(rgb, 3 * w / 4, h / 4), '/', letterAt(rgb, w / 4, 3 * h / 4),
            letterAt(rgb, 3 * w / 4, 3 * h / 4)};
}

// A JPEG of 64 x 32 pixels stored as the quarters "RG/BW", with an EXIF segment giving orientation
// (none for 0). The quarters follow the blocks of subsampled colour, so their centres keep their colour.
QByteArray storedJpeg(int orientation)
{
    QImage image(64, 32, QImage::Format_RGB32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 64; ++x)
            image.setPixel(x, y,
                           y < 16 ? (x < 32 ? qRgb(255, 0, 0) : qRgb(0, 255, 0))
                                  : (x < 32 ? qRgb(0, 0, 255) : qRgb(255, 255, 255)));
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(100);
    writer.write(image);
    if (orientation == 0)
        return jpeg;
    // APP1: "Exif", a big-endian TIFF header and one directory entry, Orientation (0x0112), a short.
    QByteArray exif("\xFF\xE1\x00\x22"
                    "Exif\x00\x00"
                    "MM\x00\x2A\x00\x00\x00\x08"
                    "\x00\x01"
                    "\x01\x12\x00\x03\x00\x00\x00\x01\x00\x00\x00\x00"
                    "\x00\x00\x00\x00",
                    36);
    exif[29] = char(orientation);
    return jpeg.left(2) + exif + jpeg.mid(2);
}

TEST_F(FileDetailsTest, JpegIsTurnedUprightByItsExifOrientation)
{
    // What each orientation shows of the stored "RG/BW": row 0 of the file becomes the top, bottom,
    // left or right side of the picture, and its first column the left, right, top or bottom.
    const struct {
        int orientation;
        const char *shown;
    } cases[] = {{0, "RG/BW"}, {1, "RG/BW"}, {2, "GR/WB"}, {3, "WB/GR"}, {4, "BW/RG"},
                 {5, "RB/GW"}, {6, "BR/WG"}, {7, "WG/BR"}, {8, "GW/RB"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.orientation);
        const QString file = path("turned.jpg");
        test::writeFile(file, storedJpeg(c.orientation));
        const DecodedPicture d = decodePicture(file);
        const bool across = c.orientation >= 5;
        EXPECT_EQ(d.rgb.width, across ? 32u : 64u);
        EXPECT_EQ(d.rgb.height, across ? 64u : 32u);
        EXPECT_EQ(quarters(d.rgb), c.shown);
        EXPECT_EQ(d.warning, QString());
    }
}

// A PNG of palette indices (bits 2 or 8) with a palette of the given number of entries; libpng
// is told not to check the indices, as a careless writer does not.
void writePalettePng(const QString &path, int bits, int entries, bool interlaced, const std::vector<uint8_t> &indices)
{
    FILE *file = std::fopen(QFile::encodeName(path).constData(), "wb");
    ASSERT_TRUE(file);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_init_io(png, file);
    png_set_check_for_invalid_index(png, 0);
    const auto width = png_uint_32(indices.size());
    png_set_IHDR(png, info, width, 1, bits, PNG_COLOR_TYPE_PALETTE,
                 interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    std::vector<png_color> palette;
    for (int k = 0; k < entries; ++k)
        palette.push_back({png_byte(80 + 40 * k), png_byte(10 * k), 200}); // red, green, blue
    png_set_PLTE(png, info, palette.data(), entries);
    png_write_info(png, info);
    png_set_packing(png);
    for (int pass = png_set_interlace_handling(png); pass > 0; --pass) {
        std::vector<uint8_t> row = indices;
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
}

TEST_F(FileDetailsTest, PaletteIndexBeyondThePaletteIsRefusedAsDamage)
{
    // 8 bits not interlaced take the whole-stream reader first, the others libpng's rows.
    const struct {
        int bits;
        bool interlaced;
    } kinds[] = {{8, false}, {8, true}, {2, false}};
    for (const auto &k : kinds) {
        SCOPED_TRACE(testing::Message() << k.bits << (k.interlaced ? " interlaced" : ""));
        const QString inside = path("inside.png"), beyond = path("beyond.png");
        writePalettePng(inside, k.bits, 3, k.interlaced, {0, 1, 2, 1});
        writePalettePng(beyond, k.bits, 3, k.interlaced, {0, 1, 3, 1});
        const DecodedPicture d = decodePicture(inside);
        EXPECT_EQ(std::vector<uint8_t>(d.rgb.pixels.begin(), d.rgb.pixels.end()),
                  std::vector<uint8_t>({200, 0, 80, 200, 10, 120, 200, 20, 160, 200, 10, 120}));
        EXPECT_EQ(refusal(beyond).toStdString(),
                  QStringLiteral("The PNG picture \"%1\" has pixels of palette index 3, beyond its "
                                 "palette of 3 colours (indices 0 to 2): the file is damaged and its "
                                 "picture cannot be analysed.")
                      .arg(beyond)
                      .toStdString());
    }
}

// Half-precision samples follow the rule of other floating-point ones: without a declared range, 0 to
// 1 is the fraction of full brightness (negative and not-a-number black); beyond it, a refusal.
TEST_F(FileDetailsTest, TiffHalfFloatSamplesAreReadAsOtherFloatingPointOnes)
{
    // 0, 0.25, 0.5, 1, -1 and not-a-number as 16-bit floating-point numbers.
    const std::vector<uint16_t> halves{0x0000, 0x3400, 0x3800, 0x3C00, 0xBC00, 0x7E00};
    const auto floating = [](TIFF *t) { TIFFSetField(t, TIFFTAG_SAMPLEFORMAT, SAMPLEFORMAT_IEEEFP); };
    const QString grey = path("grey.tif"), rgb = path("rgb.tif"), bright = path("bright.tif");
    test::writeTiff(grey, 6, 1, 16, 1, test::Alpha::None, halves, floating);
    test::writeTiff(rgb, 2, 1, 16, 3, test::Alpha::None, halves, floating);
    test::writeTiff(bright, 2, 1, 16, 1, test::Alpha::None, {0x3800, 0x4000}, floating); // 0.5, 2
    const DecodedPicture g = decodePicture(grey);
    EXPECT_EQ(std::vector<uint8_t>(g.rgb.pixels.begin(), g.rgb.pixels.end()),
              std::vector<uint8_t>({0, 0, 0, 64, 64, 64, 128, 128, 128, 255, 255, 255, 0, 0, 0, 0, 0, 0}));
    const DecodedPicture c = decodePicture(rgb);
    EXPECT_EQ(std::vector<uint8_t>(c.rgb.pixels.begin(), c.rgb.pixels.end()),
              std::vector<uint8_t>({128, 64, 0, 0, 0, 255})); // blue, green, red
    EXPECT_TRUE(refusal(bright).contains(QLatin1String("holds floating-point samples up to 2 and declares no range")))
        << refusal(bright).toStdString();
}

TEST_F(FileDetailsTest, TiffSampleKindsNotReadAreRefusedWithAdvice)
{
    const struct {
        uint16_t bits, samples, format;
        const char *says;
    } cases[] = {
        {32, 1, SAMPLEFORMAT_UINT, "holds 32-bit integer samples"},
        {32, 3, SAMPLEFORMAT_INT, "holds 32-bit integer samples"},
        {24, 1, SAMPLEFORMAT_IEEEFP, "holds 24-bit floating-point samples"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.says);
        const QString file = path("kind.tif");
        test::writeTiff(file, 4, 2, c.bits, c.samples, test::Alpha::None, std::vector<uint16_t>(8 * c.samples, 1),
                        [&](TIFF *t) { TIFFSetField(t, TIFFTAG_SAMPLEFORMAT, c.format); });
        const QString message = refusal(file);
        EXPECT_TRUE(message.startsWith(QStringLiteral("The TIFF picture \"%1\" %2").arg(file, QLatin1String(c.says))))
            << message.toStdString();
        EXPECT_TRUE(message.contains(QLatin1String("Save it with 16-bit integer samples"))) << message.toStdString();
    }
}

int writeToBuffer(GifFileType *gif, const GifByteType *data, int size)
{
    static_cast<QByteArray *>(gif->UserData)->append(reinterpret_cast<const char *>(data), size);
    return size;
}

// A GIF of 4 x 2 pixels and the given number of frames, each of one grey level.
QByteArray animatedGif(int frames)
{
    QByteArray bytes;
    int error = 0;
    GifFileType *gif = EGifOpen(&bytes, writeToBuffer, &error);
    GifColorType colours[4] = {{0, 0, 0}, {90, 90, 90}, {180, 180, 180}, {255, 255, 255}};
    ColorMapObject *map = GifMakeMapObject(4, colours);
    EGifPutScreenDesc(gif, 4, 2, 2, 0, map);
    for (int f = 0; f < frames; ++f) {
        EGifPutImageDesc(gif, 0, 0, 4, 2, false, nullptr);
        std::vector<GifPixelType> row(4, GifPixelType(f + 1));
        for (int r = 0; r < 2; ++r)
            EGifPutLine(gif, row.data(), 4);
    }
    EGifCloseFile(gif, &error);
    GifFreeMapObject(map);
    return bytes;
}

QByteArray littleEndian(uint32_t value, int bytes)
{
    QByteArray out;
    for (int k = 0; k < bytes; ++k)
        out.append(char(value >> (8 * k)));
    return out;
}

QByteArray riffChunk(const char *name, const QByteArray &data)
{
    QByteArray chunk = QByteArray(name, 4) + littleEndian(uint32_t(data.size()), 4) + data;
    if (data.size() % 2)
        chunk.append('\0');
    return chunk;
}

// An animated WebP of 4 x 2 pixels: frames of one grey level each, losslessly coded by Qt's writer and
// wrapped as the frames of an animation.
QByteArray animatedWebp(int frames)
{
    QByteArray body = riffChunk("VP8X", QByteArray("\x02\0\0\0", 4) + littleEndian(3, 3) + littleEndian(1, 3)) +
                      riffChunk("ANIM", littleEndian(0, 4) + littleEndian(0, 2));
    for (int f = 0; f < frames; ++f) {
        QImage frame(4, 2, QImage::Format_RGB32);
        frame.fill(qRgb(90 * (f + 1), 90 * (f + 1), 90 * (f + 1)));
        QByteArray still;
        QBuffer buffer(&still);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "webp");
        writer.setQuality(100); // lossless: a VP8L chunk after the RIFF header
        writer.write(frame);
        const QByteArray coded = still.mid(12);
        body += riffChunk("ANMF", littleEndian(0, 3) + littleEndian(0, 3) + littleEndian(3, 3) + littleEndian(1, 3) +
                                      littleEndian(100, 3) + QByteArray(1, '\0') + coded);
    }
    return "RIFF" + littleEndian(uint32_t(body.size() + 4), 4) + "WEBP" + body;
}

TEST_F(FileDetailsTest, AnimationIsReadFromItsFirstFrameAndTheUserIsTold)
{
    const struct {
        const char *name;
        QByteArray bytes;
        const char *notice; // empty for a single frame
    } cases[] = {
        {"still.gif", animatedGif(1), ""},
        {"moving.gif", animatedGif(3), "holds 3 frames; only the first frame is read."},
        {"still.webp", animatedWebp(1), ""},
        {"moving.webp", animatedWebp(2), "holds 2 frames; only the first frame is read."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = path(c.name);
        test::writeFile(file, c.bytes);
        const DecodedPicture d = decodePicture(file);
        ASSERT_EQ(d.rgb.width, 4u);
        EXPECT_EQ(d.rgb.row(1)[3 * 3], 90);
        const QString notice = QString::fromLatin1(c.notice);
        EXPECT_EQ(d.warning, notice.isEmpty() ? QString() : QStringLiteral("\"%1\" %2").arg(file, notice));
    }
}

} // namespace
} // namespace tess
