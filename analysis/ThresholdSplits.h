#pragma once

#include "analysis/DetectAndLabel.h"
#include "analysis/Rasters.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace tess {

// How the objects detected at a threshold hang together a little below it: a threshold that cuts
// dim cells into pieces leaves pieces that join again at a lower threshold, and one just above the
// background joins neighbouring cells that a higher one keeps apart. Separate cells stay apart, and
// a cell stays one, between thresholds that suit the picture.
struct ThresholdSplits {
    int upper = 0, lower = 0;
    uint64_t objects = 0; // objects of at least the least size at the upper threshold
    uint64_t pieces = 0;  // of them, those that share their object at the lower threshold with another
    uint64_t joined = 0;  // the objects at the lower threshold that hold two or more of them
    // Median pixels at the lower threshold of the objects that hold two or more of them, and of those
    // that hold one (0 when there are none): near one another where cells cut apart are whole again,
    // the first about twice the second where neighbouring cells join.
    double joinedSize = 0, wholeSize = 0;
    double share() const { return objects == 0 ? 0.0 : double(pieces) / double(objects); }
};

// Rows first to last (exclusive) of a picture.
struct RowBand {
    uint32_t first = 0, last = 0;
};

// The whole picture as one band when it has at most samplePixels pixels; otherwise eight bands of
// whole rows spread evenly over it, of about samplePixels in all.
std::vector<RowBand> sampleBands(const RgbRaster &rgb, uint64_t samplePixels);

// Labels the detected pixels of the bands (4-neighbours, as the detection does; each band on its
// own) at every threshold that a pair names, in one pass over runs of pixels, keeping one row of
// values and the runs: no raster of labels. Gives the splits of each pair (upper, lower), in their
// order. Objects smaller than leastSize pixels at the upper threshold are left out.
std::vector<ThresholdSplits> thresholdSplits(const RgbRaster &rgb, const std::vector<RowBand> &bands,
                                             DetectionMode mode, Channel channel,
                                             const std::vector<std::pair<int, int>> &pairs, uint32_t leastSize);

} // namespace tess
