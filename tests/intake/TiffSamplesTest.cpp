// TIFF pictures whose samples are not plain unsigned levels, or whose pixels lie in tiles by plane or
// on several pages: each is read by its documented rule or refused with a message that says what to
// do, never analysed with pixels that misstate the file.
#include "base/Error.h"
#include "intake/ImageIntake.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <tiffio.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <variant>

namespace tess {
namespace {

// One page of a TIFF file: its samples in native byte order, rows of interleaved samples or (stored by
// plane) one plane after the other.
struct Page {
    uint32_t width = 0, height = 0;
    uint16_t bits = 8, samples = 1, photometric = PHOTOMETRIC_MINISBLACK, format = SAMPLEFORMAT_UINT;
    bool separate = false;
    uint32_t tile = 0; // side of square tiles; 0 for strips
    std::vector<uint8_t> data;
    std::function<void(TIFF *)> moreTags = {};
};

template <typename Sample> std::vector<uint8_t> bytesOf(const std::vector<Sample> &samples)
{
    std::vector<uint8_t> bytes(samples.size() * sizeof(Sample));
    std::memcpy(bytes.data(), samples.data(), bytes.size());
    return bytes;
}

void writePages(const QString &path, const std::vector<Page> &pages)
{
    TIFF *t = TIFFOpen(QFile::encodeName(path).constData(), "w");
    ASSERT_TRUE(t);
    for (const Page &p : pages) {
        TIFFSetField(t, TIFFTAG_IMAGEWIDTH, p.width);
        TIFFSetField(t, TIFFTAG_IMAGELENGTH, p.height);
        TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, p.bits);
        TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, p.samples);
        TIFFSetField(t, TIFFTAG_PHOTOMETRIC, p.photometric);
        TIFFSetField(t, TIFFTAG_SAMPLEFORMAT, p.format);
        TIFFSetField(t, TIFFTAG_PLANARCONFIG, p.separate ? PLANARCONFIG_SEPARATE : PLANARCONFIG_CONTIG);
        if (p.tile) {
            TIFFSetField(t, TIFFTAG_TILEWIDTH, p.tile);
            TIFFSetField(t, TIFFTAG_TILELENGTH, p.tile);
        } else {
            TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, 3u);
        }
        if (p.moreTags)
            p.moreTags(t);
        const size_t sampleBytes = p.bits / 8;
        const uint16_t planes = p.separate ? p.samples : 1;
        const size_t perPixel = p.separate ? 1 : p.samples;
        const size_t rowBytes = p.width * perPixel * sampleBytes, planeBytes = rowBytes * p.height;
        for (uint16_t s = 0; s < planes; ++s) {
            const uint8_t *plane = p.data.data() + s * planeBytes;
            if (!p.tile) {
                for (uint32_t r = 0; r < p.height; ++r) {
                    std::vector<uint8_t> row(plane + r * rowBytes, plane + (r + 1) * rowBytes);
                    ASSERT_EQ(TIFFWriteScanline(t, row.data(), r, s), 1);
                }
                continue;
            }
            const size_t tileRowBytes = p.tile * perPixel * sampleBytes;
            for (uint32_t y = 0; y < p.height; y += p.tile)
                for (uint32_t x = 0; x < p.width; x += p.tile) {
                    std::vector<uint8_t> tile(tileRowBytes * p.tile, 0);
                    for (uint32_t r = 0; r < p.tile && y + r < p.height; ++r) {
                        const size_t columns = std::min(p.tile, p.width - x) * perPixel * sampleBytes;
                        std::memcpy(tile.data() + r * tileRowBytes,
                                    plane + (y + r) * rowBytes + x * perPixel * sampleBytes, columns);
                    }
                    ASSERT_GE(TIFFWriteTile(t, tile.data(), x, y, 0, s), 0);
                }
        }
        ASSERT_TRUE(TIFFWriteDirectory(t));
    }
    TIFFClose(t);
}

