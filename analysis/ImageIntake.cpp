#include "ImageIntake.h"

#include "Error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>

#include <algorithm>
#include <climits>
#include <fstream>
#include <string>
#include <unistd.h>

namespace tess {
namespace {

// Bytes one pixel costs from decoding to the end of an analysis: the decoded picture (up to 8 bytes
// for 16-bit samples), the image being analysed (3), the label raster and its kept copy (4 + 4),
// the per-label sizes (at most 4) and the copies the window shows (3 + 4 + 4).
constexpr uint64_t BytesPerPixel = 34;

QByteArray decoderForExtension(const QString &extension)
{
    const QString e = extension.toLower();
    if (e == QLatin1String("bmp"))
        return "bmp";
    if (e == QLatin1String("jpg") || e == QLatin1String("jpeg"))
        return "jpeg";
    if (e == QLatin1String("tif") || e == QLatin1String("tiff"))
        return "tiff";
    if (e == QLatin1String("ico") || e == QLatin1String("png") || e == QLatin1String("gif") ||
        e == QLatin1String("webp"))
        return e.toLatin1();
    return {};
}

void refuseTooLarge(const QString &path, qint64 width, qint64 height)
{
    const uint64_t pixels = uint64_t(width) * uint64_t(height);
    const uint64_t available = availableMemory();
    if (pixels <= available / BytesPerPixel)
        return;
    const uint64_t mb = 1024 * 1024;
    throw Error(QStringLiteral("The picture \"%1\" is %2 x %3 pixels; analysing it needs about %4 MB of memory, "
                               "but only %5 MB are available.")
                    .arg(QDir::toNativeSeparators(path))
                    .arg(width)
                    .arg(height)
                    .arg(pixels / mb * BytesPerPixel)
                    .arg(available / mb));
}

} // namespace

uint64_t availableMemory()
{
    std::ifstream meminfo("/proc/meminfo");
    std::string key;
    uint64_t kilobytes = 0;
    std::string unit;
    while (meminfo >> key >> kilobytes >> unit)
        if (key == "MemAvailable:")
            return kilobytes * 1024;
    const long pages = sysconf(_SC_AVPHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    return pages > 0 && pageSize > 0 ? uint64_t(pages) * uint64_t(pageSize) : UINT64_MAX;
}

QImage decodePicture(const QString &path)
{
    const QFileInfo info(path);
    const QString extension = info.suffix();
    const QString lower = extension.toLower();
    if (lower == QLatin1String("wmf") || lower == QLatin1String("emf"))
        throw Error(QStringLiteral("Cannot assign a metafile to a bitmap: \"%1\" is a vector drawing, "
                                   "not a picture of pixels, and cannot be analysed.")
                        .arg(QDir::toNativeSeparators(path)));
    const QByteArray decoder = decoderForExtension(extension);
    if (decoder.isEmpty())
        throw Error(QStringLiteral("Unknown picture file extension (.%1)").arg(extension));
    if (!QImageReader::supportedImageFormats().contains(decoder))
        throw Error(QStringLiteral("No decoder for .%1 pictures is installed (Qt image format plugin \"%2\").")
                        .arg(extension, QString::fromLatin1(decoder)));

    QFile file(path);
    if (info.isDir())
        throw Error(QStringLiteral("Cannot open file \"%1\". It is a folder.").arg(QDir::toNativeSeparators(path)));
    if (!file.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("Cannot open file \"%1\". %2").arg(QDir::toNativeSeparators(path), file.errorString()));

    QImageReader reader(&file, decoder);
    reader.setDecideFormatFromContent(false);
    const QSize claimed = reader.size();
    if (claimed.isValid())
        refuseTooLarge(path, claimed.width(), claimed.height());
    // Qt refuses pictures above its allocation limit (a few hundred MB); the check above already
    // keeps the picture within the memory there is, so the limit follows that memory.
    QImageReader::setAllocationLimit(int(std::min<uint64_t>(availableMemory() / (1024 * 1024), INT_MAX)));

    QImage picture = reader.read();
    if (picture.isNull()) {
        if (decoder == "bmp")
            throw Error(QStringLiteral("Bitmap image is not valid"));
        QString reason = reader.errorString();
        if (reason.isEmpty() || reason == QLatin1String("Unknown error"))
            reason = QStringLiteral("The data cannot be read as a .%1 picture").arg(extension);
        throw Error(QStringLiteral("%1: \"%2\"").arg(reason, QDir::toNativeSeparators(path)));
    }
    refuseTooLarge(path, picture.width(), picture.height());
    return picture;
}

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
            const auto *source = reinterpret_cast<const QRgb *>(readDirectly ? picture.constScanLine(top + r)
                                                                             : band.constScanLine(r));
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

} // namespace tess
