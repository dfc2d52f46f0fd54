#include "SizeDistribution.h"

#include "SizeScale.h"

#include <cmath>
#include <vector>

namespace tess {

namespace {

int positionFromScale(uint32_t size)
{
    if (size == 0)
        return 0;
    // The largest p with 1.001^p below size + 1, from the logarithm, which lands within a position of
    // it; the scale itself settles the last step (below 1000 pixels many positions share a size).
    int p = int(std::ceil(std::log(double(size) + 1.0) / std::log(1.001))) - 1;
    while (p > 0 && sizeForPosition(p) > size)
        --p;
    while (sizeForPosition(p + 1) <= size)
        ++p;
    return p;
}

// Most objects are small: their positions are looked up, worked out once for the run.
constexpr uint32_t TabledSizes = 1u << 16;

} // namespace

int positionOfSize(uint32_t size)
{
    // The largest position whose size is at most s, for every s, from one walk up the scale: the sizes
    // never fall as the position grows (a few thousand powers instead of a search per size).
    static const std::vector<int> tabled = [] {
        std::vector<int> t(TabledSizes, 0);
        int p = 0;
        uint32_t next = sizeForPosition(1);
        for (uint32_t s = 1; s < TabledSizes; ++s) {
            while (next <= s)
                next = sizeForPosition(++p + 1);
            t[s] = p;
        }
        return t;
    }();
    return size < TabledSizes ? tabled[size] : positionFromScale(size);
}

SizeDistribution sizeDistribution(const std::vector<uint32_t> &labelSizes, int lowerPosition, int upperPosition,
                                  int binPositions)
{
    SizeDistribution d;
    d.binPositions = binPositions > 0 ? binPositions : 1;
    d.minCellSize = sizeForPosition(lowerPosition);
    d.maxCellSize = sizeForPosition(upperPosition);
    double all = 0, clumps = 0, inside = 0;
    for (const uint32_t s : labelSizes) {
        if (s == 0)
            continue;
        const size_t bar = size_t(positionOfSize(s) / d.binPositions);
        if (bar >= d.counts.size())
            d.counts.resize(bar + 1, 0);
        ++d.counts[bar];
        all += s;
        if (d.minCellSize < s && s < d.maxCellSize) {
            ++d.inside;
            inside += s;
        } else if (s <= d.minCellSize) {
            ++d.below;
        } else {
            ++d.above;
            clumps += s;
        }
    }
    d.clumpShare = all > 0 ? clumps / all : 0;
    d.meanCellSize = d.inside > 0 ? inside / d.inside : 0;
    return d;
}

} // namespace tess
