#include "DetectSlice.h"

#include "analysis/DetectionValues.h"

namespace tess {

void detectSlice(const RgbRaster &rgb, DetectionMode mode, Channel channel, int threshold,
                 std::vector<uint8_t> &detected)
{
    detected.resize(size_t(rgb.width) * rgb.height);
    detection::withValue(mode, channel, [&](auto value) {
        for (uint32_t r = 0; r < rgb.height; ++r) {
            const uint8_t *px = rgb.row(r);
            uint8_t *out = detected.data() + size_t(r) * rgb.width;
            for (uint32_t c = 0; c < rgb.width; ++c) {
                const uint8_t *p = px + 3 * size_t(c);
                out[c] = uint8_t(value.above(p[0], p[1], p[2], threshold));
            }
        }
    });
}

} // namespace tess
