#pragma once

#include "analysis/Rasters.h"

#include <QImage>

namespace tess {

// The label raster as a picture: the lowest byte of a label is blue, the second green, the third red
// (background black, small labels shades of blue, MarkedLabel pure red).
QImage labelImage(const LabelRaster &labels);

// The image being analysed as a picture.
QImage rgbImage(const RgbRaster &rgb);

} // namespace tess
