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
DetectionHistogram detectionHistogram(const RgbRaster &rgb, DetectionMode mode, int channel);

// Otsu's threshold of the histogram: the T that separates the values at or below T from those above
// it with the largest between-class variance, kept within the threshold slider's 0 to 255. An image
// of one value gives that value (nothing above it is detected), clamped likewise.
int otsuThreshold(const DetectionHistogram &histogram);

} // namespace tess
