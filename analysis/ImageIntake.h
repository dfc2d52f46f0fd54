#pragma once

#include "analysis/Rasters.h"

#include <QImage>
#include <QString>

#include <cstdint>

namespace tess {

// Decodes an image file with the decoder its extension names; throws tess::Error with the
// user's message when the file is refused.
QImage decodePicture(const QString &path);

// The picture as 8-bit blue, green and red per pixel: palettes and grey levels become their colours,
// deeper samples are scaled to 8 bits, alpha is dropped; with drawOverBlack (icons) the picture is
// composed over black instead.
void convertToRgb(const QImage &picture, bool drawOverBlack, RgbRaster &rgb);

// Bytes of memory available to this process for a new image, as the system reports it.
uint64_t availableMemory();

} // namespace tess
