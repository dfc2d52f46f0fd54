// The size a picture's header gives, as the batch command foretells its size sliders from it: read
// by the intake for every format, without decoding and without a word on the standard error.
#include "intake/ImageIntake.h"
#include "support/PictureFiles.h"

#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tess {
namespace {

TEST(HeaderSize, EveryFormatAndNoneForBrokenHeaders)
{
    QTemporaryDir dir;
    const auto path = [&](const char *name) { return dir.filePath(QString::fromLatin1(name)); };
    test::writePng(path("a.png"), 7, 5, 0, 8, std::vector<uint16_t>(35, 1));
    test::writeTiff(path("a.tif"), 9, 4, 16, 1, test::Alpha::None, std::vector<uint16_t>(36, 1));
    test::writeTiff(path("rgb.tiff"), 3, 11, 8, 3, test::Alpha::None, std::vector<uint16_t>(99, 1));
    QImage image(6, 2, QImage::Format_RGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(path("a.bmp")));
    ASSERT_TRUE(image.save(path("a.jpg")));
    test::writeFile(path("broken.png"), QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(30, 'x'));
    test::writeFile(path("broken.tif"), QByteArray("II*\0\x08\0\0\0\xff\xff", 10));
    test::writeFile(path("empty.gif"), QByteArray());
    const struct {
        const char *name;
        QSize size;
    } cases[] = {
        {"a.png", QSize(7, 5)},  {"a.tif", QSize(9, 4)}, {"rgb.tiff", QSize(3, 11)},
        {"a.bmp", QSize(6, 2)},  {"a.jpg", QSize(6, 2)}, {"broken.png", QSize()},
        {"broken.tif", QSize()}, {"empty.gif", QSize()}, {"missing.png", QSize()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(pictureHeaderSize(path(c.name)), c.size);
    }
}

} // namespace
} // namespace tess
