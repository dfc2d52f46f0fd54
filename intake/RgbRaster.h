#pragma once

#include "base/HugePages.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tess {

// The image being analysed: three bytes per pixel in the order blue, green, red, rows top to bottom.
struct RgbRaster {
    uint32_t width = 0;
    uint32_t height = 0;
    HugePageVector<uint8_t> pixels;

    void resize(uint32_t w, uint32_t h)
    {
        width = w;
        height = h;
        reserveFresh(pixels, size_t(w) * h * 3);
        pixels.assign(size_t(w) * h * 3, 0);
    }
    uint8_t *row(uint32_t r) { return pixels.data() + size_t(r) * width * 3; }
    const uint8_t *row(uint32_t r) const { return pixels.data() + size_t(r) * width * 3; }
    bool empty() const { return width == 0 || height == 0; }
};

} // namespace tess
