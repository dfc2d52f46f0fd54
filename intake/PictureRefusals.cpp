// The refusals that every reader of the intake shares.
#include "IntakeReaders.h"
#include "MemoryLimits.h"
#include "base/Error.h"

#include <QDir>

namespace tess {
namespace {

// Bytes one pixel costs from decoding to the end of an analysis: a picture decoded by Qt (up to 8
// bytes for 16-bit samples), the image being analysed (3), the label raster and its kept copy (4 + 4),
// the per-label sizes (at most 4) and the copies the window shows (3 + 4 + 4).
constexpr uint64_t BytesPerPixel = 34;

} // namespace

void refuseTooLarge(const QString &path, qint64 width, qint64 height, uint64_t bufferBytes)
{
    const uint64_t pixels = uint64_t(width) * uint64_t(height);
    const uint64_t available = availableMemory();
    if (pixels <= available / BytesPerPixel && bufferBytes <= available - pixels * BytesPerPixel)
        return;
    const uint64_t mb = 1024 * 1024;
    throw Error(QStringLiteral("The picture \"%1\" is %2 x %3 pixels; analysing it needs about %4 MB of memory, "
                               "but only %5 MB are available.")
                    .arg(QDir::toNativeSeparators(path))
                    .arg(width)
                    .arg(height)
                    .arg((pixels / mb * BytesPerPixel) + bufferBytes / mb)
                    .arg(available / mb));
}

void refuseDataEndsEarly(const QString &path)
{
    throw Error(QStringLiteral("The data of \"%1\" ends early: the file is cut short or damaged, and its picture "
                               "is incomplete.")
                    .arg(QDir::toNativeSeparators(path)));
}

} // namespace tess
