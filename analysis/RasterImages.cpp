#include "RasterImages.h"

#include "intake/ImageIntake.h"

#include <algorithm>
#include <cstring>

namespace tess {
namespace {

// The rows (or columns) of a raster of the given size that a picture of the given largest side
// shows, both sides shrunk by the same factor.
struct Shown {
    std::vector<uint32_t> rows, columns;

    Shown(uint32_t width, uint32_t height, uint32_t largestSide)
    {
        const uint32_t largest = std::max(width, height);
        const auto count = [&](uint32_t side) {
            if (largest <= largestSide)
                return side;
            return std::max<uint32_t>(1, uint32_t((uint64_t(side) * largestSide + largest / 2) / largest));
        };
        rows = spread(height, count(height));
        columns = spread(width, count(width));
    }

    static std::vector<uint32_t> spread(uint32_t side, uint32_t count)
    {
        std::vector<uint32_t> at(count);
        for (uint32_t i = 0; i < count; ++i)
            at[i] = count == side ? i : count == 1 ? 0 : uint32_t(uint64_t(i) * (side - 1) / (count - 1));
        return at;
    }
};

QRgb labelColour(uint32_t label)
{
    return 0xFF000000u | (label & 0x00FFFFFFu);
}

} // namespace

QImage labelImage(const LabelRaster &labels, uint32_t largestSide)
{
    const Shown shown(labels.width, labels.height, largestSide);
    QImage image = hugePageImage(int(shown.columns.size()), int(shown.rows.size()), QImage::Format_RGB32);
    const uint32_t *columns = shown.columns.data();
    for (size_t r = 0; r < shown.rows.size(); ++r) {
        const uint32_t *source = labels.row(shown.rows[r]);
        auto *target = reinterpret_cast<QRgb *>(image.scanLine(int(r)));
        for (size_t c = 0; c < shown.columns.size(); ++c)
            target[c] = labelColour(source[columns[c]]);
    }
    return image;
}

QImage labelImageWithDimmed(const LabelRaster &shownRaster, const LabelRaster &kept,
                            const std::vector<uint32_t> &labelSizes, uint32_t largestSide)
{
    const Shown shown(shownRaster.width, shownRaster.height, largestSide);
    QImage image = hugePageImage(int(shown.columns.size()), int(shown.rows.size()), QImage::Format_RGB32);
    const size_t labelSlots = labelSizes.size();
    const uint32_t *columns = shown.columns.data();
    for (size_t r = 0; r < shown.rows.size(); ++r) {
        const uint32_t *source = shownRaster.row(shown.rows[r]);
        const uint32_t *unfiltered = kept.row(shown.rows[r]);
        auto *target = reinterpret_cast<QRgb *>(image.scanLine(int(r)));
        for (size_t c = 0; c < shown.columns.size(); ++c) {
            const uint32_t label = source[columns[c]];
            const uint32_t left = unfiltered[columns[c]];
            const bool dimmed = label == 0 && left != 0 && left < labelSlots && labelSizes[left] != 0;
            target[c] = dimmed ? DimmedObject : labelColour(label);
        }
    }
    return image;
}

QImage labelImageOfRange(const LabelRaster &unfiltered, const std::vector<uint32_t> &labelSizes, uint32_t low,
                         uint32_t high, uint32_t largestSide)
{
    const Shown shown(unfiltered.width, unfiltered.height, largestSide);
    QImage image = hugePageImage(int(shown.columns.size()), int(shown.rows.size()), QImage::Format_RGB32);
    const size_t labelSlots = labelSizes.size();
    const uint32_t *columns = shown.columns.data();
    for (size_t r = 0; r < shown.rows.size(); ++r) {
        const uint32_t *source = unfiltered.row(shown.rows[r]);
        auto *target = reinterpret_cast<QRgb *>(image.scanLine(int(r)));
        for (size_t c = 0; c < shown.columns.size(); ++c) {
            const uint32_t label = source[columns[c]];
            const uint32_t size = label < labelSlots ? labelSizes[label] : 0;
            const bool inRange = low <= size && size <= high;
            const bool dimmed = !inRange && label != 0 && size != 0;
            target[c] = dimmed ? DimmedObject : labelColour(inRange ? label : 0);
        }
    }
    return image;
}

QImage rgbImage(const RgbRaster &rgb, uint32_t largestSide)
{
    const Shown shown(rgb.width, rgb.height, largestSide);
    QImage image = hugePageImage(int(shown.columns.size()), int(shown.rows.size()), QImage::Format_BGR888);
    const bool whole = shown.columns.size() == rgb.width;
    for (size_t r = 0; r < shown.rows.size(); ++r) {
        const uint8_t *source = rgb.row(shown.rows[r]);
        uint8_t *target = image.scanLine(int(r));
        if (whole) {
            std::memcpy(target, source, size_t(rgb.width) * 3);
            continue;
        }
        for (size_t c = 0; c < shown.columns.size(); ++c)
            std::memcpy(target + 3 * c, source + 3 * size_t(shown.columns[c]), 3);
    }
    return image;
}

} // namespace tess
