#pragma once

#include "analysis/AnalysisState.h"
#include "analysis/Rasters.h"

#include <cstdint>
#include <optional>

namespace tess {

// A raster pixel under a point of a view showing the raster stretched to viewWidth x viewHeight:
// multiplied first and divided last, so the far edges of the view stay inside the raster.
struct RasterPoint {
    uint32_t column;
    uint32_t row;
};
std::optional<RasterPoint> pixelUnder(int x, int y, int viewWidth, int viewHeight, const LabelRaster &labels);

// What a marking found: the cell's label and its size before it was excluded.
struct MarkedCell {
    uint32_t column;
    uint32_t row;
    uint32_t label;
    uint32_t size;
};

// Excludes the cell under a pixel: every pixel of its label becomes MarkedLabel and its size 0.
// Background, an already marked cell, a raster that is not the state's image, or a pixel outside
// the raster change nothing and give no cell.
std::optional<MarkedCell> MarkCell(AnalysisState &state, LabelRaster &labels, RasterPoint at);

} // namespace tess
