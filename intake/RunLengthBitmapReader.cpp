// Run-length coded BMPs (8 bits a pixel, or 4), decoded here rather than by Qt's bitmap reader, which
// lets a run that reaches into a row's padding spill into the next row.
#include "IntakeReaders.h"

#include "TruncationChecks.h"

#include <algorithm>
#include <array>

namespace tess {
namespace {

// The colour table as blue, green and red; indexes past it are black.
std::array<std::array<uint8_t, 3>, 256> colourTable(QByteArrayView bytes, const BitmapHeader &h)
{
    std::array<std::array<uint8_t, 3>, 256> table{};
    const int64_t entries = std::min<int64_t>(h.colours, 256);
    for (int64_t k = 0; k < entries; ++k) {
        const qsizetype at = h.tableStart + qsizetype(k) * h.entryBytes;
        if (at + 3 > bytes.size())
            break;
        for (qsizetype c = 0; c < 3; ++c)
            table[size_t(k)][size_t(c)] = uint8_t(bytes[at + c]);
    }
    return table;
}

} // namespace

bool readRunLengthBitmap(const PictureFile &file, DecodedPicture &out)
{
    BitmapHeader h;
    if (!readBitmapHeader(file.bytes, h) ||
        !((h.compression == 1 && h.bits == 8) || (h.compression == 2 && h.bits == 4)))
        return false;
    if (h.height == 0 || h.width > int64_t(UINT32_MAX) || h.height > int64_t(UINT32_MAX))
        return false;
    refuseTooLarge(file.path, h.width, h.height);
    const auto table = colourTable(file.bytes, h);
    const bool fourBits = h.compression == 2;
    const auto width = uint32_t(h.width), height = uint32_t(h.height);
    RgbRaster &rgb = out.rgb;
    rgb.resize(width, height);

    // The codes (checked before: they end with the end-of-bitmap code, define every pixel and stay
    // within their padded rows) are drawn from the first row stored; pixels in the padding are dropped.
    const auto *data = reinterpret_cast<const uint8_t *>(file.bytes.data());
    const qsizetype size = file.bytes.size();
    qsizetype at = h.dataStart;
    uint32_t x = 0, y = 0;
    uint8_t *row = rgb.row(h.topDown ? 0 : height - 1);
    const auto put = [&](uint32_t index) {
        if (x < width && row) {
            const auto &colour = table[index];
            std::copy(colour.begin(), colour.end(), row + 3 * size_t(x));
        }
        ++x;
    };
    while (at + 2 <= size) {
        const uint32_t count = data[at], code = data[at + 1];
        at += 2;
        if (count != 0) {
            for (uint32_t k = 0; k < count; ++k)
                put(fourBits ? (k % 2 == 0 ? code >> 4 : code & 15) : code);
            continue;
        }
        if (code == 0) { // end of the row
            x = 0;
            ++y;
            row = y < height ? rgb.row(h.topDown ? y : height - 1 - y) : nullptr;
        } else if (code == 1) { // end of the bitmap
            break;
        } else if (code == 2) { // a jump, only ever of nothing here
            at += 2;
        } else { // the next code pixels as they are
            const qsizetype bytes = fourBits ? (code + 1) / 2 : code;
            if (at + bytes > size)
                break;
            for (uint32_t k = 0; k < code; ++k)
                put(fourBits ? (k % 2 == 0 ? data[at + k / 2] >> 4 : data[at + k / 2] & 15) : data[at + k]);
            at += (bytes + 1) & ~qsizetype(1);
        }
    }
    return true;
}

} // namespace tess
