#include "ObjectTable.h"

#include <algorithm>

namespace tess {

ObjectClass classifyObject(uint32_t size, uint32_t minCellSize, uint32_t maxCellSize)
{
    // The comparisons of the count: strict at both bounds.
    if (size == 0)
        return ObjectClass::Removed;
    if (minCellSize < size && size < maxCellSize)
        return ObjectClass::Accepted;
    return size <= minCellSize ? ObjectClass::TooSmall : ObjectClass::TooLarge;
}

const char *objectClassName(ObjectClass objectClass)
{
    switch (objectClass) {
    case ObjectClass::Accepted:
        return "accepted";
    case ObjectClass::TooSmall:
        return "too_small";
    case ObjectClass::TooLarge:
        return "too_large";
    case ObjectClass::Removed:
        break;
    }
    return "removed";
}

std::vector<ObjectRow> objectTable(const AnalysisState &state, const LabelRaster &unfiltered)
{
    struct Extent {
        uint32_t pixels = 0;
        uint32_t left = UINT32_MAX, top = UINT32_MAX, right = 0, bottom = 0;
        uint64_t columnSum = 0, rowSum = 0;
    };
    // Every label of the raster has its entry in LabelSizes; anything else (a mark) is no object.
    const size_t labelSlots = state.LabelSizes.size();
    std::vector<Extent> extents(labelSlots);
    for (uint32_t r = 0; r < unfiltered.height; ++r) {
        const uint32_t *lab = unfiltered.row(r);
        for (uint32_t c = 0; c < unfiltered.width; ++c) {
            const uint32_t label = lab[c];
            if (label == 0 || label >= labelSlots)
                continue;
            Extent &e = extents[label];
            ++e.pixels;
            e.left = std::min(e.left, c);
            e.right = std::max(e.right, c);
            e.top = std::min(e.top, r);
            e.bottom = r;
            e.columnSum += c;
            e.rowSum += r;
        }
    }
    std::vector<ObjectRow> rows;
    for (size_t label = 1; label < labelSlots; ++label) {
        const Extent &e = extents[label];
        if (e.pixels == 0)
            continue;
        ObjectRow row;
        row.label = uint32_t(label);
        row.size = state.labelSize(row.label);
        row.pixels = e.pixels;
        row.left = e.left;
        row.top = e.top;
        row.right = e.right;
        row.bottom = e.bottom;
        row.centroidColumn = double(e.columnSum) / double(e.pixels);
        row.centroidRow = double(e.rowSum) / double(e.pixels);
        row.objectClass = classifyObject(row.size, state.MinCellSize, state.MaxCellSize);
        rows.push_back(row);
    }
    return rows;
}

} // namespace tess
