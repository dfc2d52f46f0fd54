// Run-length coded BMPs as encoders write them, coding each row with its padding to whole 32-bit
// words: read pixel for pixel as their uncompressed twins.
#include "intake/ImageIntake.h"
#include "support/BufferEquality.h"
#include "support/PictureFiles.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <vector>

namespace tess {
namespace {

const uint8_t Colours[][3] = {{0, 0, 255}, {255, 0, 0}, {0, 200, 0}, {40, 50, 60}}; // blue, green, red

QByteArray little(uint32_t value, int bytes)
{
    QByteArray out;
    for (int k = 0; k < bytes; ++k)
        out.append(char(value >> (8 * k)));
    return out;
}

// A bottom-up bitmap of 4 or 8 bits with the four colours, its pixel data as given.
QByteArray bitmap(int width, int height, int bits, uint32_t compression, const QByteArray &data)
{
    QByteArray table;
    for (const auto &c : Colours)
        table.append(char(c[0])).append(char(c[1])).append(char(c[2])).append('\0');
    const uint32_t offset = 14 + 40 + uint32_t(table.size());
    QByteArray file = "BM" + little(offset + uint32_t(data.size()), 4) + little(0, 4) + little(offset, 4);
    file += little(40, 4) + little(uint32_t(width), 4) + little(uint32_t(height), 4) + little(1, 2) +
            little(uint32_t(bits), 2) + little(compression, 4) + little(uint32_t(data.size()), 4) + little(2835, 4) +
            little(2835, 4) + little(4, 4) + little(0, 4);
    return file + table + data;
}

// Rows bottom-up, each padded with index 0 to whole 32-bit words.
std::vector<std::vector<uint8_t>> paddedRows(int width, int height, int bits, const std::vector<uint8_t> &indexes)
{
    const int padded = (width * bits + 31) / 32 * 32 / bits;
    std::vector<std::vector<uint8_t>> rows;
    for (int r = height - 1; r >= 0; --r) {
        std::vector<uint8_t> row(size_t(padded), 0);
        std::copy(indexes.begin() + r * width, indexes.begin() + (r + 1) * width, row.begin());
        rows.push_back(row);
    }
    return rows;
}

QByteArray uncompressed(int width, int height, int bits, const std::vector<uint8_t> &indexes)
{
    QByteArray data;
    for (const auto &row : paddedRows(width, height, bits, indexes))
        for (size_t c = 0; c < row.size(); c += size_t(8 / bits))
            data.append(bits == 8 ? char(row[c]) : char(row[c] << 4 | row[c + 1]));
    return data;
}

// Runs of equal indexes over each padded row; with absolute set, the first three pixels of a row go
// as an absolute run.
QByteArray runLength(int width, int height, int bits, const std::vector<uint8_t> &indexes, bool absolute)
{
    QByteArray data;
    for (const auto &row : paddedRows(width, height, bits, indexes)) {
        size_t c = 0;
        if (absolute) {
            data.append('\0').append('\3');
            if (bits == 8)
                data.append(char(row[0])).append(char(row[1])).append(char(row[2])).append('\0');
            else
                data.append(char(row[0] << 4 | row[1])).append(char(row[2] << 4));
            c = 3;
        }
        while (c < row.size()) {
            size_t n = 1;
            while (c + n < row.size() && row[c + n] == row[c])
                ++n;
            data.append(char(n)).append(char(bits == 8 ? row[c] : row[c] << 4 | row[c]));
            c += n;
        }
        data.append('\0').append('\0');
    }
    return data.append('\0').append('\1');
}

TEST(RunLengthBitmap, RunsIntoTheRowPaddingReadAsTheUncompressedTwin)
{
    QTemporaryDir dir;
    const struct {
        int width, height, bits;
        bool absolute;
    } cases[] = {{5, 3, 8, false}, {7, 4, 8, true}, {6, 2, 8, false}, {9, 3, 4, false}, {3, 3, 4, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << ", " << c.bits << " bits"
                                        << (c.absolute ? ", absolute runs" : ""));
        std::vector<uint8_t> indexes(size_t(c.width * c.height));
        for (size_t i = 0; i < indexes.size(); ++i)
            indexes[i] = uint8_t(i / 2 % 4);
        const QString plain = dir.filePath(QStringLiteral("plain.bmp")),
                      coded = dir.filePath(QStringLiteral("rle.bmp"));
        test::writeFile(plain, bitmap(c.width, c.height, c.bits, 0, uncompressed(c.width, c.height, c.bits, indexes)));
        test::writeFile(coded, bitmap(c.width, c.height, c.bits, c.bits == 8 ? 1 : 2,
                                      runLength(c.width, c.height, c.bits, indexes, c.absolute)));
        const HugePageVector<uint8_t> expected = decodePicture(plain).rgb.pixels;
        ASSERT_EQ(expected.size(), indexes.size() * 3);
        for (size_t i = 0; i < indexes.size(); ++i)
            ASSERT_EQ(expected[3 * i + 2], Colours[indexes[i]][2]) << "pixel " << i;
        EXPECT_EQ(decodePicture(coded).rgb.pixels, expected);
    }
}

// A coded seed picture whose runs stay within their rows reads as the bitmap reader read it.
TEST(RunLengthBitmap, RunsWithinTheirRowsReadAsBefore)
{
    const QString seed = QStringLiteral(TESSARINE_SEEDS "/rle8.bmp");
    const HugePageVector<uint8_t> read = decodePicture(seed).rgb.pixels;
    ASSERT_FALSE(read.empty());
    EXPECT_EQ(read, test::qtDecodedBgr(seed));
}

} // namespace
} // namespace tess
