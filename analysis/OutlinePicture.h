#pragma once

#include "analysis/AnalysisState.h"
#include "analysis/Rasters.h"

#include <QImage>
#include <QRgb>

namespace tess {

// The outline colours of the picture to check a batch by, one per class of object.
inline constexpr QRgb AcceptedOutline = 0xFF00FF00; // green: counted as a single cell
inline constexpr QRgb TooSmallOutline = 0xFF00FFFF; // cyan: at or below the lower bound
inline constexpr QRgb TooLargeOutline = 0xFFFF00FF; // magenta: at or above the upper bound (clumps)
inline constexpr QRgb RemovedOutline = 0xFFFFFF00;  // yellow: taken out by hand

// The picture as loaded, with every object of the unfiltered label raster outlined in the colour of
// its class: a pixel of an object is on its outline when one of its four side neighbours is not of
// the object (or lies outside the picture). Picture and raster must have the same size.
QImage outlinePicture(const RgbRaster &picture, const AnalysisState &state, const LabelRaster &unfiltered);

} // namespace tess
