#pragma once

#include "intake/RgbRaster.h"

#include "base/HugePages.h"

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace tess {

// One unsigned 32-bit label per pixel: 0 is background, labels count from 1.
// Shown as a colour image, the lowest byte is blue, the second green and the third red.
struct LabelRaster {
    uint32_t width = 0;
    uint32_t height = 0;
    HugePageVector<uint32_t> labels;

    void resize(uint32_t w, uint32_t h)
    {
        width = w;
        height = h;
        reserveFresh(labels, size_t(w) * h);
        labels.assign(size_t(w) * h, 0);
    }
    // Gives the raster the size without clearing it, for a stage that writes every pixel; the
    // memory of a raster of the same size is kept.
    void reshape(uint32_t w, uint32_t h)
    {
        width = w;
        height = h;
        if (labels.size() != size_t(w) * h)
            reserveFresh(labels, size_t(w) * h);
        labels.resize(size_t(w) * h);
    }
    uint32_t *row(uint32_t r) { return labels.data() + size_t(r) * width; }
    const uint32_t *row(uint32_t r) const { return labels.data() + size_t(r) * width; }
    uint32_t at(uint32_t r, uint32_t c) const
    {
        assert(r < height && c < width);
        return labels[size_t(r) * width + c];
    }
    size_t pixelCount() const { return size_t(width) * height; }
    bool empty() const { return width == 0 || height == 0; }
    bool operator==(const LabelRaster &) const = default;
};

// A cell the user excluded by hand; shown as pure red.
inline constexpr uint32_t MarkedLabel = 0xFF0000;

} // namespace tess
