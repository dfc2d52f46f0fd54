// TIFF pictures through libtiff: grey, RGB and palette pictures of 1 to 16 bits per sample, in strips
// or tiles, are converted row by row straight into the image being analysed. Extra samples (alpha)
// are dropped and the stored colour is kept as it is, associated or not.
#include "IntakeReaders.h"

#include "SampleScale.h"
#include "StackLayout.h"
#include "TiffSampleKinds.h"
#include "TruncationChecks.h"
#include "base/Error.h"

#include <QDir>
#include <QFloat16>
#include <QRegularExpression>
#include <QStringList>

#include <tiffio.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdarg>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <sys/mman.h>
#include <unistd.h>

namespace tess {
namespace {

struct TiffSource {
    QByteArrayView bytes;
    toff_t position = 0;
    QString firstError;
    QByteArray name; // the name libtiff was given, which it puts before some of its messages
};

tmsize_t readBytes(thandle_t handle, void *data, tmsize_t size)
{
    auto *source = static_cast<TiffSource *>(handle);
    const toff_t total = toff_t(source->bytes.size());
    if (size <= 0 || source->position >= total)
        return 0;
    const tmsize_t n = tmsize_t(std::min<toff_t>(toff_t(size), total - source->position));
    std::memcpy(data, source->bytes.data() + source->position, size_t(n));
    source->position += toff_t(n);
    return n;
}

tmsize_t refuseWrite(thandle_t, void *, tmsize_t)
{
    return -1;
}

toff_t seekTo(thandle_t handle, toff_t offset, int whence)
{
    auto *source = static_cast<TiffSource *>(handle);
    const toff_t base = whence == SEEK_CUR ? source->position : whence == SEEK_END ? toff_t(source->bytes.size()) : 0;
    source->position = base + offset;
    return source->position;
}

int closeNothing(thandle_t)
{
    return 0;
}

toff_t sizeOf(thandle_t handle)
{
    return toff_t(static_cast<TiffSource *>(handle)->bytes.size());
}

int mapBytes(thandle_t handle, void **base, toff_t *size)
{
    auto *source = static_cast<TiffSource *>(handle);
    *base = const_cast<char *>(source->bytes.data());
    *size = toff_t(source->bytes.size());
    return 1;
}

void unmapNothing(thandle_t, void *, toff_t) {}

int keepError(TIFF *, void *user, const char *module, const char *format, va_list arguments)
{
    auto *source = static_cast<TiffSource *>(user);
    if (source->firstError.isEmpty()) {
        char text[512];
        std::vsnprintf(text, sizeof text, format, arguments);
        // The refusal names the file itself: libtiff's own mention of it is left out.
        const bool named = module && *module && source->name != module;
        source->firstError =
            named ? QStringLiteral("%1: %2").arg(QString::fromLocal8Bit(module), QString::fromLocal8Bit(text))
                  : QString::fromLocal8Bit(text);
    }
    return 1;
}

int ignoreWarning(TIFF *, void *, const char *, const char *, va_list)
{
    return 1;
}

struct TiffCloser {
    void operator()(TIFF *tiff) const { TIFFClose(tiff); }
};
struct OptionsFree {
    void operator()(TIFFOpenOptions *options) const { TIFFOpenOptionsFree(options); }
};

// How the samples of one pixel are laid out and turned into blue, green and red.
struct Layout {
    uint32_t width = 0, height = 0;
    uint16_t bits = 8;
    uint16_t samplesPerPixel = 1;
    uint16_t colourSamples = 1; // 1 grey or palette, 3 RGB
    bool minIsWhite = false;
    bool palette = false;
    bool separatePlanes = false;
    bool tiled = false;
};

// Colour lookup for palette pictures: the 16-bit entries of the colour map scaled to 8 bits.
struct Palette {
    std::vector<uint8_t> red, green, blue;
};

uint32_t sampleAt(const uint8_t *row, uint32_t index, uint16_t bits)
{
    switch (bits) {
    case 8:
        return row[index];
    case 16:
        return reinterpret_cast<const uint16_t *>(row)[index];
    default:
        break;
    }
    // Samples of other sizes are packed most significant bit first, rows starting on a byte.
    const uint64_t first = uint64_t(index) * bits;
    uint32_t value = 0;
    for (uint16_t b = 0; b < bits; ++b) {
        const uint64_t bit = first + b;
        value = (value << 1) | ((row[bit >> 3] >> (7 - (bit & 7))) & 1u);
    }
    return value;
}

class RowConverter {
public:
    RowConverter(const Layout &pageLayout, const Palette &pagePalette, SampleScale &sampleScale)
        : layout(pageLayout), palette(pagePalette), scale(sampleScale)
    {
    }

    // planes[s] holds sample s of every pixel of the row (one plane), or planes[0] all samples of the
    // row interleaved.
    void convert(const uint8_t *const *planes, uint8_t *target) const
    {
        const bool plain = !layout.separatePlanes && !layout.palette && !layout.minIsWhite;
        if (plain && layout.bits == 8)
            convertInterleaved(planes[0], target, [](uint8_t v) { return v; });
        else if (plain && layout.bits == 16)
            convertInterleaved(reinterpret_cast<const uint16_t *>(planes[0]), target, [this](uint16_t v) {
                scale.note(v);
                return scale(v);
            });
        else
            convertAnyLayout(planes, target);
    }

private:
    // The common layouts: whole bytes or 16-bit words, samples of a pixel side by side.
    template <typename Sample, typename To8Bits>
    void convertInterleaved(const Sample *source, uint8_t *target, To8Bits to8Bits) const
    {
        const uint32_t step = layout.samplesPerPixel;
        const uint32_t green = layout.colourSamples == 3 ? 1 : 0;
        const uint32_t blue = layout.colourSamples == 3 ? 2 : 0;
        for (uint32_t c = 0; c < layout.width; ++c, source += step) {
            target[3 * c] = to8Bits(source[blue]);
            target[3 * c + 1] = to8Bits(source[green]);
            target[3 * c + 2] = to8Bits(source[0]);
        }
    }

