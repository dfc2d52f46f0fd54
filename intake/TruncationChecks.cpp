#include "TruncationChecks.h"

#include <algorithm>
#include <cstdint>

namespace tess {
namespace {

enum class RunLengthCoverage { Complete, SkipsPixels, RunsPastRow, EndsEarly };

class Bytes {
public:
    explicit Bytes(QByteArrayView bytes) : data(bytes) {}
    qsizetype size() const { return data.size(); }
    bool has(qsizetype at, qsizetype count) const { return at >= 0 && count >= 0 && at <= size() - count; }
    uint32_t byte(qsizetype at) const { return uint8_t(data[at]); }
    uint32_t little16(qsizetype at) const { return byte(at) | byte(at + 1) << 8; }
    uint32_t little32(qsizetype at) const { return little16(at) | little16(at + 2) << 16; }
    uint32_t big16(qsizetype at) const { return byte(at) << 8 | byte(at + 1); }
    uint32_t big32(qsizetype at) const { return big16(at) << 16 | big16(at + 2); }

private:
    QByteArrayView data;
};

// Run-length coded rows end with the end-of-bitmap code (0, 1); every other code is followed by
// the data it announces. Codes that move on without drawing (end of line before the row is full, a
// jump, the end of the bitmap before its last pixel) leave pixels that the file does not define.
// Runs that go past the end of their padded row are not decoded as written either: the bitmap
// reader cuts the first row's runs at its end (and then reads the rest of an absolute run as codes)
// and lets the runs of the other rows spill into the rows next to them in memory.
RunLengthCoverage runLengthCoverage(const Bytes &b, qsizetype at, bool fourBits, int64_t width, int64_t height)
{
    // A row is stored padded to whole 32-bit words, and a run may reach into that padding (encoders
    // code the padded row); only beyond it does a run leave its row.
    const int64_t bits = fourBits ? 4 : 8;
    const int64_t paddedWidth = (width * bits + 31) / 32 * 32 / bits;
    int64_t x = 0, y = 0;
    bool skips = false, overruns = false;
    while (b.has(at, 2)) {
        const uint32_t count = b.byte(at), code = b.byte(at + 1);
        at += 2;
        if (count != 0) {
            overruns = overruns || (y < height && x + count > paddedWidth);
            x += count;
            continue;
        }
        if (code == 0) {
            skips = skips || (x < width && y < height);
            x = 0;
            ++y;
        } else if (code == 1) {
            skips = skips || y < height - 1 || (y == height - 1 && x < width);
            return skips      ? RunLengthCoverage::SkipsPixels
                   : overruns ? RunLengthCoverage::RunsPastRow
                              : RunLengthCoverage::Complete;
        } else if (code == 2) {
            if (!b.has(at, 2))
                break;
            skips = skips || b.byte(at) != 0 || b.byte(at + 1) != 0;
            x += b.byte(at);
            y += b.byte(at + 1);
            at += 2;
        } else {
            const qsizetype bytes = fourBits ? (code + 1) / 2 : code;
            at += (bytes + 1) & ~qsizetype(1);
            overruns = overruns || (y < height && x + code > paddedWidth);
            x += code;
        }
    }
    return RunLengthCoverage::EndsEarly;
}

// The header read as Qt's reader reads it: info headers of 40, 64, 108 or 124 bytes hold 32-bit
// sizes, a colour count and a compression; any other size is taken for the old header of 16-bit
// sizes, with the colour table (3 bytes an entry for a 12-byte header) after the bytes it declares.
// The colour table follows the headers and the bit masks; the pixel data starts at the declared
// offset, or right after the table when the offset lies before its end.
bool readBitmapHeader(const Bytes &b, BitmapHeader &h)
{
    h = BitmapHeader();
    constexpr qsizetype FileHeaderBytes = 14;
    if (!b.has(0, 18) || b.byte(0) != 'B' || b.byte(1) != 'M')
        return false;
    h.offset = b.little32(10);
    const uint32_t infoBytes = b.little32(14);
    uint32_t declaredColours = 0;
    if (infoBytes == 40 || infoBytes == 64 || infoBytes == 108 || infoBytes == 124) {
        if (!b.has(0, 50))
            return false;
        h.width = int32_t(b.little32(18));
        h.height = int32_t(b.little32(22));
        h.bits = b.little16(28);
        h.compression = b.little32(30);
        declaredColours = b.little32(46);
    } else {
        if (!b.has(0, 26))
            return false;
        h.width = int16_t(b.little16(18));
        h.height = int16_t(b.little16(20));
        h.bits = b.little16(24);
    }
    h.topDown = h.height < 0;
    if (h.height < 0)
        h.height = -h.height;
    if (h.width <= 0 || h.bits == 0 || h.bits > 64)
        return false;
    const bool masks = h.compression == 3 && (h.bits == 16 || h.bits == 32) && infoBytes < 108;
    h.colours = h.bits <= 8 ? (declaredColours != 0 ? int64_t(declaredColours) : int64_t(1) << h.bits) : 0;
    const int64_t entryBytes = infoBytes == 12 ? 3 : 4;
    const int64_t tableEnd = FileHeaderBytes + int64_t(infoBytes) + (masks ? 12 : 0) + h.colours * entryBytes;
    h.tableEnd = qsizetype(tableEnd);
    h.tableStart = qsizetype(tableEnd - h.colours * entryBytes);
    h.entryBytes = qsizetype(entryBytes);
    h.dataStart = std::max(h.offset, h.tableEnd);
    return true;
}

bool bitmapEndsEarly(const Bytes &b)
{
    BitmapHeader h;
    if (!readBitmapHeader(b, h))
        return false;
    const int64_t width = h.width, height = h.height, start = h.dataStart;
    const uint32_t bits = h.bits, compression = h.compression;
    switch (compression) {
    case 0: // plain rows
    case 3: // rows with bit fields
    case 6: {
        const int64_t stride = (width * bits + 31) / 32 * 4;
        const int64_t room = int64_t(b.size()) - start;
        return room < 0 || height > room / stride;
    }
    case 1:
    case 2:
        return runLengthCoverage(b, start, compression == 2, width, height) == RunLengthCoverage::EndsEarly;
    default:
        return false;
    }
}

// Segments up to the first scan carry their length; a scan's coded data runs to the next marker
// (0xFF followed by neither 0 nor a restart code), which is another table, another scan (progressive
// pictures) or the end of the picture.
bool jpegEndsEarly(const Bytes &b)
{
    if (!b.has(0, 2) || b.byte(0) != 0xFF || b.byte(1) != 0xD8)
        return false;
    qsizetype at = 2;
    bool inScan = false;
    while (true) {
        if (inScan) {
            while (b.has(at, 2) && !(b.byte(at) == 0xFF && b.byte(at + 1) != 0 &&
                                     !(b.byte(at + 1) >= 0xD0 && b.byte(at + 1) <= 0xD7) && b.byte(at + 1) != 0xFF))
                ++at;
            if (!b.has(at, 2))
                return true;
        }
        if (!b.has(at, 2))
            return true;
        if (b.byte(at) != 0xFF)
            return false; // not a marker: broken, left to the decoder
        while (b.has(at + 1, 1) && b.byte(at + 1) == 0xFF)
            ++at; // fill bytes
        if (!b.has(at, 2))
            return true;
        const uint32_t marker = b.byte(at + 1);
        at += 2;
        if (marker == 0xD9)
            return false;
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7))
            continue;
        if (!b.has(at, 2))
            return true;
        at += b.big16(at);
        if (marker == 0xDA)
            inScan = true;
    }
}

