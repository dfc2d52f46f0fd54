#include "CellsInVolume.h"

#include "analysis/SuggestCellRange.h"

#include <algorithm>
#include <limits>

namespace tess {

VolumeCells cellsInVolume(const std::vector<uint64_t> &volumes, uint64_t totalVoxels,
                          std::optional<std::pair<uint64_t, uint64_t>> given)
{
    VolumeCells out;
    out.objects = volumes.size();
    // The size model takes sizes by label, 0 for no object.
    std::vector<uint32_t> sizes(1, 0);
    for (const uint64_t v : volumes)
        sizes.push_back(uint32_t(std::min<uint64_t>(v, std::numeric_limits<uint32_t>::max())));
    std::optional<CellSizeModel> model;
    if (given) {
        out.minVoxels = given->first;
        out.maxVoxels = given->second;
        out.rangeSource = QStringLiteral("given");
    } else {
        const CellRangeSuggestion suggestion = suggestCellRange(sizes);
        model = suggestion.model;
        if (!suggestion.range) {
            out.failure = suggestion.failure;
            return out;
        }
        out.minVoxels = suggestion.range->minSize;
        out.maxVoxels = suggestion.range->maxSize;
        out.rangeSource = QStringLiteral("suggested");
    }
    std::vector<uint32_t> cells;
    double below = 0, sum = 0;
    for (const uint64_t v : volumes) {
        if (v > *out.minVoxels && v < *out.maxVoxels) {
            cells.push_back(uint32_t(std::min<uint64_t>(v, std::numeric_limits<uint32_t>::max())));
            sum += double(v);
        } else if (v <= *out.minVoxels) {
            below += double(v);
        }
    }
    out.cells = cells.size();
    if (cells.empty())
        return out;
    out.meanCellVoxels = sum / double(cells.size());
    out.effectiveCells = double(totalVoxels) / *out.meanCellVoxels;
    out.interval = effectiveCountInterval(double(totalVoxels), cells, model ? &*model : nullptr, below);
    return out;
}

} // namespace tess