    void convertAnyLayout(const uint8_t *const *planes, uint8_t *target) const
    {
        const uint32_t width = layout.width;
        const uint16_t bits = layout.bits;
        // A picture of grey "0 is white" is inverted within the range its samples are scaled from.
        const uint32_t maximum = bits > 8 ? scale.maximum() : (1u << bits) - 1;
        for (uint32_t c = 0; c < width; ++c) {
            uint32_t v[3] = {0, 0, 0};
            for (uint16_t s = 0; s < layout.colourSamples; ++s)
                v[s] = layout.separatePlanes ? sampleAt(planes[s], c, bits)
                                             : sampleAt(planes[0], c * layout.samplesPerPixel + s, bits);
            if (layout.palette) {
                const uint32_t i = v[0];
                target[3 * c] = palette.blue[i];
                target[3 * c + 1] = palette.green[i];
                target[3 * c + 2] = palette.red[i];
                continue;
            }
            if (layout.minIsWhite)
                v[0] = v[0] >= maximum ? 0 : maximum - v[0];
            if (layout.colourSamples == 1)
                v[1] = v[2] = v[0];
            if (bits == 8) {
                target[3 * c] = uint8_t(v[2]);
                target[3 * c + 1] = uint8_t(v[1]);
                target[3 * c + 2] = uint8_t(v[0]);
                continue;
            }
            for (int s = 0; s < 3; ++s)
                scale.note(v[s]);
            target[3 * c] = scale(v[2]);
            target[3 * c + 1] = scale(v[1]);
            target[3 * c + 2] = scale(v[0]);
        }
    }

