// The accepted formats that Qt's image readers decode (BMP, JPEG, GIF, WebP, icons, and the kinds of
// TIFF that the direct reader leaves to Qt).
#include "IntakeReaders.h"

#include "DecoderDataChecks.h"
#include "MemoryLimits.h"
#include "SampleScale.h"
#include "TruncationChecks.h"
#include "base/Error.h"

#include <QBuffer>
#include <QDir>
#include <QImageReader>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <mutex>

namespace tess {

namespace {

// The picture as 8-bit blue, green and red per pixel: palettes and grey levels become their colours,
// deeper samples are scaled to 8 bits, alpha is dropped; with drawOverBlack (icons) the picture is
// composed over black instead.
void convertToRgb(const QImage &picture, bool drawOverBlack, RgbRaster &rgb)
{
    const int width = picture.width();
    const int height = picture.height();
    rgb.resize(uint32_t(width), uint32_t(height));

    // Pixels already held as 0xAARRGGBB words are read as they are; other formats are converted in
    // bands, so the converted copy never holds more than a band of the picture.
    const QImage::Format direct = drawOverBlack ? QImage::Format_ARGB32_Premultiplied : QImage::Format_ARGB32;
    const bool readDirectly = picture.format() == QImage::Format_RGB32 || picture.format() == direct;
    constexpr int BandRows = 64;
    for (int top = 0; top < height; top += BandRows) {
        const int rows = std::min(BandRows, height - top);
        const QImage band = readDirectly ? QImage() : picture.copy(0, top, width, rows).convertToFormat(direct);
        for (int r = 0; r < rows; ++r) {
            const auto *source =
                reinterpret_cast<const QRgb *>(readDirectly ? picture.constScanLine(top + r) : band.constScanLine(r));
            uint8_t *target = rgb.row(uint32_t(top + r));
            for (int c = 0; c < width; ++c) {
                const QRgb p = source[c];
                target[3 * c] = uint8_t(p);
                target[3 * c + 1] = uint8_t(p >> 8);
                target[3 * c + 2] = uint8_t(p >> 16);
            }
        }
    }
}

// The bitmap reader gives a field of b bits the value field * 256 / 2^b (31 of 5 bits becomes 248);
// the field is widened instead as grey levels of b bits are, field * 255 / (2^b - 1) rounded, so that
// the brightest value is 255.
void widenSixteenBitFields(const BitmapFields &fields, RgbRaster &rgb)
{
    uint8_t tables[3][256]; // blue, green, red
    const uint32_t tops[3] = {fields.blue, fields.green, fields.red};
    for (int k = 0; k < 3; ++k) {
        const uint32_t step = 256 / (tops[k] + 1);
        for (uint32_t v = 0; v < 256; ++v)
            tables[k][v] = SampleScale::scaled(v / step, tops[k]);
    }
    for (uint32_t r = 0; r < rgb.height; ++r) {
        uint8_t *row = rgb.row(r);
        for (uint32_t c = 0; c < rgb.width; ++c) {
            row[3 * c] = tables[0][row[3 * c]];
            row[3 * c + 1] = tables[1][row[3 * c + 1]];
            row[3 * c + 2] = tables[2][row[3 * c + 2]];
        }
    }
}

// Colour tables that would leave pixels undefined are refused before decoding.
void refuseBitmapTableFault(const PictureFile &file)
{
    const BitmapTableFault fault = bitmapTableFault(file.bytes);
    const QString path = QDir::toNativeSeparators(file.path);
    switch (fault.kind) {
    case BitmapTableFault::None:
        return;
    case BitmapTableFault::MoreColoursThanBits:
        throw Error(QStringLiteral("The bitmap \"%1\" declares %2 colours, more than its %3-bit pixels can index "
                                   "(%4): the file is damaged and its picture cannot be analysed.")
                        .arg(path)
                        .arg(fault.colours)
                        .arg(fault.bits)
                        .arg(int64_t(1) << fault.bits));
    case BitmapTableFault::TableRunsIntoPixels:
        throw Error(QStringLiteral("The colour table of the bitmap \"%1\" (%2 colours) runs into its pixel data: "
                                   "the file is damaged and its picture cannot be analysed.")
                        .arg(path)
                        .arg(fault.colours));
    }
}

// Qt's GIF reader decodes any bytes it is given; what it would paint from memory it never wrote is
// refused.
void refuseGifFaults(const PictureFile &file)
{
    const QString path = QDir::toNativeSeparators(file.path);
    if (!file.bytes.startsWith("GIF"))
        throw Error(QStringLiteral("Not a GIF file: \"%1\"").arg(path));
    if (gifBackgroundFromUnreadTable(file.bytes))
        throw Error(QStringLiteral("The GIF picture \"%1\" has a first frame smaller than the picture, with a colour "
                                   "table of its own: the GIF reader would paint the rest of the picture with colours "
                                   "the file does not give, so it cannot be analysed. Save it again as PNG or TIFF.")
                        .arg(path));
}

} // namespace

QSize qtHeaderSize(QByteArrayView bytes, const QByteArray &decoder)
{
    QByteArray data = QByteArray::fromRawData(bytes.data(), bytes.size());
    QBuffer device(&data);
    device.open(QIODevice::ReadOnly);
    QImageReader reader(&device, decoder);
    reader.setDecideFormatFromContent(false);
    reader.setAutoDetectImageFormat(false);
    // A bitmap stored top row first gives its height as a negative number.
    const QSize claimed = reader.size();
    if (claimed.width() <= 0 || claimed.height() == 0)
        return {};
    return QSize(claimed.width(), std::abs(claimed.height()));
}

void readWithQt(const PictureFile &file, const QByteArray &decoder, const QString &extension, bool drawOverBlack,
                DecodedPicture &out)
{
    if (decoder == "bmp")
        refuseBitmapTableFault(file);
    if (decoder == "gif")
        refuseGifFaults(file);
    if (dataEndsEarly(file.bytes, decoder))
        refuseDataEndsEarly(file.path);
    const BitmapRunLengthFault runs = decoder == "bmp" ? bitmapRunLengthFault(file.bytes) : BitmapRunLengthFault::None;
    if (runs == BitmapRunLengthFault::SkipsPixels)
        throw Error(QStringLiteral("The run-length codes of \"%1\" skip pixels and leave them undefined, so the "
                                   "picture cannot be analysed. Save it again as an uncompressed bitmap.")
                        .arg(QDir::toNativeSeparators(file.path)));
    if (runs == BitmapRunLengthFault::RunsPastRow)
        throw Error(QStringLiteral("The run-length codes of \"%1\" run past the end of a row, so the picture "
                                   "cannot be analysed. Save it again as an uncompressed bitmap.")
                        .arg(QDir::toNativeSeparators(file.path)));
    if (decoder == "bmp" && readRunLengthBitmap(file, out))
        return;

    QByteArray bytes = QByteArray::fromRawData(file.bytes.data(), file.bytes.size());
    QBuffer device(&bytes);
    device.open(QIODevice::ReadOnly);
    QImageReader reader(&device, decoder);
    reader.setDecideFormatFromContent(false);
    // The extension alone chooses the decoder: a reader that cannot take the file must not hand it to
    // another one, which would read it without the checks above (a GIF named .jpg).
    reader.setAutoDetectImageFormat(false);
    // A camera stores a JPEG as its sensor saw it and tells in the EXIF orientation how to turn it
    // upright; the picture is analysed, and shown, upright.
    reader.setAutoTransform(decoder == "jpeg");
    // A bitmap stored top row first gives its height as a negative number.
    const QSize claimed = reader.size();
    const QSize size(claimed.width(), std::abs(claimed.height()));
    if (size.isValid())
        refuseTooLarge(file.path, size.width(), size.height());
    // Compressed data that stops early inside intact framing is found only by decoding it: the GIF
    // reader would leave the rest black and the JPEG reader fill it grey, each without a word.
    if ((decoder == "gif" && gifPixelsEndEarly(file.bytes)) || (decoder == "jpeg" && jpegDataEndsEarly(file.bytes)))
        refuseDataEndsEarly(file.path);
    // Qt refuses pictures above its allocation limit (a few hundred MB); the check above already
    // keeps the picture within the memory there is, so the limit follows that memory. The limit is
    // one for the process, read by every decoding thread of a batch, so it is set once.
    static std::once_flag limitSet;
    std::call_once(limitSet, [] {
        QImageReader::setAllocationLimit(int(std::min<uint64_t>(availableMemory() / (1024 * 1024), INT_MAX)));
    });

    // The decoder is handed a picture of the size and pixel format it will decode, already filled:
    // Qt's readers decode into such a picture instead of allocating one, so that a pixel a reader
    // might still leave unwritten holds black, never whatever the memory held before. The checks
    // above refuse every kind of file known to leave pixels unwritten.
    QImage picture;
    const QImage::Format format = reader.imageFormat();
    if (!size.isEmpty() && format != QImage::Format_Invalid) {
        picture = QImage(size, format);
        picture.fill(0);
    }
    if (!reader.read(&picture) || picture.isNull()) {
        if (decoder == "bmp")
            throw Error(QStringLiteral("Bitmap image is not valid"));
        QString reason = reader.errorString();
        if (reason.isEmpty() || reason == QLatin1String("Unknown error"))
            reason = QStringLiteral("The data cannot be read as a .%1 picture").arg(extension);
        throw Error(QStringLiteral("%1: \"%2\"").arg(reason, QDir::toNativeSeparators(file.path)));
    }
    refuseTooLarge(file.path, picture.width(), picture.height());
    // Of an animation only the first frame is read, and the user is told, as of a TIFF of several pages.
    if (decoder == "gif" || decoder == "webp")
        if (const int frames = reader.imageCount(); frames > 1)
            out.warning = QStringLiteral("\"%1\" holds %2 frames; only the first frame is read.")
                              .arg(QDir::toNativeSeparators(file.path))
                              .arg(frames);
    convertToRgb(picture, drawOverBlack, out.rgb);
    if (decoder == "bmp")
        if (const auto fields = bitmapSixteenBitFields(file.bytes))
            widenSixteenBitFields(*fields, out.rgb);
}

} // namespace tess
