// The PNG read whole (libdeflate, unfiltered here) gives libpng's pixels, byte for byte, for every kind
// it takes, leaves every other kind and every damaged file to libpng, and so keeps libpng's messages.
#include "intake/PngWholeStream.h"
#include "intake/IntakeReaders.h"
#include "support/PictureFiles.h"

#include "base/Error.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <cstdio>
#include <random>

namespace tess {
namespace {

struct PngKind {
    const char *name;
    int colourType;
    int bits;
    bool interlaced;
    int filters;     // libpng's filter choice: one filter, or all for its per-row heuristic
    size_t idatSize; // libpng's compression buffer: small values split the data into many IDAT chunks
    bool taken;      // read whole, not left to libpng
};

// Random samples (so that every filter wins some rows); for palette pictures a palette of every index
// (a pixel beyond the palette is refused) and a tRNS chunk shorter than the palette.
QByteArray writtenPng(const PngKind &kind, uint32_t width, uint32_t height)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("k.png"));
    FILE *file = std::fopen(QFile::encodeName(path).constData(), "wb");
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_init_io(png, file);
    png_set_compression_buffer_size(png, kind.idatSize);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, kind.filters);
    png_set_IHDR(png, info, width, height, kind.bits, kind.colourType,
                 kind.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    std::mt19937 random(7);
    if (kind.colourType == PNG_COLOR_TYPE_PALETTE) {
        png_color palette[256];
        for (png_color &c : palette)
            c = {png_byte(random()), png_byte(random()), png_byte(random())};
        png_set_PLTE(png, info, palette, 1 << kind.bits);
        png_byte alpha[3] = {0, 128, 255};
        png_set_tRNS(png, info, alpha, 3, nullptr);
    }
    png_write_info(png, info);
    const int channels = kind.colourType == 0 || kind.colourType == 3 ? 1
                         : kind.colourType == 2                       ? 3
                         : kind.colourType == 4                       ? 2
                                                                      : 4;
    const size_t rowBytes = (size_t(width) * size_t(channels) * size_t(kind.bits) + 7) / 8;
    std::vector<uint8_t> image(rowBytes * height);
    // Smooth ramps with noise, as in a micrograph, and some flat stretches.
    for (uint32_t r = 0; r < height; ++r)
        for (size_t k = 0; k < rowBytes; ++k)
            image[r * rowBytes + k] = r % 5 == 3 ? uint8_t(40) : uint8_t(k * 3 + r * 7 + random() % 9);
    std::vector<png_bytep> rows(height);
    for (uint32_t r = 0; r < height; ++r)
        rows[r] = image.data() + r * rowBytes;
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
    return test::fileBytes(path);
}

// The pixels, or the message of the refusal.
std::variant<std::vector<uint8_t>, QString> decoded(void (*read)(const PictureFile &, DecodedPicture &),
                                                    const QByteArray &bytes)
{
    DecodedPicture out;
    try {
        read({QStringLiteral("/tmp/k.png"), bytes}, out);
    } catch (const Error &e) {
        return e.message();
    }
    return std::vector<uint8_t>(out.rgb.pixels.begin(), out.rgb.pixels.end());
}

bool takenWhole(const QByteArray &bytes)
{
    DecodedPicture out;
    return readPngWholeStream({QStringLiteral("/tmp/k.png"), bytes}, out);
}

