#pragma once

#include "analysis/Rasters.h"
#include "intake/StackChoice.h"

#include <QImage>
#include <QString>

namespace tess {

// The bitmaps an analysis command works in: the picture as loaded (for its view), the image being
// analysed (thresholded in place), the label raster and the copy of it kept before the size filter.
// PictureWarning says what the user should know about the picture as loaded (samples far below their
// range); it is empty for most pictures. PictureFacts tells which channels, slice and frame of a stack
// were read and the size of its pixels.
struct WorkingBitmaps {
    QImage Picture;
    QString PictureWarning;
    tess::PictureFacts PictureFacts;
    RgbRaster RgbBitmap;
    LabelRaster LabelBitmap;
    LabelRaster LabelCopyBitmap;
};

} // namespace tess
