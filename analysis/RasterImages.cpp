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

QImage labelImageWithDimmed(const LabelRaster &shown, const LabelRaster &kept, const std::vector<uint32_t> &labelSizes)
{
    QImage image(int(shown.width), int(shown.height), QImage::Format_RGB32);
    const size_t labelSlots = labelSizes.size();
    for (uint32_t r = 0; r < shown.height; ++r) {
        const uint32_t *source = shown.row(r);
        const uint32_t *unfiltered = kept.row(r);
        auto *target = reinterpret_cast<QRgb *>(image.scanLine(int(r)));
        for (uint32_t c = 0; c < shown.width; ++c) {
            const uint32_t label = source[c];
            const uint32_t left = unfiltered[c];
            const bool dimmed = label == 0 && left != 0 && left < labelSlots && labelSizes[left] != 0;
            target[c] = dimmed ? DimmedObject : 0xFF000000u | (label & 0x00FFFFFFu);
        }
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
