// Compressed picture data that stops early or does not decode, inside a file whose framing is intact:
// refused with a message in the user's words, naming the file once; valid files of the same kinds
// read as before.
#include "base/Error.h"
#include "intake/ImageIntake.h"
#include "support/BufferEquality.h"
#include "support/PictureFiles.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QTemporaryDir>

#include <gif_lib.h>
#include <gtest/gtest.h>
#include <tiffio.h>

#include <vector>

namespace tess {
namespace {

class DamagedDataTest : public testing::Test {
protected:
    QTemporaryDir dir;

    QString path(const QString &name) const { return dir.filePath(name); }

    QString refusal(const QString &file) const
    {
        try {
            decodePicture(file);
        } catch (const Error &e) {
            return e.message();
        }
        return QStringLiteral("(read)");
    }
};

QString endsEarly(const QString &file)
{
    return QStringLiteral("The data of \"%1\" ends early: the file is cut short or damaged, and its picture is "
                          "incomplete.")
        .arg(QDir::toNativeSeparators(file));
}

// A picture with detail enough that its compressed data spans many blocks.
QImage pattern(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb((x * 7 + y * 3) % 256, (x * y) % 256, (x ^ y) * 4 % 256));
    return image;
}

int writeToBuffer(GifFileType *gif, const GifByteType *data, int size)
{
    static_cast<QByteArray *>(gif->UserData)->append(reinterpret_cast<const char *>(data), size);
    return size;
}

// A GIF of 16 grey levels (index v has grey 17 v) written by giflib.
QByteArray gifOf(int width, int height, const std::vector<GifPixelType> &indexes)
{
    QByteArray bytes;
    int error = 0;
    GifFileType *gif = EGifOpen(&bytes, writeToBuffer, &error);
    GifColorType colours[16];
    for (int v = 0; v < 16; ++v)
        colours[v] = {GifByteType(17 * v), GifByteType(17 * v), GifByteType(17 * v)};
    ColorMapObject *map = GifMakeMapObject(16, colours);
    EGifPutScreenDesc(gif, width, height, 4, 0, map);
    EGifPutImageDesc(gif, 0, 0, width, height, false, nullptr);
    std::vector<GifPixelType> row;
    for (int r = 0; r < height; ++r) {
        row.assign(indexes.begin() + r * width, indexes.begin() + (r + 1) * width);
        EGifPutLine(gif, row.data(), width);
    }
    EGifCloseFile(gif, &error);
    GifFreeMapObject(map);
    return bytes;
}

// The GIF with its compressed pixels stopped after the first sub-block, the blocks still framed: the
// first sub-block, its terminator and the trailer.
QByteArray withPixelsStoppedEarly(const QByteArray &gif)
{
    const qsizetype table = 13 + 3 * 16, descriptor = table, codeSize = descriptor + 10;
    EXPECT_EQ(uint8_t(gif[descriptor]), 0x2C);
    const int firstBlock = uint8_t(gif[codeSize + 1]);
    return gif.left(codeSize + 2 + firstBlock) + QByteArray("\x00\x3B", 2);
}

TEST_F(DamagedDataTest, GifWhosePixelsStopInsideIntactBlocksIsRefused)
{
    const int width = 64, height = 64;
    std::vector<GifPixelType> indexes(size_t(width * height));
    for (size_t i = 0; i < indexes.size(); ++i)
        indexes[i] = GifPixelType((i * 7 + i / 64 * 5) % 16);
    const QByteArray whole = gifOf(width, height, indexes);

    const QString valid = path(QStringLiteral("whole.gif"));
    test::writeFile(valid, whole);
    const DecodedPicture read = decodePicture(valid);
    ASSERT_EQ(read.rgb.pixels.size(), indexes.size() * 3);
    for (size_t i = 0; i < indexes.size(); ++i)
        ASSERT_EQ(read.rgb.pixels[3 * i], 17 * indexes[i]) << "pixel " << i;

    const QString cut = path(QStringLiteral("cut.gif"));
    test::writeFile(cut, withPixelsStoppedEarly(whole));
    EXPECT_EQ(refusal(cut), endsEarly(cut));
}

QByteArray jpegOf(const QImage &image, bool progressive)
{
    QByteArray bytes;
    QBuffer device(&bytes);
    device.open(QIODevice::WriteOnly);
    QImageWriter writer(&device, "jpeg");
    writer.setQuality(90);
    writer.setProgressiveScanWrite(progressive);
    EXPECT_TRUE(writer.write(image));
    return bytes;
}

TEST_F(DamagedDataTest, JpegCutWithItsEndMarkerPutBackIsRefusedAndWholeOnesReadAsBefore)
{
    for (const bool progressive : {false, true}) {
        SCOPED_TRACE(progressive ? "progressive" : "baseline");
        const QByteArray whole = jpegOf(pattern(96, 80), progressive);
        const QString valid = path(QStringLiteral("whole.jpg"));
        test::writeFile(valid, whole);
        EXPECT_EQ(decodePicture(valid).rgb.pixels, test::qtDecodedBgr(valid));

        const QString cut = path(QStringLiteral("cut.jpg"));
        test::writeFile(cut, whole.left(whole.size() / 2) + QByteArray("\xFF\xD9", 2));
        EXPECT_EQ(refusal(cut), endsEarly(cut));
    }
}

TEST_F(DamagedDataTest, TiffRefusalsNameTheFileOnceInTheUsersWords)
{
    // LZW data whose codes do not decode: libtiff says "Using code not yet in table".
    const QString lzw = path(QStringLiteral("lzw.tif"));
    std::vector<uint16_t> samples(32 * 32);
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = uint16_t(i * 13 % 256);
    test::writeTiff(lzw, 32, 32, 8, 1, test::Alpha::None, samples,
                    [](TIFF *t) { TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_LZW); });
    QByteArray bytes = test::fileBytes(lzw);
    {
        TIFF *t = TIFFOpen(QFile::encodeName(lzw).constData(), "r");
        ASSERT_TRUE(t);
        const uint64_t offset = TIFFGetStrileOffset(t, 0);
        TIFFClose(t);
        for (qsizetype k = 4; k < 24; ++k)
            bytes[qsizetype(offset) + k] = char(0xFF);
    }
    test::writeFile(lzw, bytes);

    const QString header = path(QStringLiteral("header.tif"));
    test::writeFile(header, QByteArray("II*\x00", 4));

    EXPECT_EQ(refusal(lzw), QStringLiteral("The picture data of \"%1\" is damaged and cannot be decoded: the file is "
                                           "corrupt, so its picture cannot be analysed.")
                                .arg(lzw));
    EXPECT_EQ(refusal(header), endsEarly(header));
    // A header that is no TIFF's: libtiff's reason, the file named once.
    const QString other = path(QStringLiteral("other.tif"));
    test::writeFile(other, QByteArray("IX*\x00\x08\x00\x00\x00", 8));
    EXPECT_EQ(refusal(other).count(other), 1) << refusal(other).toStdString();
}

} // namespace
} // namespace tess
