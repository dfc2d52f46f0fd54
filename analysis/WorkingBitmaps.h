#pragma once

#include "analysis/Rasters.h"

#include <QImage>

namespace tess {

// The bitmaps an analysis command works in: the picture as loaded, the image being analysed
// (thresholded in place), the label raster and the copy of it kept before the size filter.
struct WorkingBitmaps {
    QImage Picture;
    RgbRaster RgbBitmap;
    LabelRaster LabelBitmap;
    LabelRaster LabelCopyBitmap;
};

} // namespace tess
