#include "analysis/LoadWorkingImage.h"
#include "analysis/Error.h"
#include "support/BufferEquality.h"
#include "support/TestImages.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tess {
namespace {

class LoadWorkingImageTest : public testing::Test {
protected:
    QTemporaryDir dir;
    AnalysisState state;
    WorkingBitmaps bitmaps;

    QString path(const QString &name) const { return dir.filePath(name); }

    QString save(const QImage &image, const QString &name, const char *format = nullptr)
    {
        const QString p = path(name);
        EXPECT_TRUE(image.save(p, format)) << name.toStdString();
        return p;
    }

    QString writeBytes(const QString &name, const QByteArray &bytes)
    {
        QFile file(path(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    }

    QString refusal(const QString &file)
    {
        try {
            LoadWorkingImage(state, bitmaps, file);
        } catch (const Error &e) {
            return e.message();
        }
        return QStringLiteral("(loaded)");
    }

    // The blue, green and red bytes of one pixel of the image being analysed.
    std::vector<int> bgr(uint32_t r, uint32_t c) const
    {
        const uint8_t *p = bitmaps.RgbBitmap.row(r) + 3 * c;
        return {p[0], p[1], p[2]};
    }
};

QImage smallPicture(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int r = 0; r < height; ++r)
        for (int c = 0; c < width; ++c)
            image.setPixel(c, r, qRgb(10 * c, 20 * r, 7));
    return image;
}

TEST_F(LoadWorkingImageTest, LoadsPixelsAndPreparesEmptyLabels)
{
    const QString file = save(smallPicture(5, 3), QStringLiteral("cells.BMP"), "bmp");
    state.LabelSizes = {0, 4, 4};
    state.RedCellSizes = {3};
    LoadWorkingImage(state, bitmaps, file);
    EXPECT_EQ(state.ImageWidth, 5u);
    EXPECT_EQ(state.ImageHeight, 3u);
    EXPECT_EQ(bgr(2, 4), (std::vector<int>{7, 40, 40}));
    EXPECT_EQ(bitmaps.LabelBitmap.labels, std::vector<uint32_t>(15, 0));
    EXPECT_EQ(state.LabelSizes, std::vector<uint32_t>{0});
    EXPECT_TRUE(state.RedCellSizes.empty());
    EXPECT_EQ(bitmaps.Picture.size(), QSize(5, 3));

    LoadWorkingImage(state, bitmaps, save(smallPicture(1, 1), QStringLiteral("one.png")));
    EXPECT_EQ(state.ImageWidth, 1u);
    EXPECT_EQ(bitmaps.LabelBitmap.labels.size(), 1u);
}

TEST_F(LoadWorkingImageTest, EveryListedExtensionInAnyCase)
{
    const QImage picture = smallPicture(4, 4);
    const struct {
        const char *name;
        const char *format;
    } files[] = {{"a.bmp", "bmp"},   {"b.JPG", "jpeg"}, {"c.jpeg", "jpeg"}, {"d.tif", "tiff"},
                 {"e.TIFF", "tiff"}, {"f.png", "png"},  {"g.ico", "ico"},   {"h.webp", "webp"}};
    for (const auto &f : files) {
        SCOPED_TRACE(f.name);
        const QString file = save(picture, QString::fromLatin1(f.name), f.format);
        EXPECT_EQ(refusal(file), QStringLiteral("(loaded)"));
        EXPECT_EQ(state.ImageWidth, 4u);
    }
}

TEST_F(LoadWorkingImageTest, RefusalsNameTheirCauseAndChangeNothing)
{
    LoadWorkingImage(state, bitmaps, save(smallPicture(3, 2), QStringLiteral("first.png")));
    const HugePageVector<uint8_t> pixels = bitmaps.RgbBitmap.pixels;
    state.LabelSizes = {0, 6};

    const QString missing = path(QStringLiteral("gone.bmp"));
    const struct {
        QString file;
        QString message;
    } cases[] = {
        {writeBytes(QStringLiteral("scan.raw"), "x"), QStringLiteral("Unknown picture file extension (.raw)")},
        {writeBytes(QStringLiteral("noextension"), "x"), QStringLiteral("Unknown picture file extension (.)")},
        {missing, QStringLiteral("Cannot open file \"%1\". No such file or directory").arg(missing)},
        {writeBytes(QStringLiteral("broken.bmp"), "BM this is not a bitmap"),
         QStringLiteral("Bitmap image is not valid")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        EXPECT_EQ(refusal(c.file), c.message);
    }
    for (const char *name : {"drawing.emf", "drawing.WMF"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(
            refusal(writeBytes(QString::fromLatin1(name), "x")).startsWith(QStringLiteral("Cannot assign a metafile")));
    }
    const QString brokenJpeg = refusal(writeBytes(QStringLiteral("broken.jpg"), "not a jpeg"));
    EXPECT_FALSE(brokenJpeg.isEmpty());
    EXPECT_NE(brokenJpeg, QStringLiteral("(loaded)"));

    EXPECT_EQ(state.ImageWidth, 3u);
    EXPECT_EQ(state.ImageHeight, 2u);
    EXPECT_EQ(bitmaps.RgbBitmap.pixels, pixels);
    EXPECT_EQ(state.LabelSizes, (std::vector<uint32_t>{0, 6}));
    EXPECT_EQ(bitmaps.Picture.size(), QSize(3, 2));
}

uint32_t crc32(const QByteArray &bytes)
{
    uint32_t crc = 0xFFFFFFFFu;
    for (const char byte : bytes) {
        crc ^= uint8_t(byte);
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// The start of a PNG file whose header claims 60000 x 60000 pixels, in a file of a few bytes.
QByteArray pngClaiming(uint32_t width, uint32_t height)
{
    auto big32 = [](uint32_t v) {
        QByteArray b(4, '\0');
        for (int i = 0; i < 4; ++i)
            b[i] = char((v >> (24 - 8 * i)) & 0xFF);
        return b;
    };
    QByteArray chunk = "IHDR" + big32(width) + big32(height) + QByteArray("\x08\x02\x00\x00\x00", 5);
    const QByteArray data = "IDAT";
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + big32(13) + chunk + big32(crc32(chunk)) + big32(0) + data +
           big32(crc32(data));
}

TEST_F(LoadWorkingImageTest, HugeClaimedSizeIsRefusedBeforeAllocation)
{
    const QString message = refusal(writeBytes(QStringLiteral("huge.png"), pngClaiming(60000, 60000)));
    EXPECT_TRUE(message.contains(QStringLiteral("60000 x 60000 pixels"))) << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("MB are available"))) << message.toStdString();
}

TEST_F(LoadWorkingImageTest, DeepPaletteGreyAlphaAndIconPictures)
{
    QImage deep(2, 1, QImage::Format_RGBA64);
    deep.setPixelColor(0, 0, QColor::fromRgba64(0xFFFF, 0x8080, 0x0000, 0xFFFF));
    deep.setPixelColor(1, 0, QColor::fromRgba64(0x0101, 0x0000, 0xFEFF, 0xFFFF));
    LoadWorkingImage(state, bitmaps, save(deep, QStringLiteral("deep.png")));
    EXPECT_EQ(bgr(0, 0), (std::vector<int>{0, 128, 255}));
    EXPECT_EQ(bgr(0, 1), (std::vector<int>{254, 0, 1}));

    QImage palette(2, 1, QImage::Format_Indexed8);
    palette.setColorTable({qRgb(200, 30, 40), qRgb(1, 2, 3)});
    palette.setPixel(0, 0, 1);
    palette.setPixel(1, 0, 0);
    LoadWorkingImage(state, bitmaps, save(palette, QStringLiteral("palette.bmp"), "bmp"));
    EXPECT_EQ(bgr(0, 0), (std::vector<int>{3, 2, 1}));
    EXPECT_EQ(bgr(0, 1), (std::vector<int>{40, 30, 200}));

    QImage grey(1, 1, QImage::Format_Grayscale8);
    grey.fill(77);
    LoadWorkingImage(state, bitmaps, save(grey, QStringLiteral("grey.png")));
    EXPECT_EQ(bgr(0, 0), (std::vector<int>{77, 77, 77}));

    QImage alpha(1, 1, QImage::Format_ARGB32);
    alpha.setPixel(0, 0, qRgba(200, 100, 50, 0));
    LoadWorkingImage(state, bitmaps, save(alpha, QStringLiteral("alpha.png")));
    EXPECT_EQ(bgr(0, 0), (std::vector<int>{50, 100, 200})); // alpha dropped

    QImage icon(16, 16, QImage::Format_ARGB32);
    icon.fill(qRgba(200, 100, 50, 128));
    LoadWorkingImage(state, bitmaps, save(icon, QStringLiteral("icon.ico"), "ico"));
    const std::vector<int> overBlack = bgr(0, 0); // drawn over black: about half of each channel
    EXPECT_NEAR(overBlack[2], 100, 1);
    EXPECT_NEAR(overBlack[1], 50, 1);
    EXPECT_NEAR(overBlack[0], 25, 1);
}

TEST_F(LoadWorkingImageTest, PathsOfAnyLengthAndCharacters)
{
    QString folder = QStringLiteral("Kolonie Ø 24h – Grün mit Leerzeichen ") + QString(120, QLatin1Char('x'));
    ASSERT_TRUE(QDir(dir.path()).mkpath(folder + QLatin1Char('/') + QString(150, QLatin1Char('y'))));
    const QString file = save(smallPicture(2, 2), folder + QLatin1Char('/') + QString(150, QLatin1Char('y')) +
                                                      QStringLiteral("/Zelle µ.png"));
    ASSERT_GT(file.size(), 302);
    EXPECT_EQ(refusal(file), QStringLiteral("(loaded)"));
}

} // namespace
} // namespace tess
