#pragma once

#include "analysis/Rasters.h"

#include <QImage>

#include <vector>

namespace tess {

// The label raster as a picture: the lowest byte of a label is blue, the second green, the third red
// (background black, small labels shades of blue, MarkedLabel pure red).
QImage labelImage(const LabelRaster &labels);

// The colour of an object the size range leaves out, in the label view.
inline constexpr QRgb DimmedObject = 0xFF505050;

// The label view's picture: the shown (filtered) raster as labelImage draws it, and where it shows
// background but the kept unfiltered raster has an object that still has a size (one the range left
// out, not one excluded by hand), that object in DimmedObject. Both rasters have the same size.
QImage labelImageWithDimmed(const LabelRaster &shown, const LabelRaster &kept, const std::vector<uint32_t> &labelSizes);

// The image being analysed as a picture.
QImage rgbImage(const RgbRaster &rgb);

} // namespace tess