    const Layout &layout;
    const Palette &palette;
    SampleScale &scale;
};

// The largest sample value a picture of more than 8 bits declares: MaxSampleValue, a BitsPerSample
// below 16, or the range its stack declares for its channel (an ImageJ description's "max=" or
// display ranges, OME-XML's SignificantBits), in this order; otherwise the full range.
SampleRange deepRange(TIFF *tiff, uint16_t bits, const std::optional<SampleRange> &stackRange)
{
    SampleRange range;
    range.maximum = (1u << bits) - 1;
    uint16_t maxSample = 0;
    if (TIFFGetField(tiff, TIFFTAG_MAXSAMPLEVALUE, &maxSample) == 1 && maxSample > 0 && maxSample < range.maximum) {
        range.maximum = maxSample;
        range.declaredBy = QStringLiteral("the TIFF tag MaxSampleValue");
        return range;
    }
    if (bits < 16) {
        range.declaredBy = QStringLiteral("the TIFF tag BitsPerSample (%1 bits)").arg(bits);
        return range;
    }
    if (stackRange && stackRange->maximum < range.maximum)
        range = *stackRange;
    return range;
}

// Every strip or tile must lie inside the file: a file cut short is refused before decoding.
void refuseMissingData(TIFF *tiff, const PictureFile &file)
{
    const uint32_t count = TIFFIsTiled(tiff) ? TIFFNumberOfTiles(tiff) : TIFFNumberOfStrips(tiff);
    const uint64_t size = uint64_t(file.bytes.size());
    for (uint32_t k = 0; k < count; ++k) {
        int error = 0;
        const uint64_t offset = TIFFGetStrileOffsetWithErr(tiff, k, &error);
        const uint64_t length = TIFFGetStrileByteCountWithErr(tiff, k, &error);
        if (error || offset > size || length > size - offset)
            refuseDataEndsEarly(file.path);
    }
}

[[noreturn]] void refuseWithMessage(const TiffSource &source, const PictureFile &file)
{
    const QString reason =
        source.firstError.isEmpty() ? QStringLiteral("The data cannot be read as a TIFF picture") : source.firstError;
    throw Error(QStringLiteral("%1: \"%2\"").arg(reason, QDir::toNativeSeparators(file.path)));
}

// A strip or tile that lies inside the file but does not decode: its compressed data is damaged.
// libtiff's reason ("Using code not yet in table") speaks of the decoder's workings, not the file.
[[noreturn]] void refuseDamagedData(const PictureFile &file)
{
    throw Error(QStringLiteral("The picture data of \"%1\" is damaged and cannot be decoded: the file is corrupt, so "
                               "its picture cannot be analysed.")
                    .arg(QDir::toNativeSeparators(file.path)));
}

// Qt's reader decodes most kinds left to it through libtiff's RGBA interface, which gives every
// pixel or fails. Grey, palette and RGB pictures of 8, 16 or 32 (floating-point) bits it reads
// instead by copying the decoded rows into a picture whose pixel size follows the colour kind
// alone (6 bytes for 16-bit RGB); rows the file declares shorter than that (fewer samples per pixel
// than the colours need, samples stored by plane, of which it reads the first) leave the rest of
// each row as it found its memory. Such files are refused; the kinds are those of Qt's reader.
void refuseRowsQtLeavesShort(TIFF *tiff, const PictureFile &file, const Layout &layout, uint16_t photometric,
                             uint16_t sampleFormat)
{
    const uint16_t bits = layout.bits, samples = layout.samplesPerPixel;
    const bool floating = sampleFormat == SAMPLEFORMAT_IEEEFP;
    const bool grey = photometric == PHOTOMETRIC_MINISBLACK || photometric == PHOTOMETRIC_MINISWHITE;
    const bool rgb = photometric == PHOTOMETRIC_RGB;
    const bool rgbOrBlack = rgb || photometric == PHOTOMETRIC_MINISBLACK;
    uint64_t pixelBytes = 0; // 0: read through the RGBA interface
    bool oneBit = false;
    if (grey && bits == 1 && samples == 1)
        oneBit = true;
    else if (photometric == PHOTOMETRIC_MINISBLACK && bits == 8 && samples == 1)
        pixelBytes = 1;
    else if (photometric == PHOTOMETRIC_MINISBLACK && bits == 16 && samples == 1 && !floating)
        pixelBytes = 2;
    else if ((grey || photometric == PHOTOMETRIC_PALETTE) && bits == 8 && samples == 1)
        pixelBytes = 1;
    else if (samples < 4 && bits == 16 && rgbOrBlack)
        pixelBytes = rgb ? 6 : 2;
    else if (samples < 4 && bits == 32 && floating && rgbOrBlack)
        pixelBytes = rgb ? 12 : 4;
    else if (samples >= 4 && bits == 16 && rgb)
        pixelBytes = 8;
    else if (samples >= 4 && bits == 32 && floating && rgb)
        pixelBytes = 16;
    if (pixelBytes == 0 && !oneBit)
        return;
    uint64_t rowBytes = oneBit ? (uint64_t(layout.width) + 7) / 8 : uint64_t(layout.width) * pixelBytes;
    uint64_t fileRowBytes = uint64_t(std::max<tmsize_t>(TIFFScanlineSize(tiff), 0));
    if (layout.tiled) {
        uint32_t tileWidth = 0;
        TIFFGetField(tiff, TIFFTAG_TILEWIDTH, &tileWidth);
        rowBytes = oneBit ? tileWidth / 8 : uint64_t(tileWidth) * pixelBytes;
        fileRowBytes = uint64_t(std::max<tmsize_t>(TIFFTileRowSize(tiff), 0));
    }
    if (fileRowBytes >= rowBytes)
        return;
    throw Error(QStringLiteral("The TIFF picture \"%1\" declares %2 sample(s) of %3 bits per pixel%4, too few for "
                               "its colours: its rows would be read only in part, so it cannot be analysed.")
                    .arg(QDir::toNativeSeparators(file.path))
                    .arg(samples)
                    .arg(bits)
                    .arg(layout.separatePlanes && samples > 1 ? QStringLiteral(" stored by plane") : QString()));
}

// Opens the file's bytes with libtiff; its errors are kept in source, never printed.
std::unique_ptr<TIFF, TiffCloser> openTiff(TiffSource &source, const QString &path)
{
    std::unique_ptr<TIFFOpenOptions, OptionsFree> options(TIFFOpenOptionsAlloc());
    TIFFOpenOptionsSetErrorHandlerExtR(options.get(), keepError, &source);
    TIFFOpenOptionsSetWarningHandlerExtR(options.get(), ignoreWarning, nullptr);
    source.name = QDir::toNativeSeparators(path).toLocal8Bit();
    return std::unique_ptr<TIFF, TiffCloser>(TIFFClientOpenExt(source.name.constData(), "r", &source, readBytes,
                                                               refuseWrite, seekTo, closeNothing, sizeOf, mapBytes,
                                                               unmapNothing, options.get()));
}

// The rows of the current directory, decoded in order and handed to sink as the planes of
// RowConverter::convert (one plane of interleaved samples, or one per colour sample stored by plane).
using RowSink = std::function<void(uint32_t row, const uint8_t *const *planes)>;

void readRows(TIFF *t, const Layout &layout, const TiffSource &source, const PictureFile &file, const RowSink &sink)
{
    const uint16_t planeCount = layout.separatePlanes ? layout.colourSamples : 1;
    if (layout.tiled) {
        uint32_t tileWidth = 0, tileHeight = 0;
        TIFFGetField(t, TIFFTAG_TILEWIDTH, &tileWidth);
        TIFFGetField(t, TIFFTAG_TILELENGTH, &tileHeight);
        const tmsize_t tileBytes = TIFFTileSize(t);
        const tmsize_t tileRowBytes = TIFFTileRowSize(t);
        if (tileWidth == 0 || tileHeight == 0 || tileBytes <= 0 || tileRowBytes <= 0)
            refuseWithMessage(source, file);
        // Tiles are at most a little larger than the picture (sides in multiples of 16) or of the usual
        // sizes; a file declaring far larger ones would make the reader allocate for nothing.
        const uint64_t pictureArea = uint64_t((layout.width + 15) / 16 * 16) * ((layout.height + 15) / 16 * 16);
        if (uint64_t(tileWidth) * tileHeight > std::max<uint64_t>(4 * pictureArea, 1024 * 1024))
            throw Error(QStringLiteral("The TIFF picture \"%1\" is %2 x %3 pixels but declares tiles of %4 x %5 "
                                       "pixels; it cannot be read.")
                            .arg(QDir::toNativeSeparators(file.path))
                            .arg(layout.width)
                            .arg(layout.height)
                            .arg(tileWidth)
                            .arg(tileHeight));
        const uint32_t across = (layout.width + tileWidth - 1) / tileWidth;
        const size_t bandRowBytes = size_t(tileRowBytes) * across;
        // A file may declare tiles far larger than its picture: their buffers count as well.
        refuseTooLarge(file.path, layout.width, layout.height,
                       uint64_t(tileBytes) + uint64_t(bandRowBytes) * tileHeight * planeCount);
        // One row of tiles per plane, stitched into whole picture rows as they are decoded.
        std::vector<uint8_t> tile(size_t(tileBytes), 0);
        std::vector<std::vector<uint8_t>> bands(planeCount, std::vector<uint8_t>(bandRowBytes * tileHeight, 0));
        const uint64_t pixelBits = uint64_t(layout.bits) * (layout.separatePlanes ? 1 : layout.samplesPerPixel);
        for (uint32_t top = 0; top < layout.height; top += tileHeight) {
            for (uint16_t s = 0; s < planeCount; ++s) {
                for (uint32_t k = 0; k < across; ++k) {
                    if (TIFFReadTile(t, tile.data(), k * tileWidth, top, 0, s) < 0)
                        refuseDamagedData(file);
                    for (uint32_t r = 0; r < tileHeight; ++r) {
                        const uint8_t *from = tile.data() + size_t(r) * size_t(tileRowBytes);
                        uint8_t *to = bands[s].data() + size_t(r) * bandRowBytes;
                        if (pixelBits % 8 == 0) {
                            std::memcpy(to + size_t(k) * size_t(tileRowBytes), from, size_t(tileRowBytes));
                            continue;
                        }
                        // Packed samples: copy bit by bit to their place in the picture row.
                        const uint64_t count = uint64_t(tileWidth) * pixelBits;
                        const uint64_t at = uint64_t(k) * tileWidth * pixelBits;
                        for (uint64_t b = 0; b < count && (at + b) < uint64_t(bandRowBytes) * 8; ++b) {
                            const int bit = (from[b >> 3] >> (7 - (b & 7))) & 1;
                            const uint64_t d = at + b;
                            to[d >> 3] = uint8_t((to[d >> 3] & ~(0x80u >> (d & 7))) | (unsigned(bit) << (7 - (d & 7))));
                        }
                    }
                }
            }
            const uint32_t rows = std::min(tileHeight, layout.height - top);
            for (uint32_t r = 0; r < rows; ++r) {
                const uint8_t *planes[3] = {};
                for (uint16_t s = 0; s < planeCount; ++s)
                    planes[s] = bands[s].data() + size_t(r) * bandRowBytes;
                sink(top + r, planes);
            }
        }
    } else if (!layout.separatePlanes) {
        const tmsize_t rowBytes = TIFFScanlineSize(t);
        if (rowBytes <= 0)
            refuseWithMessage(source, file);
        refuseTooLarge(file.path, layout.width, layout.height, uint64_t(rowBytes));
        std::vector<uint8_t> row(size_t(rowBytes), 0);
        for (uint32_t r = 0; r < layout.height; ++r) {
            if (TIFFReadScanline(t, row.data(), r, 0) < 0)
                refuseDamagedData(file);
            const uint8_t *planes = row.data();
            sink(r, &planes);
        }
    } else {
        // Samples stored by plane: the strips of each colour plane are decoded side by side.
        uint32_t rowsPerStrip = 0;
        TIFFGetFieldDefaulted(t, TIFFTAG_ROWSPERSTRIP, &rowsPerStrip);
        rowsPerStrip = std::clamp<uint32_t>(rowsPerStrip, 1, layout.height);
        const tmsize_t stripBytes = TIFFStripSize(t);
        const tmsize_t rowBytes = TIFFScanlineSize(t);
        if (stripBytes <= 0 || rowBytes <= 0)
            refuseWithMessage(source, file);
        refuseTooLarge(file.path, layout.width, layout.height, uint64_t(stripBytes) * layout.colourSamples);
        const uint32_t stripsPerPlane = TIFFComputeStrip(t, layout.height - 1, 0) + 1;
        std::vector<std::vector<uint8_t>> strips(layout.colourSamples, std::vector<uint8_t>(size_t(stripBytes), 0));
        for (uint32_t strip = 0; strip < stripsPerPlane; ++strip) {
            for (uint16_t s = 0; s < layout.colourSamples; ++s)
                if (TIFFReadEncodedStrip(t, strip + s * stripsPerPlane, strips[s].data(), stripBytes) < 0)
                    refuseDamagedData(file);
            const uint32_t top = strip * rowsPerStrip;
            const uint32_t rows = std::min(rowsPerStrip, layout.height - top);
            for (uint32_t r = 0; r < rows; ++r) {
                const uint8_t *planes[3] = {};
                for (uint16_t s = 0; s < layout.colourSamples; ++s)
                    planes[s] = strips[s].data() + size_t(r) * size_t(rowBytes);
                sink(top + r, planes);
            }
        }
    }
}

// The page's ImageDescription; empty when it has none.
QByteArray descriptionOf(TIFF *t)
{
    char *description = nullptr;
    if (TIFFGetField(t, TIFFTAG_IMAGEDESCRIPTION, &description) != 1 || !description)
        return {};
    return QByteArray(description);
}

// The largest value a picture of signed or floating-point samples declares: SMaxSampleValue, or the
// "max=" of an ImageJ-style description; 0 when it declares none.
double declaredMaximum(TIFF *tiff, QString &declaredBy)
{
    double maximum = 0;
    if (TIFFGetField(tiff, TIFFTAG_SMAXSAMPLEVALUE, &maximum) == 1 && maximum > 0 && std::isfinite(maximum)) {
        declaredBy = QStringLiteral("the TIFF tag SMaxSampleValue");
        return maximum;
    }
    const QByteArray text = imageJValue(descriptionOf(tiff), "max");
    bool ok = false;
    const double declared = text.toDouble(&ok);
    if (ok && declared > 0 && std::isfinite(declared)) {
        declaredBy = QStringLiteral("the ImageJ description (max=%1)").arg(QString::fromLatin1(text));
        return declared;
    }
    return 0;
}

// Signed and floating-point samples become levels of 0 to 'top' (16-bit words) before the usual
// conversion: negative values (and not-a-number) are black; signed samples keep their value, floating-
// point ones are scaled from 0 to 'maximum' to 0 to 255, rounded, values above it 255.
class LevelMapper {
public:
    LevelMapper(const Layout &pageLayout, uint16_t format, double largest)
        : layout(pageLayout), sampleFormat(format), maximum(largest),
          perPlane(size_t(pageLayout.width) * (pageLayout.separatePlanes ? 1 : pageLayout.samplesPerPixel)),
          levels(pageLayout.separatePlanes ? pageLayout.colourSamples : 1, std::vector<uint16_t>(perPlane))
    {
    }

