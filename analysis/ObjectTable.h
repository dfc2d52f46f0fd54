#pragma once

#include "analysis/AnalysisState.h"
#include "analysis/Rasters.h"

#include <cstdint>
#include <vector>

namespace tess {

// Where an object stands against the size range: counted (MinCellSize < size < MaxCellSize), too
// small (size <= MinCellSize), too large (size >= MaxCellSize), or taken out by hand (size 0: left
// out of the mean by a click, or removed from the count by Shift+click).
enum class ObjectClass { Accepted, TooSmall, TooLarge, Removed };

ObjectClass classifyObject(uint32_t size, uint32_t minCellSize, uint32_t maxCellSize);

// One object of the unfiltered label raster: its label, size in pixels, bounding box (inclusive
// columns and rows) and centroid (mean column and row of its pixels, pixel centres at whole numbers).
struct ObjectRow {
    uint32_t label = 0;
    uint32_t size = 0;   // LabelSizes[label]; 0 for an object taken out by hand
    uint32_t pixels = 0; // pixels of the raster carrying the label
    uint32_t left = 0, top = 0, right = 0, bottom = 0;
    double centroidColumn = 0, centroidRow = 0;
    ObjectClass objectClass = ObjectClass::Accepted;
};

// Every object of the raster, in increasing label order, from one pass over its rows.
std::vector<ObjectRow> objectTable(const AnalysisState &state, const LabelRaster &unfiltered);

const char *objectClassName(ObjectClass objectClass); // accepted, too_small, too_large, removed

} // namespace tess
