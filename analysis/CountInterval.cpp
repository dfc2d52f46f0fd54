#include "CountInterval.h"

#include <algorithm>
#include <cmath>

namespace tess {

std::optional<CountInterval> effectiveCountInterval(double pixelTotal, const std::vector<uint32_t> &cellSizes,
                                                    const CellSizeModel *model, double pixelsBelow)
{
    const double n = double(cellSizes.size());
    if (cellSizes.size() < 2)
        return std::nullopt;
    double sum = 0;
    for (const uint32_t s : cellSizes)
        sum += double(s);
    const double mean = sum / n;
    double squares = 0;
    for (const uint32_t s : cellSizes)
        squares += (double(s) - mean) * (double(s) - mean);
    const double standardError = std::sqrt(squares / (n - 1) / n);
    const double difference = model ? mean - model->meanCellSize() : 0;
    const double modelError = model ? model->meanCellSizeError() : 0;
    const double half =
        std::sqrt(1.96 * 1.96 * (standardError * standardError + modelError * modelError) + difference * difference);
    CountInterval out;
    out.meanLow = std::max(0.0, mean - half);
    out.meanHigh = mean + half;
    out.low = std::max(0.0, pixelTotal - pixelsBelow) / out.meanHigh;
    out.high = out.meanLow > 0 ? pixelTotal / out.meanLow : INFINITY;
    return out;
}

} // namespace tess