    template <typename Sample>
    static void map(const uint8_t *from, uint16_t *to, size_t count, double maximum, bool floating)
    {
        const auto *samples = reinterpret_cast<const Sample *>(from);
        for (size_t i = 0; i < count; ++i) {
            const double v = double(samples[i]);
            if (!(v > 0))
                to[i] = 0;
            else if (!floating)
                to[i] = uint16_t(v);
            else
                to[i] = v >= maximum ? uint16_t(255) : uint16_t(std::lround(v * 255.0 / maximum));
        }
    }

    // The row as levels, in planes of 16-bit words laid out as the row was.
    const uint8_t *const *operator()(const uint8_t *const *planes)
    {
        for (size_t s = 0; s < levels.size(); ++s) {
            uint16_t *to = levels[s].data();
            if (sampleFormat == SAMPLEFORMAT_INT && layout.bits == 8)
                map<int8_t>(planes[s], to, perPlane, maximum, false);
            else if (sampleFormat == SAMPLEFORMAT_INT)
                map<int16_t>(planes[s], to, perPlane, maximum, false);
            else if (layout.bits == 16)
                map<qfloat16>(planes[s], to, perPlane, maximum, true);
            else if (layout.bits == 32)
                map<float>(planes[s], to, perPlane, maximum, true);
            else
                map<double>(planes[s], to, perPlane, maximum, true);
            mapped[s] = reinterpret_cast<const uint8_t *>(to);
        }
        return mapped;
    }

