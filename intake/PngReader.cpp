// PNG pictures through libpng: each decoded row is converted straight into the image being analysed.
// The common kinds take the faster way of PngWholeStream first.
#include "IntakeReaders.h"

#include "PngWholeStream.h"
#include "SampleScale.h"
#include "base/Error.h"

#include <QDir>

#include <png.h>

#include <algorithm>
#include <climits>
#include <csetjmp>
#include <cstring>
#include <optional>
#include <vector>

namespace tess {
namespace {

struct PngSource {
    QByteArrayView bytes;
    qsizetype position = 0;
    bool endedEarly = false;
    char message[256] = {};
};

void readBytes(png_structp png, png_bytep data, size_t length)
{
    auto *source = static_cast<PngSource *>(png_get_io_ptr(png));
    if (size_t(source->bytes.size() - source->position) < length) {
        source->endedEarly = true;
        png_error(png, "data ends early");
    }
    std::memcpy(data, source->bytes.data() + source->position, length);
    source->position += qsizetype(length);
}

void fail(png_structp png, png_const_charp message)
{
    auto *source = static_cast<PngSource *>(png_get_error_ptr(png));
    std::strncpy(source->message, message, sizeof source->message - 1);
    png_longjmp(png, 1);
}

void ignoreWarning(png_structp, png_const_charp) {}

struct PngReadStruct {
    png_structp png = nullptr;
    png_infop info = nullptr;
    ~PngReadStruct() { png_destroy_read_struct(&png, &info, nullptr); }
};

// The colours of a palette picture, looked up here rather than by libpng, which paints a pixel beyond
// the palette black without a word; the largest index met in the rows is kept.
struct PaletteColours {
    uint8_t bgr[256][3] = {};
    int entries = 0;
    uint8_t largestIndex = 0;
};

// One decoded row (1 to 4 samples per pixel of 8 or 16 bits, or palette indices of a byte) into blue,
// green, red.
void convertRow(const uint8_t *source, int channels, bool deep, uint32_t width, std::optional<SampleScale> &deepScale,
                PaletteColours *palette, uint8_t *target)
{
    const bool grey = channels < 3;
    if (palette) {
        uint8_t largest = palette->largestIndex;
        for (uint32_t c = 0; c < width; ++c) {
            const uint8_t *entry = palette->bgr[source[c]];
            largest = std::max(largest, source[c]);
            target[3 * c] = entry[0];
            target[3 * c + 1] = entry[1];
            target[3 * c + 2] = entry[2];
        }
        palette->largestIndex = largest;
        return;
    }
    if (!deep) {
        for (uint32_t c = 0; c < width; ++c, source += channels) {
            target[3 * c] = grey ? source[0] : source[2];
            target[3 * c + 1] = grey ? source[0] : source[1];
            target[3 * c + 2] = source[0];
        }
        return;
    }
    SampleScale &scale = *deepScale;
    const auto *samples = reinterpret_cast<const uint16_t *>(source);
    for (uint32_t c = 0; c < width; ++c, samples += channels) {
        const uint16_t red = samples[0];
        const uint16_t green = grey ? red : samples[1];
        const uint16_t blue = grey ? red : samples[2];
        scale.note(red);
        scale.note(green);
        scale.note(blue);
        target[3 * c] = scale(blue);
        target[3 * c + 1] = scale(green);
        target[3 * c + 2] = scale(red);
    }
}

// Whether the reader scales 16-bit samples from the range an sBIT chunk declares, or from all 16 bits.
enum class SignificantBits { Declared, Ignored };

// The range that 16-bit samples are scaled from: the significant bits of an sBIT chunk, or all 16.
SampleRange deepRange(png_structp png, png_infop info, bool colour, SignificantBits use)
{
    png_color_8p significant = nullptr;
    SampleRange range;
    if (use == SignificantBits::Ignored || png_get_sBIT(png, info, &significant) != PNG_INFO_sBIT || !significant)
        return range;
    const int bits = colour ? std::max({significant->red, significant->green, significant->blue}) : significant->gray;
    if (bits < 1 || bits >= 16)
        return range;
    range.maximum = (1u << bits) - 1;
    range.declaredBy = QStringLiteral("the PNG sBIT chunk (%1 bits)").arg(bits);
    return range;
}

} // namespace

QSize pngHeaderSize(QByteArrayView bytes)
{
    // The signature, then the first chunk, which must be IHDR: its length and name, width and height.
    if (bytes.size() < 24 || !bytes.startsWith("\x89PNG\r\n\x1a\n") || bytes.sliced(12, 4) != "IHDR")
        return {};
    const auto word = [&](qsizetype at) {
        return uint32_t(uint8_t(bytes[at])) << 24 | uint32_t(uint8_t(bytes[at + 1])) << 16 |
               uint32_t(uint8_t(bytes[at + 2])) << 8 | uint32_t(uint8_t(bytes[at + 3]));
    };
    const uint32_t width = word(16), height = word(20);
    if (width == 0 || height == 0 || width > INT_MAX || height > INT_MAX)
        return {};
    return QSize(int(width), int(height));
}

void readPng(const PictureFile &file, DecodedPicture &out)
{
    // The common kinds are inflated at once, several times faster than row by row; libpng reads the
    // rest and gives the messages for every damaged file.
    if (!readPngWholeStream(file, out))
        readPngRows(file, out);
}

namespace {
void readPngRows(const PictureFile &file, DecodedPicture &out, SignificantBits use)
{
    PngSource source{file.bytes};
    PngReadStruct s;
    s.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &source, fail, ignoreWarning);
    if (!s.png)
        throw std::bad_alloc();
    s.info = png_create_info_struct(s.png);
    if (!s.info)
        throw std::bad_alloc();

