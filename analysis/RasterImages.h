#pragma once

#include "analysis/Rasters.h"

#include <QImage>

#include <cstdint>
#include <vector>

namespace tess {

// The pictures below are as large as their raster, or, with largestSide, no side larger than that:
// rows and columns spread evenly over the raster, the first and the last among them, each pixel one
// of the raster's (no blending, so every colour stays one the raster has). A view that shows a
// picture of 8192 x 8192 pixels in a few hundred needs no more, and its copy is 64 times smaller.
inline constexpr uint32_t WholeRaster = UINT32_MAX;

// The label raster as a picture: the lowest byte of a label is blue, the second green, the third red
// (background black, small labels shades of blue, MarkedLabel pure red).
QImage labelImage(const LabelRaster &labels, uint32_t largestSide = WholeRaster);

// The colour of an object the size range leaves out, in the label view.
inline constexpr QRgb DimmedObject = 0xFF505050;

// The label view's picture: the shown (filtered) raster as labelImage draws it, and where it shows
// background but the kept unfiltered raster has an object that still has a size (one the range left
// out, not one excluded by hand), that object in DimmedObject. Both rasters have the same size.
QImage labelImageWithDimmed(const LabelRaster &shown, const LabelRaster &kept, const std::vector<uint32_t> &labelSizes,
                            uint32_t largestSide = WholeRaster);

// The same picture drawn from the unfiltered raster alone, with the range low..high (bounds in the
// range) applied as filterLabelsBySize applies it to labelSizes: what labelImageWithDimmed draws for
// the filtered raster and the unfiltered one, without the filtered raster.
QImage labelImageOfRange(const LabelRaster &unfiltered, const std::vector<uint32_t> &labelSizes, uint32_t low,
                         uint32_t high, uint32_t largestSide = WholeRaster);

// The image being analysed as a picture.
QImage rgbImage(const RgbRaster &rgb, uint32_t largestSide = WholeRaster);

} // namespace tess
