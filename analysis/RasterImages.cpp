#include "RasterImages.h"

#include <cstring>

namespace tess {

QImage labelImage(const LabelRaster &labels)
{
    QImage image(int(labels.width), int(labels.height), QImage::Format_RGB32);
    for (uint32_t r = 0; r < labels.height; ++r) {
        const uint32_t *source = labels.row(r);
        auto *target = reinterpret_cast<QRgb *>(image.scanLine(int(r)));
        for (uint32_t c = 0; c < labels.width; ++c)
            target[c] = 0xFF000000u | (source[c] & 0x00FFFFFFu);
    }
    return image;
}

QImage rgbImage(const RgbRaster &rgb)
{
    QImage image(int(rgb.width), int(rgb.height), QImage::Format_BGR888);
    for (uint32_t r = 0; r < rgb.height; ++r)
        std::memcpy(image.scanLine(int(r)), rgb.row(r), size_t(rgb.width) * 3);
    return image;
}

} // namespace tess
