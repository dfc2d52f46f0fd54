#pragma once

#include "analysis/DetectAndLabel.h"
#include "analysis/Rasters.h"

#include <cstdint>
#include <vector>

namespace tess::test {

// The first pass and the sweeps written out step by step as the product defines them, with the
// per-label counts sized at six entries per pixel. They are slow (the merge-back walk can go
// quadratic, the column sweeps run column by column) and serve as the oracle of the fast stages.
struct LiteralResult {
    RgbRaster rgb;
    LabelRaster labels;
    std::vector<uint32_t> sizes;
    uint32_t labelCount = 0;
    double pixelTotal = 0;
};

LiteralResult literalDetectAndLabel(const RgbRaster &input, DetectionMode mode, Channel channel, int threshold);
void literalPropagate(LiteralResult &result, int passItem);

} // namespace tess::test
