// 16-bit BMP fields are widened as grey levels are: a field of b bits at its largest is 255, not the
// 248 (5 bits) or 252 (6 bits) of shifting it to the top of the byte.
#include "intake/ImageIntake.h"
#include "support/BufferEquality.h"
#include "support/PictureFiles.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tess {
namespace {

void little(QByteArray &bytes, uint32_t value, int count)
{
    for (int k = 0; k < count; ++k)
        bytes.append(char(uint8_t(value >> (8 * k))));
}

// A 2 x 1 bitmap of 16-bit pixels, with bit masks (compression 3) when masks are given.
QByteArray sixteenBitBitmap(uint16_t first, uint16_t second, const std::vector<uint32_t> &masks = {})
{
    const uint32_t offset = 14 + 40 + uint32_t(masks.size()) * 4;
    QByteArray b("BM");
    little(b, offset + 4, 4);
    little(b, 0, 4);
    little(b, offset, 4);
    little(b, 40, 4);
    little(b, 2, 4);                     // width
    little(b, 1, 4);                     // height
    little(b, 1, 2);                     // planes
    little(b, 16, 2);                    // bits
    little(b, masks.empty() ? 0 : 3, 4); // compression
    little(b, 4, 4);
    little(b, 2835, 4);
    little(b, 2835, 4);
    little(b, 0, 4);
    little(b, 0, 4);
    for (const uint32_t m : masks)
        little(b, m, 4);
    little(b, first, 2);
    little(b, second, 2);
    return b;
}

TEST(BitmapFields, WidenedAsGreyLevels)
{
    QTemporaryDir dir;
    const struct {
        const char *name;
        QByteArray bytes;
        std::vector<uint8_t> bgr;
    } cases[] = {
        {"555.bmp", sixteenBitBitmap(0x7FFF, uint16_t(16 << 10 | 8 << 5 | 1)), {255, 255, 255, 8, 66, 132}},
        {"565.bmp",
         sixteenBitBitmap(0xFFFF, uint16_t(16 << 11 | 32 << 5 | 1), {0xF800, 0x07E0, 0x001F}),
         {255, 255, 255, 8, 130, 132}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QString::fromLatin1(c.name));
        test::writeFile(path, c.bytes);
        EXPECT_EQ(decodePicture(path).rgb.pixels, c.bgr);
    }
}

} // namespace
} // namespace tess