// The image being analysed, blue green red, and the warning; or the refusal.
using Picture = std::pair<std::vector<uint8_t>, QString>;
using Outcome = std::variant<Picture, QString>;

Outcome decode(const QString &path)
{
    try {
        DecodedPicture d = decodePicture(path);
        return Picture(std::vector<uint8_t>(d.rgb.pixels.begin(), d.rgb.pixels.end()), d.warning);
    } catch (const Error &e) {
        return e.message();
    }
}

std::vector<uint8_t> greyPixels(const std::vector<uint8_t> &levels)
{
    std::vector<uint8_t> bgr;
    for (const uint8_t v : levels)
        bgr.insert(bgr.end(), {v, v, v});
    return bgr;
}

void setDescription(TIFF *t, const char *text)
{
    TIFFSetField(t, TIFFTAG_IMAGEDESCRIPTION, text);
}

class TiffSamplesTest : public testing::Test {
protected:
    QTemporaryDir dir;
    QString path(const char *name) const { return dir.filePath(QString::fromLatin1(name)); }

    void expectPixels(const char *name, const std::vector<uint8_t> &bgr, const QString &warning = {})
    {
        SCOPED_TRACE(name);
        const Outcome o = decode(path(name));
        ASSERT_TRUE(std::holds_alternative<Picture>(o)) << std::get<QString>(o).toStdString();
        EXPECT_EQ(std::get<0>(o).first, bgr);
        EXPECT_EQ(std::get<0>(o).second, warning);
    }
};

// Signed samples: negative values are black, 0 to the declared maximum (or the largest of the sample
// size) is scaled as unsigned samples are.
TEST_F(TiffSamplesTest, SignedSamplesNegativeIsBlack)
{
    const std::vector<int16_t> values{-1, -32768, 0, 500, 1000, 2000};
    writePages(path("declared.tif"), {{6, 1, 16, 1, PHOTOMETRIC_MINISBLACK, SAMPLEFORMAT_INT, false, 0, bytesOf(values),
                                       [](TIFF *t) { setDescription(t, "ImageJ=1.54f\nmin=0.0\nmax=1000.0\n"); }}});
    expectPixels("declared.tif", greyPixels({0, 0, 0, 128, 255, 255}));
    const std::vector<int8_t> small{-1, -128, 0, 64, 127};
    writePages(path("eight.tif"), {{5, 1, 8, 1, PHOTOMETRIC_MINISBLACK, SAMPLEFORMAT_INT, false, 0, bytesOf(small)}});
    expectPixels("eight.tif", greyPixels({0, 0, 0, 129, 255}));
}

// Floating-point samples are scaled from their declared range, or from 0 to 1 when all lie there;
// beyond 1 without a declaration they are refused with what to do.
TEST_F(TiffSamplesTest, FloatingPointSamplesByTheirRange)
{
    const std::vector<float> rgb{0.0f, 1500.0f, 3000.0f, -5.0f, NAN, 6000.0f};
    writePages(path("rgb.tif"), {{2, 1, 32, 3, PHOTOMETRIC_RGB, SAMPLEFORMAT_IEEEFP, false, 0, bytesOf(rgb),
                                  [](TIFF *t) { TIFFSetField(t, TIFFTAG_SMAXSAMPLEVALUE, 3000.0); }}});
    expectPixels("rgb.tif", {255, 128, 0, 255, 0, 0});
    const std::vector<float> fractions{0.0f, 0.5f, 1.0f, 0.25f};
    writePages(path("grey.tif"),
               {{4, 1, 32, 1, PHOTOMETRIC_MINISBLACK, SAMPLEFORMAT_IEEEFP, false, 0, bytesOf(fractions)}});
    expectPixels("grey.tif", greyPixels({0, 128, 255, 64}));
    const std::vector<double> wide{0.0, 3000.0};
    writePages(path("wide.tif"), {{2, 1, 64, 1, PHOTOMETRIC_MINISBLACK, SAMPLEFORMAT_IEEEFP, false, 0, bytesOf(wide)}});
    EXPECT_EQ(
        std::get<QString>(decode(path("wide.tif"))),
        QStringLiteral("The TIFF picture \"%1\" holds floating-point samples up to 3000 and declares no range for "
                       "them, so they cannot be turned into brightness levels. Save it with 16-bit integer "
                       "samples, or declare its range (TIFF tag SMaxSampleValue, or max= in an ImageJ "
                       "description).")
            .arg(path("wide.tif")));
}

