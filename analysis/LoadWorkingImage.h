#pragma once

#include "analysis/AnalysisState.h"
#include "analysis/WorkingBitmaps.h"

#include <QString>

namespace tess {

// Loads an image file into the working bitmaps and prepares the state for it: the image size,
// an all-background label raster, and empty per-label sizes and accepted-size lists.
// The decoder is chosen by the extension (bmp, jpg, jpeg, tif, tiff, ico, png, gif, webp, in any
// letter case); of a stack, the picture the choice asks for. A file that is refused throws tess::Error
// and leaves state and bitmaps unchanged.
void LoadWorkingImage(AnalysisState &state, WorkingBitmaps &bitmaps, const QString &path,
                      const StackChoice &choice = {});

// Puts a picture decoded before back into the working bitmaps and prepares the state for it as
// LoadWorkingImage does, without reading the file again: another channel of the same image. The
// preview and the warning stay as the load of the file left them.
void ReloadWorkingImage(AnalysisState &state, WorkingBitmaps &bitmaps, RgbRaster rgb);

} // namespace tess
