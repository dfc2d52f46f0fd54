#pragma once

#include "analysis/DetectAndLabel.h"
#include "analysis/Rasters.h"

#include <array>
#include <cstdint>

namespace tess {

// How many pixels of an image have each detection value of a mode and channel. The values are the
// integers a pixel is detected by (detected exactly when its value is above the threshold): R - G,
// G - R or B - max(R, G) in the difference mode (-255 to 255), the channel's byte in the single mode,
// and in the sum mode the weighted sum 0.299 R + 0.587 G + 0.114 B rounded up to a whole number.
struct DetectionHistogram {
    static constexpr int Lowest = -255;
    std::array<uint64_t, 511> counts{}; // value v at v - Lowest
};

// One pass over the image's rows. Throws tess::Error for an unknown mode or channel.
DetectionHistogram detectionHistogram(const RgbRaster &rgb, DetectionMode mode, Channel channel);

// The triangle threshold of the histogram, made for a large background peak and a small population
// of brighter cells: the straight line from the highest bin to the highest value present, and the
// value where the histogram lies furthest below it. Kept within the threshold slider's 0 to 255; an
// image of one value gives that value (nothing above it is detected), clamped likewise.
int triangleThreshold(const DetectionHistogram &histogram);

} // namespace tess
