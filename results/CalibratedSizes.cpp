#include "CalibratedSizes.h"

#include "results/NumberText.h"

#include <QStringList>

#include <cmath>

namespace tess {

CalibratedSizes calibratedSizes(double meanCellSize, std::optional<double> effectiveCells, uint32_t width,
                                uint32_t height, double pixelWidthUm, double pixelHeightUm)
{
    CalibratedSizes sizes;
    const double pixelArea = pixelWidthUm * pixelHeightUm; // square micrometres
    if (meanCellSize > 0)
        sizes.meanCellSizeUm2 = meanCellSize * pixelArea;
    const double pictureMm2 = double(width) * double(height) * pixelArea * 1e-6;
    if (effectiveCells && std::isfinite(*effectiveCells) && pictureMm2 > 0)
        sizes.densityPerMm2 = *effectiveCells / pictureMm2;
    return sizes;
}

QString calibratedSizesLine(double meanCellSize, std::optional<double> effectiveCells, uint32_t width, uint32_t height,
                            std::optional<double> pixelWidthUm, std::optional<double> pixelHeightUm,
                            QChar decimalSeparator)
{
    if (!pixelWidthUm || !pixelHeightUm)
        return QStringLiteral("Not calibrated: the picture declares no pixel size, so sizes are in pixels only.");
    const CalibratedSizes sizes =
        calibratedSizes(meanCellSize, effectiveCells, width, height, *pixelWidthUm, *pixelHeightUm);
    // Four significant digits: the pixel size is rarely known better.
    const auto text = [&](double v) {
        const double scale = v > 0 ? std::pow(10.0, 3 - std::floor(std::log10(v))) : 1.0;
        return generalText(std::round(v * scale) / scale, decimalSeparator);
    };
    QStringList parts;
    if (sizes.meanCellSizeUm2)
        parts << QStringLiteral("mean cell %1 \u00b5m\u00b2").arg(text(*sizes.meanCellSizeUm2));
    if (sizes.densityPerMm2)
        parts << QStringLiteral("%1 cells per mm\u00b2").arg(text(*sizes.densityPerMm2));
    return QStringLiteral("Pixel %1 \u00b5m%2")
        .arg(text(*pixelWidthUm),
             parts.isEmpty() ? QString() : QStringLiteral(": ") + parts.join(QStringLiteral(", ")));
}

} // namespace tess
