#include "SampleScale.h"

#include <QDir>

#include <algorithm>

namespace tess {

SampleScale::SampleScale(uint32_t maximum) : top(maximum == 0 ? 1 : maximum), table(std::min<uint32_t>(top, 65535) + 1)
{
    for (uint32_t v = 0; v < table.size(); ++v)
        table[v] = scaled(v, top);
}

uint8_t SampleScale::scaled(uint32_t sample, uint32_t maximum)
{
    if (maximum == 0)
        maximum = 1;
    return sample >= maximum ? uint8_t(255) : uint8_t((uint64_t(sample) * 255 + maximum / 2) / maximum);
}

QString darkPictureWarning(const QString &path, uint32_t brightest, const SampleRange &range, int channel)
{
    if (uint64_t(brightest) * 16 >= uint64_t(range.maximum) + 1)
        return {};
    const QString from =
        range.declaredBy.isEmpty()
            ? QStringLiteral("the full 16-bit range 0 to %1, as the file declares no other").arg(range.maximum)
            : QStringLiteral("the range 0 to %1 declared by %2").arg(range.maximum).arg(range.declaredBy);
    const uint32_t reached = SampleScale::scaled(brightest, range.maximum);
    const QString what = channel > 0
                             ? QStringLiteral("Channel %1 of \"%2\"").arg(channel).arg(QDir::toNativeSeparators(path))
                             : QStringLiteral("\"%1\"").arg(QDir::toNativeSeparators(path));
    return QStringLiteral("%1 is dark: its brightest sample is %2, scaled from %3, so its 8-bit picture holds "
                          "values 0 to %4 only and few or no cells may be detected. Save the picture as 8-bit with its "
                          "display range, or declare its bit depth in the file (PNG sBIT, TIFF MaxSampleValue or "
                          "BitsPerSample).")
        .arg(what)
        .arg(brightest)
        .arg(from)
        .arg(reached);
}

} // namespace tess
