#pragma once

#include "analysis/Rasters.h"

#include <cstdint>

namespace tess::bench {

// Red cells (rods and round ones, some touching) on a dark noisy background, about 1 pixel in 12
// detected at threshold 30 on the red channel. Fixed seed.
RgbRaster cellImage(uint32_t width, uint32_t height);

// A bright flat field with a few dark specks in row 0: almost every pixel detected.
RgbRaster brightField(uint32_t width, uint32_t height);

} // namespace tess::bench
