#include "ImageIntake.h"

#include "ChannelFiles.h"
#include "base/Error.h"
#include "base/FileName.h"
#include "base/HugePages.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>

#include <tiffio.h>

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace tess {
namespace {

// The largest side of the view of the picture as loaded before it is thinned out.
constexpr uint32_t PreviewSide = 2048;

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

void requireQtDecoder(const QByteArray &decoder, const QString &extension)
{
    // The installed plugins do not change while the program runs.
    static const QList<QByteArray> installed = QImageReader::supportedImageFormats();
    if (!installed.contains(decoder))
        throw Error(QStringLiteral("No decoder for .%1 pictures is installed (Qt image format plugin \"%2\").")
                        .arg(extension, QString::fromLatin1(decoder)));
}

// Only a regular file is opened: a named pipe would wait for a writer and a device (a link to
// /dev/zero) would be read until the memory runs out. Asked before opening, following links; a name
// that does not exist is left to the opening, which tells so.
void refuseNotRegular(const QString &path, const QByteArray &native)
{
    struct stat status = {};
    if (::stat(native.constData(), &status) != 0 || S_ISREG(status.st_mode))
        return;
    const QString shown = QDir::toNativeSeparators(path);
    if (S_ISDIR(status.st_mode))
        throw Error(QStringLiteral("Cannot open file \"%1\". It is a folder.").arg(shown));
    const QString kind = S_ISFIFO(status.st_mode)                             ? QStringLiteral("a named pipe")
                         : S_ISCHR(status.st_mode) || S_ISBLK(status.st_mode) ? QStringLiteral("a device")
                         : S_ISSOCK(status.st_mode)                           ? QStringLiteral("a socket")
                                                                              : QStringLiteral("a special file");
    throw Error(QStringLiteral("Cannot open file \"%1\". It is %2, not a regular file; only picture files can be "
                               "analysed.")
                    .arg(shown, kind));
}

// A file's bytes as mapped into memory, read once by the system as needed; a copy where the file
// cannot be mapped. The file is opened by the bytes of its name (see base/FileName.h).
class MappedFile {
public:
    explicit MappedFile(const QString &path)
    {
        const QByteArray native = fileNameBytes(path);
        refuseNotRegular(path, native);
        const int descriptor = ::open(native.constData(), O_RDONLY | O_CLOEXEC);
        if (descriptor < 0)
            throw Error(QStringLiteral("Cannot open file \"%1\". %2")
                            .arg(QDir::toNativeSeparators(path), QString::fromLocal8Bit(std::strerror(errno))));
        if (!file.open(descriptor, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
            ::close(descriptor);
            throw Error(
                QStringLiteral("Cannot open file \"%1\". %2").arg(QDir::toNativeSeparators(path), file.errorString()));
        }
        const qint64 size = file.size();
        if (uchar *memory = size > 0 ? file.map(0, size) : nullptr) {
            bytes = QByteArrayView(reinterpret_cast<const char *>(memory), size);
            mapped = true;
        } else {
            copy = file.readAll();
            bytes = copy;
        }
    }
    MappedFile(const MappedFile &) = delete;
    MappedFile &operator=(const MappedFile &) = delete;

    QByteArrayView bytes;
    bool mapped = false;

private:
    QFile file;
    QByteArray copy;
};

// The file a thread is decoding, named in the messages of the decoders' libraries.
thread_local const QString *decodingPath = nullptr;

// libtiff's messages from Qt's TIFF reader (which names every file "foo") become Qt messages naming
// the file, so that they reach the window's log and, in the batch command, the file's own place in
// the ordered output; by default libtiff would print them on the standard error at once.
void routeTiffMessage(const char *module, const char *format, va_list arguments)
{
    char text[512];
    std::vsnprintf(text, sizeof text, format, arguments);
    const QString name =
        decodingPath ? QDir::toNativeSeparators(*decodingPath) : QString::fromLocal8Bit(module ? module : "");
    qWarning().noquote() << QStringLiteral("%1: %2").arg(name, QString::fromLocal8Bit(text));
}

class DecodingPath {
public:
    explicit DecodingPath(const QString &path)
    {
        static std::once_flag routed;
        std::call_once(routed, [] {
            TIFFSetErrorHandler(routeTiffMessage);
            TIFFSetWarningHandler(routeTiffMessage);
        });
        decodingPath = &path;
    }
    ~DecodingPath() { decodingPath = nullptr; }
};

} // namespace

DecodedPicture decodePicture(const QString &path, const StackChoice &choice)
{
    if (const auto group = registeredChannelGroup(path))
        return decodeChannelGroup(*group);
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
    const bool direct = decoder == "png" || decoder == "tiff";
    if (!direct)
        requireQtDecoder(decoder, extension);

    const DecodingPath naming(path);
    const MappedFile file(path);
    if (file.bytes.isEmpty())
        throw Error(
            QStringLiteral("The file \"%1\" is empty: it holds no picture.").arg(QDir::toNativeSeparators(path)));
    const PictureFile picture{path, file.bytes, file.mapped};
    DecodedPicture decoded;
    if (decoder == "png") {
        readPng(picture, decoded);
    } else if (decoder == "tiff") {
        if (!readTiff(picture, choice, decoded)) {
            requireQtDecoder(decoder, extension);
            readWithQt(picture, decoder, extension, false, decoded);
        }
    } else {
        readWithQt(picture, decoder, extension, decoder == "ico", decoded);
    }
    return decoded;
}

PictureFacts stackFacts(const QString &path)
{
    if (decoderForExtension(QFileInfo(path).suffix()) != "tiff")
        return {};
    try {
        const MappedFile file(path);
        return tiffStackFacts(PictureFile{path, file.bytes, false});
    } catch (const Error &) {
        return {};
    }
}

QSize pictureHeaderSize(const QString &path)
{
    if (const auto group = registeredChannelGroup(path)) {
        for (const QString &file : group->colours)
            if (!file.isEmpty())
                return pictureHeaderSize(file);
        return {};
    }
    const QByteArray decoder = decoderForExtension(QFileInfo(path).suffix());
    if (decoder.isEmpty())
        return {};
    try {
        const MappedFile file(path);
        if (decoder == "png")
            return pngHeaderSize(file.bytes);
        if (decoder == "tiff")
            return tiffHeaderSize(file.bytes);
        return qtHeaderSize(file.bytes, decoder);
    } catch (const Error &) {
        return {};
    }
}

QImage hugePageImage(int width, int height, QImage::Format format)
{
    // An empty picture is a null image, which would never hand its buffer back.
    if (width <= 0 || height <= 0)
        return QImage();
    const qsizetype lineBytes = ((qsizetype(width) * QImage::toPixelFormat(format).bitsPerPixel() + 31) / 32) * 4;
    const size_t bytes = size_t(lineBytes) * size_t(height);
    auto *memory = static_cast<uchar *>(allocateLarge(bytes));
    QImage image(
        memory, width, height, lineBytes, format, [](void *p) { releaseLarge(p); }, memory);
    if (image.isNull()) { // refused by QImage (too large for it): the buffer stays ours
        releaseLarge(memory);
        throw std::bad_alloc();
    }
    return image;
}

QImage picturePreview(const RgbRaster &rgb)
{
    const uint32_t step = std::max<uint32_t>(1, (std::max(rgb.width, rgb.height) + PreviewSide - 1) / PreviewSide);
    const uint32_t width = (rgb.width + step - 1) / step;
    const uint32_t height = (rgb.height + step - 1) / step;
    QImage preview = hugePageImage(int(width), int(height), QImage::Format_BGR888);
    for (uint32_t r = 0; r < height; ++r) {
        const uint8_t *source = rgb.row(r * step);
        uint8_t *target = preview.scanLine(int(r));
        for (uint32_t c = 0; c < width; ++c)
            for (int k = 0; k < 3; ++k)
                target[3 * c + uint32_t(k)] = source[3 * size_t(c) * step + uint32_t(k)];
    }
    return preview;
}

} // namespace tess