TEST(PngWholeStream, SamePixelsAsLibpngForEveryKind)
{
    const PngKind kinds[] = {
        {"grey 8", PNG_COLOR_TYPE_GRAY, 8, false, PNG_ALL_FILTERS, 8192, true},
        {"grey and alpha 8", PNG_COLOR_TYPE_GRAY_ALPHA, 8, false, PNG_ALL_FILTERS, 8192, true},
        {"RGB 8", PNG_COLOR_TYPE_RGB, 8, false, PNG_ALL_FILTERS, 8192, true},
        {"RGB 8 in IDATs of 50 bytes", PNG_COLOR_TYPE_RGB, 8, false, PNG_ALL_FILTERS, 50, true},
        {"RGB 8 sub", PNG_COLOR_TYPE_RGB, 8, false, PNG_FILTER_SUB, 8192, true},
        {"RGB 8 up", PNG_COLOR_TYPE_RGB, 8, false, PNG_FILTER_UP, 8192, true},
        {"RGB 8 average", PNG_COLOR_TYPE_RGB, 8, false, PNG_FILTER_AVG, 8192, true},
        {"RGB 8 Paeth", PNG_COLOR_TYPE_RGB, 8, false, PNG_FILTER_PAETH, 8192, true},
        {"RGBA 8 Paeth", PNG_COLOR_TYPE_RGB_ALPHA, 8, false, PNG_FILTER_PAETH, 8192, true},
        {"RGBA 8 average", PNG_COLOR_TYPE_RGB_ALPHA, 8, false, PNG_FILTER_AVG, 8192, true},
        {"grey and alpha 8 Paeth", PNG_COLOR_TYPE_GRAY_ALPHA, 8, false, PNG_FILTER_PAETH, 8192, true},
        {"palette 8", PNG_COLOR_TYPE_PALETTE, 8, false, PNG_ALL_FILTERS, 8192, true},
        {"palette 4", PNG_COLOR_TYPE_PALETTE, 4, false, PNG_ALL_FILTERS, 8192, false},
        {"grey 1", PNG_COLOR_TYPE_GRAY, 1, false, PNG_ALL_FILTERS, 8192, false},
        {"grey 16", PNG_COLOR_TYPE_GRAY, 16, false, PNG_ALL_FILTERS, 8192, false},
        {"RGB 16", PNG_COLOR_TYPE_RGB, 16, false, PNG_ALL_FILTERS, 8192, false},
        {"RGBA 16", PNG_COLOR_TYPE_RGB_ALPHA, 16, false, PNG_ALL_FILTERS, 8192, false},
        {"RGB 8 interlaced", PNG_COLOR_TYPE_RGB, 8, true, PNG_ALL_FILTERS, 8192, false},
        {"palette 8 interlaced", PNG_COLOR_TYPE_PALETTE, 8, true, PNG_ALL_FILTERS, 8192, false},
    };
    for (const PngKind &kind : kinds) {
        // Odd sizes, one pixel wide and one row high included: the filters' first bytes and first row.
        for (const auto &[width, height] : {std::pair<uint32_t, uint32_t>{37, 23}, {1, 9}, {300, 1}}) {
            SCOPED_TRACE(testing::Message() << kind.name << ", " << width << " x " << height);
            const QByteArray bytes = writtenPng(kind, width, height);
            const auto expected = decoded(readPngRows, bytes);
            ASSERT_TRUE(std::holds_alternative<std::vector<uint8_t>>(expected));
            EXPECT_EQ(takenWhole(bytes), kind.taken);
            EXPECT_EQ(decoded(readPng, bytes), expected);
        }
    }
}

// Sixteen-bit samples, stored most significant byte first, scaled to 8 bits with rounding; values
// whose two bytes differ show a reader that takes them in the wrong order, or keeps only one of them.
TEST(PngWholeStream, SixteenBitSamplesInTheirByteOrder)
{
    const std::vector<uint16_t> values = {0x0100, 0x00FF, 0xFF00, 0x1234};
    const std::vector<uint8_t> scaled = {1, 1, 254, 18}; // (v * 255 + 32767) / 65535
    const struct {
        const char *name;
        int colourType;
        int channels;
    } kinds[] = {{"grey", 0, 1}, {"grey and alpha", 4, 2}, {"RGB", 2, 3}, {"RGBA", 6, 4}};
    QTemporaryDir dir;
    for (const auto &kind : kinds) {
        SCOPED_TRACE(kind.name);
        // Pixel p has the colour samples values[p], values[p + 1], values[p + 2] (red, green, blue, each
        // taken round the list); its alpha, which the intake drops, is half.
        std::vector<uint16_t> samples;
        std::vector<uint8_t> expected;
        for (size_t p = 0; p < values.size(); ++p) {
            const size_t colours = kind.channels >= 3 ? 3 : 1;
            for (size_t k = 0; k < colours; ++k)
                samples.push_back(values[(p + k) % values.size()]);
            if (kind.channels % 2 == 0)
                samples.push_back(0x8000);
            for (size_t k = 0; k < 3; ++k) // blue, green, red
                expected.push_back(scaled[(p + (colours == 3 ? 2 - k : 0)) % values.size()]);
        }
        const QString path = dir.filePath(QStringLiteral("deep.png"));
        test::writePng(path, uint32_t(values.size()), 1, kind.colourType, 16, samples);
        const QByteArray bytes = test::fileBytes(path);
        for (const auto read : {readPng, readPngRows}) {
            const auto got = decoded(read, bytes);
            ASSERT_TRUE(std::holds_alternative<std::vector<uint8_t>>(got));
            EXPECT_EQ(std::get<std::vector<uint8_t>>(got), expected);
        }
    }
}