bool skipSubBlocks(const Bytes &b, qsizetype &at)
{
    while (b.has(at, 1)) {
        const uint32_t length = b.byte(at);
        at += 1 + length;
        if (length == 0)
            return true;
    }
    return false;
}

// Where the walk through a GIF's blocks up to its first picture stops: at the picture's descriptor,
// where the data ends (also inside an extension's sub-blocks), or at another block (the trailer, or
// a broken block that is left to the decoder).
struct GifWalk {
    enum Stop { Frame, DataEnds, OtherBlock } stop = DataEnds;
    qsizetype at = 0;
};

// Walks the blocks of a GIF that come before its first picture; onExtension sees each extension
// block at its introducer before its sub-blocks are passed over.
template <typename OnExtension> GifWalk walkToFirstFrame(const Bytes &b, OnExtension onExtension)
{
    const uint32_t flags = b.byte(10);
    qsizetype at = 13;
    if (flags & 0x80)
        at += 3 * (qsizetype(2) << (flags & 7));
    while (b.has(at, 1)) {
        const uint32_t block = b.byte(at);
        if (block == 0x2C)
            return {GifWalk::Frame, at};
        if (block != 0x21)
            return {GifWalk::OtherBlock, at};
        onExtension(at);
        at += 2;
        if (!skipSubBlocks(b, at))
            return {GifWalk::DataEnds, at};
    }
    return {GifWalk::DataEnds, at};
}

