#include "PngWholeStream.h"

#include "base/HugePages.h"

#include <libdeflate.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace tess {
namespace {

uint32_t bigEndian(const uint8_t *p)
{
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

// libpng refuses larger sides by default (its user limits); such files are left to it.
constexpr uint32_t LargestSide = 1000000;

struct Header {
    uint32_t width = 0;
    uint32_t height = 0;
    int colourType = 0;
    int channels = 0;
};

// The header of a picture this reader takes: 8-bit samples, no interlacing, the standard methods.
bool takenHeader(const uint8_t *data, uint32_t length, Header &header)
{
    if (length != 13)
        return false;
    header.width = bigEndian(data);
    header.height = bigEndian(data + 4);
    const int depth = data[8];
    header.colourType = data[9];
    if (header.width == 0 || header.height == 0 || header.width > LargestSide || header.height > LargestSide ||
        depth != 8 || data[10] != 0 || data[11] != 0 || data[12] != 0)
        return false;
    switch (header.colourType) {
    case 0:
        header.channels = 1;
        return true; // grey
    case 2:
        header.channels = 3;
        return true; // RGB
    case 3:
        header.channels = 1;
        return true; // palette
    case 4:
        header.channels = 2;
        return true; // grey and alpha
    case 6:
        header.channels = 4;
        return true; // RGB and alpha
    default:
        return false;
    }
}

struct Decompressor {
    libdeflate_decompressor *d = libdeflate_alloc_decompressor();
    ~Decompressor() { libdeflate_free_decompressor(d); }
};

// The predictor of the Paeth filter: of left, above and upper left, the one nearest to
// left + above - upper left, ties in that order.
inline uint8_t paeth(int a, int b, int c)
{
    const int pa = std::abs(b - c), pb = std::abs(a - c), pc = std::abs(a + b - 2 * c);
    return uint8_t(pa <= pb && pa <= pc ? a : pb <= pc ? b : c);
}

template <int Bpp> void unfilterPaeth(uint8_t *row, const uint8_t *above, size_t rowBytes)
{
    for (int i = 0; i < Bpp && size_t(i) < rowBytes; ++i)
        row[i] = uint8_t(row[i] + above[i]);
    for (size_t i = Bpp; i < rowBytes; ++i)
        row[i] = uint8_t(row[i] + paeth(row[i - Bpp], above[i], above[i - Bpp]));
}

template <int Bpp> void unfilterSub(uint8_t *row, size_t rowBytes)
{
    for (size_t i = Bpp; i < rowBytes; ++i)
        row[i] = uint8_t(row[i] + row[i - Bpp]);
}

template <int Bpp> void unfilterAverage(uint8_t *row, const uint8_t *above, size_t rowBytes)
{
    for (int i = 0; i < Bpp && size_t(i) < rowBytes; ++i)
        row[i] = uint8_t(row[i] + above[i] / 2);
    for (size_t i = Bpp; i < rowBytes; ++i)
        row[i] = uint8_t(row[i] + (unsigned(row[i - Bpp]) + above[i]) / 2);
}

template <int Bpp> bool unfilter(uint8_t filter, uint8_t *row, const uint8_t *above, size_t rowBytes)
{
    switch (filter) {
    case 0:
        return true;
    case 1:
        unfilterSub<Bpp>(row, rowBytes);
        return true;
    case 2:
        for (size_t i = 0; i < rowBytes; ++i)
            row[i] = uint8_t(row[i] + above[i]);
        return true;
    case 3:
        unfilterAverage<Bpp>(row, above, rowBytes);
        return true;
    case 4:
        unfilterPaeth<Bpp>(row, above, rowBytes);
        return true;
    default:
        return false;
    }
}

// One unfiltered row of 8-bit samples into blue, green, red; alpha is not read, as with libpng. The
// largest palette index of the row is kept in largestIndex.
void convertRow(const uint8_t *source, const Header &header, const uint8_t (*palette)[3], uint8_t *target,
                uint8_t &largestIndex)
{
    const uint32_t width = header.width;
    switch (header.colourType) {
    case 3: {
        uint8_t largest = largestIndex;
        for (uint32_t c = 0; c < width; ++c) {
            const uint8_t *entry = palette[source[c]];
            largest = std::max(largest, source[c]);
            target[3 * c] = entry[2];
            target[3 * c + 1] = entry[1];
            target[3 * c + 2] = entry[0];
        }
        largestIndex = largest;
        return;
    }
    case 2:
        for (uint32_t c = 0; c < width; ++c, source += 3) {
            target[3 * c] = source[2];
            target[3 * c + 1] = source[1];
            target[3 * c + 2] = source[0];
        }
        return;
    case 6:
        for (uint32_t c = 0; c < width; ++c, source += 4) {
            target[3 * c] = source[2];
            target[3 * c + 1] = source[1];
            target[3 * c + 2] = source[0];
        }
        return;
    default: {
        const int step = header.channels;
        for (uint32_t c = 0; c < width; ++c, source += step)
            target[3 * c] = target[3 * c + 1] = target[3 * c + 2] = source[0];
        return;
    }
    }
}

// Row r of an RGB picture inflated in place, unfiltered, moved back to where the image keeps it (by
// r + 1 bytes: the filter bytes of this row and those above) as blue, green, red. Each pixel is read
// before the bytes it overlaps are written.
void placeRgbRow(uint8_t *pixels, size_t stride, uint32_t r, uint32_t width)
{
    const uint8_t *source = pixels + stride * r + 1;
    uint8_t *target = pixels + size_t(width) * 3 * r;
    for (uint32_t c = 0; c < width; ++c) {
        const uint8_t red = source[3 * c], green = source[3 * c + 1], blue = source[3 * c + 2];
        target[3 * c] = blue;
        target[3 * c + 1] = green;
        target[3 * c + 2] = red;
    }
}

} // namespace

bool unfilterPngRow(uint8_t filter, uint8_t *row, const uint8_t *above, size_t rowBytes, int bytesPerPixel)
{
    switch (bytesPerPixel) {
    case 1:
        return unfilter<1>(filter, row, above, rowBytes);
    case 2:
        return unfilter<2>(filter, row, above, rowBytes);
    case 3:
        return unfilter<3>(filter, row, above, rowBytes);
    default:
        return unfilter<4>(filter, row, above, rowBytes);
    }
}

bool readPngWholeStream(const PictureFile &file, DecodedPicture &out)
{
    const auto *bytes = reinterpret_cast<const uint8_t *>(file.bytes.data());
    const size_t size = size_t(file.bytes.size());
    if (size < 8 || std::memcmp(bytes, "\x89PNG\r\n\x1a\n", 8) != 0)
        return false;

    // The chunks up to the end of the image data, each with its checksum verified as libpng does for
    // the critical ones; a bad ancillary chunk is skipped, as libpng skips it. The image data of one
    // IDAT is inflated where it lies; that of several is gathered first.
    Header header;
    bool haveHeader = false;
    uint8_t palette[256][3] = {};
    bool havePalette = false;
    size_t paletteEntries = 0;
    struct Span {
        const uint8_t *data;
        size_t bytes;
    };
    std::vector<Span> idats;
    size_t idatBytes = 0;
    bool inData = false;
    size_t at = 8;
    for (;;) {
        if (inData && at == size)
            break; // no IEND: libpng, reading no further than the rows, accepts that too
        if (size - at < 12)
            return false;
        const uint32_t length = bigEndian(bytes + at);
        if (length > 0x7fffffffu || size - at - 12 < length)
            return false;
        const uint8_t *type = bytes + at + 4;
        const uint8_t *data = type + 4;
        const bool critical = (type[0] & 0x20) == 0;
        const bool isIdat = std::memcmp(type, "IDAT", 4) == 0;
        if (inData && !isIdat)
            break; // the image data is complete; libpng reads no further either
        const uint32_t crc = libdeflate_crc32(0, type, length + 4);
        if (crc != bigEndian(data + length)) {
            if (critical)
                return false;
        } else if (std::memcmp(type, "IHDR", 4) == 0) {
            if (haveHeader || at != 8 || !takenHeader(data, length, header))
                return false;
            haveHeader = true;
        } else if (!haveHeader) {
            return false;
        } else if (std::memcmp(type, "PLTE", 4) == 0) {
            if (havePalette || length % 3 != 0 || length == 0 || length / 3 > 256)
                return false;
            if (header.colourType == 3)
                std::memcpy(palette, data, length);
            havePalette = true;
            paletteEntries = length / 3;
        } else if (isIdat) {
            if (header.colourType == 3 && !havePalette)
                return false;
            idats.push_back({data, length});
            idatBytes += length;
            inData = true;
        } else if (critical) {
            return false; // IEND before the data, or a critical chunk libpng does not know
        }
        at += size_t(length) + 12;
    }
    const uint8_t *idat = idats.front().data;
    HugePageVector<uint8_t> gathered;
    if (idats.size() > 1) {
        gathered.reserve(idatBytes);
        for (const Span &span : idats)
            gathered.insert(gathered.end(), span.data, span.data + span.bytes);
        idat = gathered.data();
    }
    // The inflated rows (at most 4 bytes a pixel) take the place of the decoded copy that the intake's
    // budget allows for every picture, so the refusal is libpng's.
    refuseTooLarge(file.path, header.width, header.height);
    const size_t rowBytes = size_t(header.width) * size_t(header.channels);
    const size_t stride = rowBytes + 1; // the filter byte, then the row
    // zlib refuses distances beyond the window the stream declares, which libdeflate would follow; a
    // window below 32 KB (written for small pictures) is taken only where it holds all the data.
    if (idatBytes < 2 || ((idat[0] >> 4) < 7 && stride * header.height > size_t(256) << (idat[0] >> 4)))
        return false;

    Decompressor inflate;
    if (!inflate.d)
        throw std::bad_alloc();
    // An RGB picture is inflated into the image's own memory (one byte a row more than it needs, for
    // the filter bytes), unfiltered there and moved into place a row behind, since the row above is
    // read in the file's order; other kinds are inflated into a buffer of their own.
    const bool inPlace = header.colourType == 2;
    RgbRaster rgb;
    HugePageVector<uint8_t> separate;
    HugePageVector<uint8_t> &filtered = inPlace ? rgb.pixels : separate;
    filtered.resize(stride * header.height);
    if (libdeflate_zlib_decompress(inflate.d, idat, idatBytes, filtered.data(), filtered.size(), nullptr) !=
        LIBDEFLATE_SUCCESS)
        return false;
    gathered = {};
    if (!inPlace)
        rgb.resize(header.width, header.height);
    rgb.width = header.width;
    rgb.height = header.height;

    const std::vector<uint8_t> zeros(rowBytes, 0);
    const uint8_t *above = zeros.data();
    uint8_t largestIndex = 0;
    for (uint32_t r = 0; r < header.height; ++r) {
        uint8_t *row = filtered.data() + stride * r;
        if (!unfilterPngRow(row[0], row + 1, above, rowBytes, header.channels))
            return false;
        if (!inPlace)
            convertRow(row + 1, header, palette, rgb.row(r), largestIndex);
        else if (r > 0)
            placeRgbRow(filtered.data(), stride, r - 1, header.width);
        above = row + 1;
    }
    if (inPlace) {
        placeRgbRow(filtered.data(), stride, header.height - 1, header.width);
        rgb.pixels.resize(rowBytes * header.height);
    }
    // A pixel beyond the palette is damage that libpng refuses with the intake's message.
    if (header.colourType == 3 && largestIndex >= paletteEntries)
        return false;
    out.rgb = std::move(rgb);
    return true;
}

} // namespace tess