    // The largest finite colour sample of a row of floating-point samples.
    static double brightest(const Layout &layout, const uint8_t *const *planes)
    {
        double top = 0;
        const uint32_t planeCount = layout.separatePlanes ? layout.colourSamples : 1;
        const uint32_t step = layout.separatePlanes ? 1 : layout.samplesPerPixel;
        const uint32_t colours = layout.separatePlanes ? 1 : layout.colourSamples;
        for (uint32_t s = 0; s < planeCount; ++s)
            for (uint32_t c = 0; c < layout.width; ++c)
                for (uint32_t k = 0; k < colours; ++k) {
                    const size_t i = size_t(c) * step + k;
                    const double v = layout.bits == 16   ? double(reinterpret_cast<const qfloat16 *>(planes[s])[i])
                                     : layout.bits == 32 ? double(reinterpret_cast<const float *>(planes[s])[i])
                                                         : reinterpret_cast<const double *>(planes[s])[i];
                    if (std::isfinite(v) && v > top)
                        top = v;
                }
        return top;
    }

private:
    const Layout &layout;
    uint16_t sampleFormat;
    double maximum;
    size_t perPlane;
    std::vector<std::vector<uint16_t>> levels;
    const uint8_t *mapped[3] = {};
};

QString numberText(double value)
{
    return QString::number(value, 'g', 10);
}

// What reading a page of more than 8 bits found, for the dark-picture warning of a stack.
struct PageSamples {
    bool deep = false; // integer samples of more than 8 bits, scaled from range
    uint32_t brightest = 0;
    SampleRange range;
};

// Reads the picture of the current directory, its samples of more than 8 bits scaled from the range
// the page declares or else from stackRange. Returns false, having changed nothing, for a kind of
// TIFF it leaves to the general reader.
bool readPage(TIFF *t, const TiffSource &source, const PictureFile &file, DecodedPicture &out,
              const std::optional<SampleRange> &stackRange = std::nullopt, PageSamples *samples = nullptr)
{
    Layout layout;
    uint16_t photometric = 0, planar = PLANARCONFIG_CONTIG, sampleFormat = SAMPLEFORMAT_UINT;
    if (!TIFFGetField(t, TIFFTAG_IMAGEWIDTH, &layout.width) || !TIFFGetField(t, TIFFTAG_IMAGELENGTH, &layout.height))
        refuseWithMessage(source, file);
    refuseTooLarge(file.path, layout.width, layout.height);
    TIFFGetFieldDefaulted(t, TIFFTAG_BITSPERSAMPLE, &layout.bits);
    TIFFGetFieldDefaulted(t, TIFFTAG_SAMPLESPERPIXEL, &layout.samplesPerPixel);
    TIFFGetFieldDefaulted(t, TIFFTAG_PLANARCONFIG, &planar);
    TIFFGetFieldDefaulted(t, TIFFTAG_SAMPLEFORMAT, &sampleFormat);
    const bool hasPhotometric = TIFFGetField(t, TIFFTAG_PHOTOMETRIC, &photometric) == 1;
    layout.separatePlanes = planar == PLANARCONFIG_SEPARATE;
    layout.tiled = TIFFIsTiled(t) != 0;
    layout.palette = photometric == PHOTOMETRIC_PALETTE;
    layout.minIsWhite = photometric == PHOTOMETRIC_MINISWHITE;
    layout.colourSamples = photometric == PHOTOMETRIC_RGB ? 3 : 1;

    refuseMissingData(t, file);
    refuseSampleKindNotRead(file.path, layout.bits, sampleFormat);

    const bool integer = sampleFormat == SAMPLEFORMAT_UINT && layout.bits >= 1 && layout.bits <= 16;
    const bool signedSamples = sampleFormat == SAMPLEFORMAT_INT && (layout.bits == 8 || layout.bits == 16);
    const bool floating =
        sampleFormat == SAMPLEFORMAT_IEEEFP && (layout.bits == 16 || layout.bits == 32 || layout.bits == 64);
    const bool handled = hasPhotometric &&
                         (photometric == PHOTOMETRIC_MINISBLACK || photometric == PHOTOMETRIC_MINISWHITE ||
                          photometric == PHOTOMETRIC_RGB || photometric == PHOTOMETRIC_PALETTE) &&
                         (integer || ((signedSamples || floating) && !layout.palette)) &&
                         (!layout.palette || layout.bits <= 8) && layout.samplesPerPixel >= layout.colourSamples &&
                         layout.width > 0 && layout.height > 0;
    if (!handled) {
        refuseRowsQtLeavesShort(t, file, layout, photometric, sampleFormat);
        return false;
    }

    Palette palette;
    if (layout.palette) {
        uint16_t *red = nullptr, *green = nullptr, *blue = nullptr;
        if (!TIFFGetField(t, TIFFTAG_COLORMAP, &red, &green, &blue))
            refuseWithMessage(source, file);
        const size_t entries = size_t(1) << layout.bits;
        for (size_t i = 0; i < entries; ++i) {
            palette.red.push_back(SampleScale::scaled(red[i], 65535));
            palette.green.push_back(SampleScale::scaled(green[i], 65535));
            palette.blue.push_back(SampleScale::scaled(blue[i], 65535));
        }
    }

    // Signed and floating-point samples are first mapped to levels of 16-bit words.
    Layout levelLayout = layout;
    std::optional<LevelMapper> mapper;
    SampleRange range;
    const bool deep = (layout.bits > 8 && !layout.palette) || signedSamples;
    if (floating) {
        QString declaredBy;
        double maximum = declaredMaximum(t, declaredBy);
        if (maximum == 0) {
            // Without a declared range, samples of 0 to 1 are read as the fractions of full brightness
            // they usually are; larger ones have no meaning as levels.
            double top = 0;
            readRows(t, layout, source, file, [&](uint32_t, const uint8_t *const *planes) {
                top = std::max(top, LevelMapper::brightest(layout, planes));
            });
            if (top > 1.0)
                throw Error(QStringLiteral("The TIFF picture \"%1\" holds floating-point samples up to %2 and declares "
                                           "no range for them, so they cannot be turned into brightness levels. Save "
                                           "it with 16-bit integer samples, or declare its range (TIFF tag "
                                           "SMaxSampleValue, or max= in an ImageJ description).")
                                .arg(QDir::toNativeSeparators(file.path), numberText(top)));
            maximum = 1.0;
        }
        mapper.emplace(layout, sampleFormat, maximum);
        levelLayout.bits = 16;
        range.maximum = 255;
    } else if (signedSamples) {
        QString declaredBy;
        const double declared = declaredMaximum(t, declaredBy);
        const uint32_t full = (1u << (layout.bits - 1)) - 1;
        range.maximum = full;
        if (declared >= 1 && declared < full) {
            range.maximum = uint32_t(std::lround(declared));
            range.declaredBy = declaredBy;
        } else {
            range.declaredBy = QStringLiteral("its signed %1-bit samples").arg(layout.bits);
        }
        mapper.emplace(layout, sampleFormat, 0.0);
        levelLayout.bits = 16;
    } else if (deep) {
        range = deepRange(t, layout.bits, stackRange);
    }
    // Samples of fewer than 8 bits cover 0 to 2^bits - 1 exactly; deeper ones their declared range.
    SampleScale scale(deep || floating ? range.maximum : (1u << layout.bits) - 1);
    const RowConverter converter(levelLayout, palette, scale);
    RgbRaster rgb;
    rgb.resize(layout.width, layout.height);
    readRows(t, layout, source, file, [&](uint32_t r, const uint8_t *const *planes) {
        converter.convert(mapper ? (*mapper)(planes) : planes, rgb.row(r));
    });
    out.rgb = std::move(rgb);
    // Floating-point samples are scaled from their declared range or 0 to 1: a dark picture is dark.
    if (deep && !floating)
        out.warning = darkPictureWarning(file.path, scale.brightestSample(), range);
    if (samples)
        *samples = PageSamples{deep && !floating, scale.brightestSample(), range};
    return true;
}

constexpr ttag_t IJMetadataCountsTag = 50838; // bytes of each entry of the tag below
constexpr ttag_t IJMetadataTag = 50839;       // ImageJ's display ranges, colour tables, labels ...

// A resolution coarser than this many micrometres a pixel is a print resolution (72 or 300 dots an
// inch), not a microscope's: ordinary pictures carry one, and it says nothing of the specimen.
constexpr double CoarsestCalibration = 10.0;

// The values of a tag libtiff does not know, as it read them; empty when the page has none of type.
template <typename Value> std::vector<Value> unknownTag(TIFF *t, ttag_t tag, TIFFDataType type)
{
    const TIFFField *field = TIFFFindField(t, tag, TIFF_ANY);
    uint32_t count = 0;
    void *data = nullptr;
    if (!field || TIFFFieldDataType(field) != type || TIFFFieldPassCount(field) == 0 ||
        TIFFFieldReadCount(field) != TIFF_VARIABLE2 || TIFFGetField(t, tag, &count, &data) != 1 || !data)
        return {};
    const auto *values = static_cast<const Value *>(data);
    return std::vector<Value>(values, values + count);
}

// The stack the first page declares: by OME-XML or an ImageJ description, else the pages of the file
// as slices.
StackLayout stackLayout(TIFF *t, const PictureFile &file, int pages)
{
    const QByteArray description = descriptionOf(t);
    if (auto ome = omeLayout(description, file.path))
        return *ome;
    const std::vector<uint8_t> metadata = unknownTag<uint8_t>(t, IJMetadataTag, TIFF_BYTE);
    const std::vector<uint32_t> counts = unknownTag<uint32_t>(t, IJMetadataCountsTag, TIFF_LONG);
    const QByteArray metadataBytes(reinterpret_cast<const char *>(metadata.data()), qsizetype(metadata.size()));
    if (auto imageJ = imageJLayout(description, metadataBytes, counts, TIFFIsBigEndian(t) != 0))
        return *imageJ;
    StackLayout plain;
    plain.slices = std::max(1, pages);
    plain.channel.resize(1);
    return plain;
}

// The size of a pixel: as OME-XML gives it, as an ImageJ description's unit gives the TIFF resolution
// (pixels per unit), or as the TIFF resolution in pixels per centimetre or inch gives it when it is
// fine enough to be a microscope's.
void calibrate(TIFF *t, const StackLayout &layout, PictureFacts &facts)
{
    facts.sliceSpacingUm = layout.sliceSpacingUm;
    facts.sliceSpacingSource = layout.sliceSpacingSource;
    if (layout.pixelWidthUm) {
        facts.pixelWidthUm = layout.pixelWidthUm;
        facts.pixelHeightUm = layout.pixelHeightUm;
        facts.pixelSizeSource = layout.pixelSizeSource;
        return;
    }
    float x = 0, y = 0;
    if (TIFFGetField(t, TIFFTAG_XRESOLUTION, &x) != 1 || !(x > 0) || !std::isfinite(x))
        return;
    if (TIFFGetField(t, TIFFTAG_YRESOLUTION, &y) != 1 || !(y > 0) || !std::isfinite(y))
        y = x;
    if (layout.kind == QLatin1String("ImageJ")) {
        const QByteArray unit = imageJValue(descriptionOf(t), "unit");
        if (const auto per = micrometresPer(QString::fromUtf8(unit))) {
            facts.pixelWidthUm = *per / double(x);
            facts.pixelHeightUm = *per / double(y);
            facts.pixelSizeSource =
                QStringLiteral("the ImageJ description (unit=%1) and the TIFF resolution").arg(QString::fromUtf8(unit));
            return;
        }
    }
    uint16_t unit = RESUNIT_INCH;
    TIFFGetFieldDefaulted(t, TIFFTAG_RESOLUTIONUNIT, &unit);
    const double per = unit == RESUNIT_CENTIMETER ? 1e4 : unit == RESUNIT_INCH ? 25400.0 : 0.0;
    const double width = per / double(x), height = per / double(y);
    if (per == 0 || width > CoarsestCalibration || height > CoarsestCalibration)
        return;
    facts.pixelWidthUm = width;
    facts.pixelHeightUm = height;
    facts.pixelSizeSource = QStringLiteral("the TIFF resolution");
}

void addWarning(DecodedPicture &out, const QString &warning)
{
    if (warning.isEmpty())
        return;
    out.warning = out.warning.isEmpty() ? warning : out.warning + QLatin1Char('\n') + warning;
}

// The pages of a stack once read are no longer needed: the system may drop them from this process's
// memory (they stay in its file cache), so that reading a stack costs the memory of a few pages.
void releaseReadPages(const PictureFile &file)
{
    if (!file.mapped || file.bytes.isEmpty())
        return;
    const auto start = reinterpret_cast<uintptr_t>(file.bytes.data());
    const uintptr_t page = uintptr_t(sysconf(_SC_PAGESIZE));
    const uintptr_t aligned = start / page * page;
    ::madvise(reinterpret_cast<void *>(aligned), size_t(start - aligned) + size_t(file.bytes.size()), MADV_DONTNEED);
}

QString count(int n, const char *one, const char *many)
{
    return QStringLiteral("%1 %2").arg(n).arg(QLatin1String(n == 1 ? one : many));
}

// Refuses a choice of a slice or frame the picture does not have.
void refuseMissingPlane(const QString &path, int slices, int frames, const StackChoice &choice)
{
    if (choice.planes == StackChoice::Planes::First)
        return;
    const bool slice = choice.planes == StackChoice::Planes::Slice && (choice.slice < 1 || choice.slice > slices);
    if (!slice && choice.frame >= 1 && choice.frame <= frames)
        return;
    throw Error(QStringLiteral("\"%1\" holds %2 and %3, so it has no %4 %5.")
                    .arg(QDir::toNativeSeparators(path), count(slices, "slice", "slices"),
                         count(frames, "frame", "frames"), slice ? QStringLiteral("slice") : QStringLiteral("frame"))
                    .arg(slice ? choice.slice : choice.frame));
}

// A stack read as one picture: the chosen slice of the chosen frame, or the brightest sample over all
// slices of the frame. A stack of channels has one grey page per channel, each scaled from its own
// declared range; the mapped ones become red, green and blue. Every page is read on its own, so that
// the stack costs the memory of the picture and one page.
void readStack(TIFF *t, const TiffSource &source, const PictureFile &file, const StackLayout &layout, int pages,
               const StackChoice &choice, DecodedPicture &out)
{
    const QString path = QDir::toNativeSeparators(file.path);
    refuseMissingPlane(file.path, layout.slices, layout.frames, choice);
    const bool first = choice.planes == StackChoice::Planes::First;
    const bool project = choice.planes == StackChoice::Planes::MaxProjection;
    const int frame = first ? 0 : choice.frame - 1;
    const int fromSlice = project || first ? 0 : choice.slice - 1;
    const int toSlice = project ? layout.slices - 1 : fromSlice;
    const bool channelStack = layout.channels >= 2;
    ChannelMap map;
    if (channelStack) {
        map = resolveChannelMap(layout, choice.map);
        for (const int c : map.channel)
            if (c > layout.channels)
                throw Error(QStringLiteral("The channel mapping names channel %1, but \"%2\" holds %3.")
                                .arg(c)
                                .arg(path, count(layout.channels, "channel", "channels")));
    } else {
        map.channel = {1, 0, 0};
    }

    RgbRaster rgb;
    PageSamples brightest[3];
    for (int z = fromSlice; z <= toSlice; ++z)
        for (int k = 0; k < 3; ++k) {
            const int c = map.channel[size_t(k)] - 1;
            if (c < 0)
                continue;
            const int page = layout.page(c, z, frame);
            if (page < 0 || page >= pages)
                throw Error(QStringLiteral("\"%1\" declares %2, %3 and %4, but the page of channel %5, slice %6, "
                                           "frame %7 is not in the file (it holds %8), so it cannot be read.")
                                .arg(path, count(layout.channels, "channel", "channels"),
                                     count(layout.slices, "slice", "slices"), count(layout.frames, "frame", "frames"))
                                .arg(c + 1)
                                .arg(z + 1)
                                .arg(frame + 1)
                                .arg(count(pages, "page", "pages")));
            DecodedPicture plane;
            PageSamples samples;
            const std::optional<SampleRange> declared =
                size_t(c) < layout.channel.size() ? layout.channel[size_t(c)].range : std::nullopt;
            if (!TIFFSetDirectory(t, tdir_t(page)) || !readPage(t, source, file, plane, declared, &samples))
                throw Error(QStringLiteral("Page %1 of the stack \"%2\" cannot be read: each page must be a grey or "
                                           "colour picture of the same size. Save the stack again as a TIFF of 8 or "
                                           "16 bits.")
                                .arg(page + 1)
                                .arg(path));
            releaseReadPages(file);
            if (rgb.empty()) {
                // The page held beside the picture counts with it.
                refuseTooLarge(file.path, plane.rgb.width, plane.rgb.height, uint64_t(plane.rgb.pixels.size()));
                rgb.resize(plane.rgb.width, plane.rgb.height);
            } else if (plane.rgb.width != rgb.width || plane.rgb.height != rgb.height) {
                throw Error(QStringLiteral("The pages of \"%1\" differ in size (%2 x %3 and %4 x %5), so they cannot "
                                           "be read as one stack.")
                                .arg(path)
                                .arg(rgb.width)
                                .arg(rgb.height)
                                .arg(plane.rgb.width)
                                .arg(plane.rgb.height));
            }
            uint8_t *to = rgb.pixels.data();
            const uint8_t *from = plane.rgb.pixels.data();
            const size_t bytes = rgb.pixels.size();
            if (channelStack) {
                // A grey page: its blue byte is its level. Blue, green, red: red (k 0) goes to byte 2.
                for (size_t i = 0, target = size_t(2 - k); i < bytes; i += 3)
                    to[i + target] = std::max(to[i + target], from[i]);
            } else {
                for (size_t i = 0; i < bytes; ++i)
                    to[i] = std::max(to[i], from[i]);
            }
            PageSamples &b = brightest[k];
            b.brightest = std::max(b.brightest, samples.brightest);
            b.deep = samples.deep;
            b.range = samples.range;
        }
    out.rgb = std::move(rgb);
    for (int k = 0; k < 3; ++k)
        if (brightest[k].deep)
            addWarning(out, darkPictureWarning(file.path, brightest[k].brightest, brightest[k].range,
                                               channelStack ? map.channel[size_t(k)] : 0));
    std::vector<int> unread;
    for (int c = 1; c <= layout.channels && channelStack; ++c)
        if (std::find(map.channel.begin(), map.channel.end(), c) == map.channel.end())
            unread.push_back(c);
    if (!unread.empty()) {
        QStringList numbers;
        for (const int c : unread)
            numbers << QString::number(c);
        addWarning(out, QStringLiteral("\"%1\" holds %2; red, green and blue are its channels %3 (0: none), so "
                                       "channel %4 is not read.")
                            .arg(path, count(layout.channels, "channel", "channels"), map.text(),
                                 numbers.join(QStringLiteral(", "))));
    }
    const int planes = layout.channels * layout.slices * layout.frames;
    if (first && planes > layout.channels && channelStack)
        addWarning(out, QStringLiteral("\"%1\" holds %2 pages; only its first %3 (the channels of the first slice "
                                       "and frame) are read.")
                            .arg(path)
                            .arg(pages)
                            .arg(layout.channels));
    else if (first && planes > 1 && !channelStack)
        addWarning(out, QStringLiteral("\"%1\" holds %2 pages; only the first page is read.").arg(path).arg(pages));

    PictureFacts &facts = out.facts;
    facts.channels = layout.channels;
    facts.slices = layout.slices;
    facts.frames = layout.frames;
    if (channelStack) {
        facts.channelMap = map.text();
        facts.channelMapSource = map.source;
    }
    if (layout.slices * layout.frames > 1) {
        facts.slice = project ? QStringLiteral("max") : QString::number(fromSlice + 1);
        facts.frame = QString::number(frame + 1);
    }
}
} // namespace

QSize tiffHeaderSize(QByteArrayView bytes)
{
    TiffSource source;
    source.bytes = bytes;
    const auto tiff = openTiff(source, QString());
    uint32_t width = 0, height = 0;
    if (!tiff || !TIFFGetField(tiff.get(), TIFFTAG_IMAGEWIDTH, &width) ||
        !TIFFGetField(tiff.get(), TIFFTAG_IMAGELENGTH, &height) || width == 0 || height == 0 || width > INT_MAX ||
        height > INT_MAX)
        return {};
    return QSize(int(width), int(height));
}

PictureFacts tiffStackFacts(const PictureFile &file)
{
    PictureFacts facts;
    if (tiffTagsEndEarly(file.bytes))
        return facts;
    TiffSource source;
    source.bytes = file.bytes;
    const auto tiff = openTiff(source, file.path);
    if (!tiff || !TIFFSetDirectory(tiff.get(), 0))
        return facts;
    TIFF *t = tiff.get();
    const int pages = int(TIFFNumberOfDirectories(t));
    const StackLayout layout = stackLayout(t, file, pages);
    calibrate(t, layout, facts);
    if (pages < 2)
        return facts;
    const bool declared = !layout.kind.isEmpty() && layout.isStack();
    facts.channels = declared ? layout.channels : 1;
    facts.slices = declared ? layout.slices : pages;
    facts.frames = declared ? layout.frames : 1;
    if (facts.channels >= 2) {
        const ChannelMap map = resolveChannelMap(layout, std::nullopt);
        facts.channelMap = map.text();
        facts.channelMapSource = map.source;
    }
    return facts;
}

bool readTiff(const PictureFile &file, const StackChoice &choice, DecodedPicture &out)
{
    if (tiffTagsEndEarly(file.bytes))
        refuseDataEndsEarly(file.path);
    TiffSource source;
    source.bytes = file.bytes;
    const auto tiff = openTiff(source, file.path);
    if (!tiff)
        refuseWithMessage(source, file);
    TIFF *t = tiff.get();
    const int pages = int(TIFFNumberOfDirectories(t));
    if (!TIFFSetDirectory(t, 0))
        refuseWithMessage(source, file);
    const StackLayout layout = stackLayout(t, file, pages);
    PictureFacts facts;
    calibrate(t, layout, facts);
    // A TIFF of several pages that declares no stack is read from its first page unless a slice is
    // chosen: its pages may be anything (thumbnails, pictures of other kinds).
    const bool declared = !layout.kind.isEmpty() && layout.isStack();
    if (pages > 1 && (declared || choice.planes != StackChoice::Planes::First)) {
        readStack(t, source, file, layout, pages, choice, out);
        out.facts.pixelWidthUm = facts.pixelWidthUm;
        out.facts.pixelHeightUm = facts.pixelHeightUm;
        out.facts.pixelSizeSource = facts.pixelSizeSource;
        out.facts.sliceSpacingUm = facts.sliceSpacingUm;
        out.facts.sliceSpacingSource = facts.sliceSpacingSource;
        return true;
    }
    const bool read = readPage(t, source, file, out, layout.channel.empty() ? std::nullopt : layout.channel[0].range);
    if (pages > 1) {
        addWarning(out, QStringLiteral("\"%1\" holds %2 pages; only the first page is read.")
                            .arg(QDir::toNativeSeparators(file.path))
                            .arg(pages));
        facts.slices = pages;
        facts.slice = facts.frame = QStringLiteral("1");
    }
    out.facts = facts;
    return read;
}

} // namespace tess
