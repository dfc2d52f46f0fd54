#include "TiffSampleKinds.h"

#include "base/Error.h"

#include <QDir>

#include <tiffio.h>

namespace tess {

void refuseSampleKindNotRead(const QString &path, uint16_t bits, uint16_t sampleFormat)
{
    const QString shown = QDir::toNativeSeparators(path);
    const bool integer = sampleFormat == SAMPLEFORMAT_UINT || sampleFormat == SAMPLEFORMAT_INT;
    if (integer && bits == 32)
        throw Error(QStringLiteral("The TIFF picture \"%1\" holds 32-bit integer samples, which cannot be turned into "
                                   "brightness levels: no range is declared for them. Save it with 16-bit integer "
                                   "samples (or with 32-bit floating-point samples and their range declared).")
                        .arg(shown));
    if (sampleFormat == SAMPLEFORMAT_IEEEFP && bits == 24)
        throw Error(QStringLiteral("The TIFF picture \"%1\" holds 24-bit floating-point samples, which are not read. "
                                   "Save it with 16-bit integer samples, or with 32-bit floating-point ones.")
                        .arg(shown));
}

} // namespace tess