    // Everything with a destructor lives outside the stretch that libpng may leave by longjmp.
    RgbRaster rgb;
    std::vector<uint8_t> rows;
    std::vector<png_bytep> pointers;
    std::optional<SampleScale> scale;
    std::optional<PaletteColours> palette;
    SampleRange range;
    bool deep = false;
    QString refusal;

    if (setjmp(png_jmpbuf(s.png)) == 0) {
        png_set_read_fn(s.png, &source, readBytes);
        png_read_info(s.png, s.info);
        const uint32_t width = png_get_image_width(s.png, s.info);
        const uint32_t height = png_get_image_height(s.png, s.info);
        refuseTooLarge(file.path, width, height);

        const int colourType = png_get_color_type(s.png, s.info);
        deep = png_get_bit_depth(s.png, s.info) == 16;
        if (colourType == PNG_COLOR_TYPE_PALETTE) {
            png_colorp entries = nullptr;
            int count = 0;
            png_get_PLTE(s.png, s.info, &entries, &count);
            palette.emplace();
            palette->entries = std::clamp(count, 0, 256);
            for (int k = 0; k < palette->entries; ++k) {
                palette->bgr[k][0] = entries[k].blue;
                palette->bgr[k][1] = entries[k].green;
                palette->bgr[k][2] = entries[k].red;
            }
            png_set_packing(s.png); // indices of fewer than 8 bits a byte each
        } else {
            png_set_expand_gray_1_2_4_to_8(s.png); // which would expand a palette too
        }
        if (deep && QSysInfo::ByteOrder == QSysInfo::LittleEndian)
            png_set_swap(s.png);
        const int passes = png_set_interlace_handling(s.png);
        png_read_update_info(s.png, s.info);
        const int channels = png_get_channels(s.png, s.info);
        const size_t rowBytes = png_get_rowbytes(s.png, s.info);
        if (deep) {
            range = deepRange(s.png, s.info, (colourType & PNG_COLOR_MASK_COLOR) != 0, use);
            scale.emplace(range.maximum);
        }

        rgb.resize(width, height);
        if (passes == 1) {
            rows.assign(rowBytes, 0);
            for (uint32_t r = 0; r < height; ++r) {
                png_read_row(s.png, rows.data(), nullptr);
                convertRow(rows.data(), channels, deep, width, scale, palette ? &*palette : nullptr, rgb.row(r));
            }
        } else {
            // An interlaced picture is complete only after its last pass, so it is decoded whole.
            refuseTooLarge(file.path, width, height, uint64_t(rowBytes) * height);
            rows.assign(rowBytes * height, 0);
            pointers.assign(height, nullptr);
            for (uint32_t r = 0; r < height; ++r)
                pointers[r] = rows.data() + rowBytes * r;
            png_read_image(s.png, pointers.data());
            for (uint32_t r = 0; r < height; ++r)
                convertRow(pointers[r], channels, deep, width, scale, palette ? &*palette : nullptr, rgb.row(r));
        }
    } else {
        if (!file.bytes.startsWith("\x89PNG\r\n\x1a\n"))
            throw Error(QStringLiteral("Not a PNG file: \"%1\"").arg(QDir::toNativeSeparators(file.path)));
        if (source.endedEarly)
            refuseDataEndsEarly(file.path);
        throw Error(
            QStringLiteral("%1: \"%2\"").arg(QString::fromLatin1(source.message), QDir::toNativeSeparators(file.path)));
    }
    // The PNG format calls a pixel whose index lies beyond the palette an error.
    if (palette && palette->largestIndex >= palette->entries)
        throw Error(QStringLiteral("The PNG picture \"%1\" has pixels of palette index %2, beyond its palette of %3 "
                                   "colours (indices 0 to %4): the file is damaged and its picture cannot be analysed.")
                        .arg(QDir::toNativeSeparators(file.path))
                        .arg(palette->largestIndex)
                        .arg(palette->entries)
                        .arg(palette->entries - 1));
    // Samples above the declared range: the file stores its samples scaled up to 16 bits, as PNG asks
    // of a picture with an sBIT chunk, and the chunk only tells the bits of the source. Such a picture
    // is read from the full 16-bit range.
    if (deep && !range.declaredBy.isEmpty() && scale->brightestSample() > range.maximum) {
        readPngRows(file, out, SignificantBits::Ignored);
        return;
    }
    out.rgb = std::move(rgb);
    if (deep)
        out.warning = darkPictureWarning(file.path, scale->brightestSample(), range);
}
} // namespace

void readPngRows(const PictureFile &file, DecodedPicture &out)
{
    readPngRows(file, out, SignificantBits::Declared);
}

} // namespace tess
