#pragma once

#include "analysis/CellSizeModel.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace tess {

// The 95 % interval of an effective count, and of the mean single-cell size it divides by.
struct CountInterval {
    double low = 0;
    double high = 0; // infinite when the mean could be 0
    double meanLow = 0;
    double meanHigh = 0;
};

// How sure the effective count pixelTotal / mean(cellSizes) is: the mean of the accepted sizes has the
// standard error SE of a sample mean. Where the size model was fitted, its single-cell mean has a
// standard error SEm of its own, and the difference d between the two means is added as a term of its
// own (clumps inside the range, single cells cut off by it, a model that misses the sizes' shape all
// show there). The half-width on the mean is sqrt(1.96^2 (SE^2 + SEm^2) + d^2); the count's bounds are
// the pixel total over the mean's, except that the lower bound leaves out the pixels of the objects
// smaller than the range (pixelsBelow): specks and noise may be no cells, yet their pixels count. The
// rest of detection (threshold, merged cells, cells left undetected) is outside it. None for fewer
// than two sizes.
std::optional<CountInterval> effectiveCountInterval(double pixelTotal, const std::vector<uint32_t> &cellSizes,
                                                    const CellSizeModel *model, double pixelsBelow = 0);

} // namespace tess
