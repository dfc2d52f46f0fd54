#pragma once

#include <QChar>
#include <QString>

#include <cstdint>
#include <optional>

namespace tess {

// What the size of a pixel makes of a picture's numbers: the mean cell size in square micrometres and
// the effective cells per square millimetre of the picture; none where a number is missing (no mean,
// no effective count).
struct CalibratedSizes {
    std::optional<double> meanCellSizeUm2;
    std::optional<double> densityPerMm2;
};

CalibratedSizes calibratedSizes(double meanCellSize, std::optional<double> effectiveCells, uint32_t width,
                                uint32_t height, double pixelWidthUm, double pixelHeightUm);

// The line the statistics' tooltip gives of them: "Pixel 0.108 µm: mean cell 2.5 µm², 1953 cells per
// mm²", or that the picture is not calibrated when no pixel size is known.
QString calibratedSizesLine(double meanCellSize, std::optional<double> effectiveCells, uint32_t width, uint32_t height,
                            std::optional<double> pixelWidthUm, std::optional<double> pixelHeightUm,
                            QChar decimalSeparator);

} // namespace tess
