#include "SyntheticImages.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace tess::bench {

RgbRaster cellImage(uint32_t width, uint32_t height)
{
    RgbRaster rgb;
    rgb.resize(width, height);
    std::mt19937 random(42);
    for (uint8_t &byte : rgb.pixels)
        byte = uint8_t(random() % 23);
    const uint64_t cells = uint64_t(width) * height / 250;
    std::uniform_real_distribution<double> x(0, width), y(0, height), angle(0, 3.14159), radius(1.2, 2.4);
    for (uint64_t k = 0; k < cells; ++k) {
        const double cx = x(random), cy = y(random), a = angle(random), rr = radius(random);
        const double length = double(random() % 3);
        const double ax = std::cos(a), ay = std::sin(a);
        const int span = int(length + rr) + 1;
        for (int r = int(cy) - span; r <= int(cy) + span; ++r)
            for (int c = int(cx) - span; c <= int(cx) + span; ++c) {
                if (r < 0 || c < 0 || r >= int(height) || c >= int(width))
                    continue;
                const double t = std::clamp((c - cx) * ax + (r - cy) * ay, -length, length);
                const double dx = c - (cx + t * ax), dy = r - (cy + t * ay);
                if (dx * dx + dy * dy > rr * rr)
                    continue;
                uint8_t *p = rgb.row(uint32_t(r)) + 3 * c;
                p[2] = uint8_t(150 + random() % 90);
            }
    }
    return rgb;
}

RgbRaster brightField(uint32_t width, uint32_t height)
{
    RgbRaster rgb;
    rgb.resize(width, height);
    std::fill(rgb.pixels.begin(), rgb.pixels.end(), uint8_t(0));
    for (size_t i = 2; i < rgb.pixels.size(); i += 3)
        rgb.pixels[i] = 220;
    for (uint32_t c = 3; c < width; c += width / 7)
        rgb.row(0)[3 * c + 2] = 0;
    return rgb;
}

} // namespace tess::bench