bool gifEndsEarly(const Bytes &b)
{
    if (!b.has(0, 13) || b.byte(0) != 'G' || b.byte(1) != 'I' || b.byte(2) != 'F')
        return false;
    const GifWalk walk = walkToFirstFrame(b, [](qsizetype) {});
    if (walk.stop != GifWalk::Frame)
        return walk.stop == GifWalk::DataEnds;
    qsizetype at = walk.at;
    if (!b.has(at, 10))
        return true;
    const uint32_t local = b.byte(at + 9);
    at += 10;
    if (local & 0x80)
        at += 3 * (qsizetype(2) << (local & 7));
    at += 1; // the code size
    return !skipSubBlocks(b, at);
}

// The screen size the GIF reader takes for a side of the first frame: a declared size far larger than
// the frame is disbelieved, and a size it disbelieves or that is 0 becomes the frame's far edge.
int64_t gifScreenSide(int64_t declared, int64_t frameStart, int64_t frameSize)
{
    if (declared / 10 > std::max<int64_t>(frameSize, 200) || declared <= 0)
        return frameStart + frameSize;
    return declared;
}

bool webpEndsEarly(const Bytes &b)
{
    if (!b.has(0, 12) || b.byte(0) != 'R' || b.byte(1) != 'I' || b.byte(2) != 'F' || b.byte(3) != 'F')
        return false;
    return int64_t(b.size()) < 8 + int64_t(b.little32(4));
}

bool iconEndsEarly(const Bytes &b)
{
    if (!b.has(0, 6) || b.little16(0) != 0)
        return false;
    const qsizetype count = b.little16(4);
    if (!b.has(6, 16 * count))
        return true;
    for (qsizetype k = 0; k < count; ++k) {
        const qsizetype entry = 6 + 16 * k;
        const int64_t end = int64_t(b.little32(entry + 12)) + int64_t(b.little32(entry + 8));
        if (end > int64_t(b.size()))
            return true;
    }
    return false;
}

} // namespace

bool readBitmapHeader(QByteArrayView bytes, BitmapHeader &header)
{
    return readBitmapHeader(Bytes(bytes), header);
}

bool gifBackgroundFromUnreadTable(QByteArrayView bytes)
{
    const Bytes b(bytes);
    if (!b.has(0, 13))
        return false;
    const uint32_t flags = b.byte(10);
    const int64_t background = (flags & 0x80) ? int64_t(b.byte(11)) : -1;
    int64_t transparent = -1;
    bool transparentUnknown = false;
    const GifWalk walk = walkToFirstFrame(b, [&](qsizetype at) {
        // A graphic control extension sets the transparent colour; a block too short to hold its
        // index leaves the reader with a stale one.
        if (b.has(at, 4) && b.byte(at + 1) == 0xF9) {
            const bool hasTransparency = b.byte(at + 3) & 1;
            transparentUnknown = hasTransparency && (b.byte(at + 2) < 4 || !b.has(at + 6, 1));
            transparent = hasTransparency && !transparentUnknown ? int64_t(b.byte(at + 6)) : -1;
        }
    });
    const qsizetype at = walk.at;
    if (walk.stop != GifWalk::Frame || !b.has(at, 10))
        return false;
    const int64_t left = b.little16(at + 1), top = b.little16(at + 3);
    const int64_t width = b.little16(at + 5), height = b.little16(at + 7);
    const uint32_t frameFlags = b.byte(at + 9);
    if (!(frameFlags & 0x80))
        return false; // the fill takes the screen's table, read before
    const bool coversScreen = left == 0 && top == 0 && width >= gifScreenSide(b.little16(6), left, width) &&
                              height >= gifScreenSide(b.little16(8), top, height);
    if (coversScreen)
        return false;
    if (transparentUnknown)
        return true;
    const int64_t fill = transparent >= 0 ? transparent : background;
    // Indexes past the table are painted transparent, not looked up.
    return fill >= 0 && fill < (int64_t(2) << (frameFlags & 7));
}

BitmapRunLengthFault bitmapRunLengthFault(QByteArrayView bytes)
{
    const Bytes b(bytes);
    BitmapHeader h;
    if (!readBitmapHeader(b, h) || (h.compression != 1 && h.compression != 2))
        return BitmapRunLengthFault::None;
    switch (runLengthCoverage(b, h.dataStart, h.compression == 2, h.width, h.height)) {
    case RunLengthCoverage::SkipsPixels:
        return BitmapRunLengthFault::SkipsPixels;
    case RunLengthCoverage::RunsPastRow:
        return BitmapRunLengthFault::RunsPastRow;
    default:
        return BitmapRunLengthFault::None; // complete, or refused as ending early
    }
}