// "0 is white" is inverted within the declared range, not the 16-bit one.
TEST_F(TiffSamplesTest, MinIsWhiteWithinTheDeclaredRange)
{
    const std::vector<uint16_t> values{0, 4095, 1000, 5000};
    writePages(path("white.tif"), {{4, 1, 16, 1, PHOTOMETRIC_MINISWHITE, SAMPLEFORMAT_UINT, false, 0, bytesOf(values),
                                    [](TIFF *t) { TIFFSetField(t, TIFFTAG_MAXSAMPLEVALUE, uint16_t(4095)); }}});
    expectPixels("white.tif", greyPixels({255, 0, 193, 0}));
}

// Tiles stored by plane, of 8 and 16 bits, with tiles running past the picture's edges.
TEST_F(TiffSamplesTest, TilesStoredByPlane)
{
    const uint32_t width = 20, height = 18;
    for (const uint16_t bits : {uint16_t(8), uint16_t(16)}) {
        SCOPED_TRACE(bits);
        std::vector<uint16_t> planes(size_t(width) * height * 3);
        std::vector<uint8_t> expected(size_t(width) * height * 3);
        for (size_t i = 0; i < size_t(width) * height; ++i)
            for (size_t s = 0; s < 3; ++s) {
                const uint8_t level = uint8_t((i * 7 + s * 50) % 256);
                planes[s * width * height + i] = bits == 8 ? level : uint16_t(level * 257);
                expected[3 * i + 2 - s] = level;
            }
        std::vector<uint8_t> data;
        if (bits == 8)
            for (const uint16_t v : planes)
                data.push_back(uint8_t(v));
        else
            data = bytesOf(planes);
        writePages(path("tiled.tif"), {{width, height, bits, 3, PHOTOMETRIC_RGB, SAMPLEFORMAT_UINT, true, 16, data}});
        expectPixels("tiled.tif", expected);
    }
}

// An ImageJ channel stack is one colour picture: channel 1 red, 2 green, 3 blue. Other files of
// several pages are read from their first page, and the user is told.
TEST_F(TiffSamplesTest, ChannelStacksAndOtherPages)
{
    const auto grey = [](std::vector<uint8_t> levels, const char *description = nullptr) {
        Page p{2, 1, 8, 1, PHOTOMETRIC_MINISBLACK, SAMPLEFORMAT_UINT, false, 0, std::move(levels)};
        if (description)
            p.moreTags = [description](TIFF *t) { setDescription(t, description); };
        return p;
    };
    writePages(path("two.tif"),
               {grey({10, 20}, "ImageJ=1.54f\nimages=2\nchannels=2\nmode=composite\n"), grey({30, 40})});
    expectPixels("two.tif", {0, 30, 10, 0, 40, 20});
    writePages(path("three.tif"), {grey({10, 20}, "ImageJ=1.54f\nimages=6\nchannels=3\nslices=2\n"), grey({30, 40}),
                                   grey({50, 60}), grey({1, 1}), grey({1, 1}), grey({1, 1})});
    expectPixels("three.tif", {50, 30, 10, 60, 40, 20},
                 QStringLiteral("\"%1\" holds 6 pages; only its first 3 (the channels of the first slice and frame) "
                                "are read.")
                     .arg(path("three.tif")));
    writePages(path("pages.tif"), {grey({10, 20}), grey({30, 40})});
    expectPixels("pages.tif", greyPixels({10, 20}),
                 QStringLiteral("\"%1\" holds 2 pages; only the first page is read.").arg(path("pages.tif")));
}

} // namespace
} // namespace tess
