#include "SizeDistribution.h"

#include "SizeScale.h"

#include <cmath>

namespace tess {

int positionOfSize(uint32_t size)
{
    if (size <= 1)
        return 0;
    // The logarithm lands within a position of the answer; the scale itself settles it.
    int p = int(std::log(double(size)) / std::log(1.001));
    while (p > 0 && sizeForPosition(p) > size)
        --p;
    while (sizeForPosition(p + 1) <= size)
        ++p;
    return p;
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