BitmapTableFault bitmapTableFault(QByteArrayView bytes)
{
    const Bytes b(bytes);
    BitmapHeader h;
    BitmapTableFault fault;
    if (!readBitmapHeader(b, h) || h.bits > 8)
        return fault;
    fault.bits = h.bits;
    fault.colours = h.colours;
    if (h.colours > int64_t(1) << h.bits)
        fault.kind = BitmapTableFault::MoreColoursThanBits;
    else if (h.offset != 0 && h.offset < h.tableEnd)
        fault.kind = BitmapTableFault::TableRunsIntoPixels;
    return fault;
}

std::optional<BitmapFields> bitmapSixteenBitFields(QByteArrayView bytes)
{
    const Bytes b(bytes);
    BitmapHeader h;
    if (!readBitmapHeader(b, h) || h.bits != 16 || (h.compression != 0 && h.compression != 3))
        return std::nullopt;
    if (h.compression == 0)
        return BitmapFields{31, 31, 31};
    // The masks follow the 40-byte info header, or are its continuation in the longer ones.
    if (!b.has(54, 12))
        return std::nullopt;
    const auto field = [](uint32_t mask) {
        while (mask != 0 && (mask & 1) == 0)
            mask >>= 1;
        return mask;
    };
    const BitmapFields fields{field(b.little32(54)), field(b.little32(58)), field(b.little32(62))};
    // Fields of more than 8 bits, or none, are read by the reader's own rule.
    for (const uint32_t top : {fields.red, fields.green, fields.blue})
        if (top == 0 || top > 255 || (top & (top + 1)) != 0)
            return std::nullopt;
    return fields;
}

bool tiffTagsEndEarly(QByteArrayView bytes)
{
    const Bytes b(bytes);
    // A file that stops inside the 8 bytes of the header has lost its directory.
    if (!b.has(0, 8))
        return b.has(0, 2) && ((b.byte(0) == 'I' && b.byte(1) == 'I') || (b.byte(0) == 'M' && b.byte(1) == 'M'));
    const bool little = b.byte(0) == 'I' && b.byte(1) == 'I';
    const bool big = b.byte(0) == 'M' && b.byte(1) == 'M';
    if (!little && !big)
        return false;
    const auto u16 = [&](qsizetype at) { return little ? b.little16(at) : b.big16(at); };
    const auto u32 = [&](qsizetype at) { return little ? b.little32(at) : b.big32(at); };
    const auto u64 = [&](qsizetype at) {
        const uint64_t low = u32(at), high = u32(at + 4);
        return little ? low | high << 32 : high | low << 32;
    };
    const uint32_t version = u16(2);
    if (version != 42 && version != 43)
        return false;
    const bool large = version == 43; // BigTIFF: 64-bit counts and offsets
    if (large && !b.has(0, 16))
        return false;
    const uint64_t directory = large ? u64(8) : u32(4);
    const uint64_t size = uint64_t(b.size());
    const uint64_t countBytes = large ? 8 : 2, entryBytes = large ? 20 : 12, inlineBytes = large ? 8 : 4;
    if (directory > size || size - directory < countBytes)
        return true;
    const uint64_t entries = large ? u64(qsizetype(directory)) : u16(qsizetype(directory));
    if ((size - directory - countBytes) / entryBytes < entries)
        return true;
    for (uint64_t k = 0; k < entries; ++k) {
        // NOLINTNEXTLINE(bugprone-misplaced-widening-cast): 64 bits to 64, and the sum is below size (checked above)
        const qsizetype entry = qsizetype(directory + countBytes + k * entryBytes);
        static const uint8_t typeBytes[] = {0, 1, 1, 2, 4, 8, 1, 1, 2, 4, 8, 4, 8, 4, 0, 0, 8, 8, 8};
        const uint32_t type = u16(entry + 2);
        const uint64_t count = large ? u64(entry + 4) : u32(entry + 4);
        if (type >= sizeof typeBytes || typeBytes[type] == 0)
            continue; // a type libtiff does not know: it skips the tag
        if (count > size / typeBytes[type])
            return true;
        const uint64_t length = count * typeBytes[type];
        if (length <= inlineBytes)
            continue;
        const uint64_t offset = large ? u64(entry + 12) : u32(entry + 8);
        if (offset > size || length > size - offset)
            return true;
    }
    return false;
}

bool dataEndsEarly(QByteArrayView bytes, const QByteArray &decoder)
{
    const Bytes b(bytes);
    if (decoder == "bmp")
        return bitmapEndsEarly(b);
    if (decoder == "jpeg")
        return jpegEndsEarly(b);
    if (decoder == "gif")
        return gifEndsEarly(b);
    if (decoder == "webp")
        return webpEndsEarly(b);
    if (decoder == "ico")
        return iconEndsEarly(b);
    return false;
}

} // namespace tess
