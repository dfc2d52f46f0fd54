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
// Background, an already marked or removed cell, a raster that is not the state's image, or a pixel
// outside the raster change nothing and give no cell.
std::optional<MarkedCell> MarkCell(AnalysisState &state, LabelRaster &labels, RasterPoint at);

// A cell removed from the count altogether; shown as magenta. Like MarkedLabel it lies above every
// label issued for fewer than 16711680 objects.
inline constexpr uint32_t RemovedLabel = 0xFF00FF;

// What a Shift+click did to the object under the pointer.
struct ToggledCell {
    MarkedCell cell;
    bool removed = false; // true: removed from the count; false: restored to it
};

// Removes the object under a pixel from the count, or restores a removed one. Removing sets its
// pixels to RemovedLabel, its size to 0 (out of the mean cell size) and takes its pixels off the
// pixel totals of the image; restoring undoes all three. Background, a cell marked by a plain click,
// a raster that is not the state's image, or a pixel outside the raster change nothing.
// When kept (the unfiltered raster of the same image) is given, an object the size range left out,
// shown dimmed over background, is removed in the same way: its pixels are those of its label in kept.
std::optional<ToggledCell> ToggleRemovedCell(AnalysisState &state, LabelRaster &labels, RasterPoint at,
                                             const LabelRaster *kept = nullptr);

// Shows the removed objects again in a raster of the state's image that was rebuilt or filtered.
void paintRemovedCells(const AnalysisState &state, LabelRaster &labels);

} // namespace tess