// Offsets of the first chunk of a name in a PNG's bytes (its length field).
qsizetype chunkAt(const QByteArray &bytes, const char *name)
{
    return bytes.indexOf(name) - 4;
}

QByteArray bigEndian(uint32_t value)
{
    const char b[4] = {char(value >> 24), char(value >> 16), char(value >> 8), char(value)};
    return QByteArray(b, 4);
}

// A chunk with its length and its CRC (spoilt on request).
QByteArray chunk(const char *name, const QByteArray &data, bool badCrc = false)
{
    const QByteArray typed = QByteArray(name) + data;
    const auto crc = uint32_t(crc32(0, reinterpret_cast<const Bytef *>(typed.constData()), uInt(typed.size())));
    return bigEndian(uint32_t(data.size())) + typed + bigEndian(badCrc ? ~crc : crc);
}

TEST(PngWholeStream, DamagedFilesGetLibpngsMessages)
{
    const PngKind rgb{"RGB 8", PNG_COLOR_TYPE_RGB, 8, false, PNG_ALL_FILTERS, 200, true};
    const QByteArray whole = writtenPng(rgb, 40, 30);
    ASSERT_TRUE(takenWhole(whole));
    const qsizetype idat = chunkAt(whole, "IDAT");
    const qsizetype iend = chunkAt(whole, "IEND");
    ASSERT_EQ(whole.mid(idat, 4), bigEndian(200));

    QByteArray badCrc = whole;
    badCrc[idat + 8 + 200] = char(badCrc[idat + 8 + 200] + 1); // the end of the first IDAT's data is its CRC
    // The data changed and its CRC made right again, so that only the inflating finds the fault.
    const uint32_t idatLength = 200;
    QByteArray badData = whole;
    badData[idat + 20] = char(badData[idat + 20] ^ 0x55);
    badData.replace(idat, idatLength + 12, chunk("IDAT", badData.mid(idat + 8, idatLength)));
    // After IHDR, a chunk named with a capital first letter is critical, and libpng knows no such one.
    QByteArray unknownCritical = whole;
    unknownCritical.insert(33, chunk("QUUX", "x"));
    const struct {
        const char *name;
        QByteArray bytes;
    } damaged[] = {{"a bad CRC in the image data", badCrc},
                   {"the image data changed under a good CRC", badData},
                   {"cut in the image data", whole.left(idat + 300)},
                   {"an unknown critical chunk", unknownCritical}};
    for (const auto &d : damaged) {
        SCOPED_TRACE(d.name);
        EXPECT_FALSE(takenWhole(d.bytes));
        const auto libpng = decoded(readPngRows, d.bytes);
        EXPECT_TRUE(std::holds_alternative<QString>(libpng));
        EXPECT_EQ(decoded(readPng, d.bytes), libpng);
    }
    // Without IEND, or with a bad CRC on an ancillary chunk, the picture is whole: both readers take it.
    QByteArray badAncillary = whole;
    badAncillary.insert(33, chunk("quuX", "x", true));
    for (const QByteArray &bytes : {whole.left(iend), badAncillary}) {
        EXPECT_TRUE(takenWhole(bytes));
        EXPECT_EQ(decoded(readPng, bytes), decoded(readPngRows, bytes));
        EXPECT_EQ(decoded(readPng, bytes), decoded(readPng, whole));
    }
}

} // namespace
} // namespace tess
