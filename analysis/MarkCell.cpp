#include "MarkCell.h"

#include <algorithm>

namespace tess {

std::optional<RasterPoint> pixelUnder(int x, int y, int viewWidth, int viewHeight, const LabelRaster &labels)
{
    if (viewWidth <= 0 || viewHeight <= 0 || x < 0 || y < 0 || x >= viewWidth || y >= viewHeight)
        return std::nullopt;
    const auto column = static_cast<uint32_t>(int64_t(x) * labels.width / viewWidth);
    const auto row = static_cast<uint32_t>(int64_t(y) * labels.height / viewHeight);
    if (column >= labels.width || row >= labels.height)
        return std::nullopt;
    return RasterPoint{column, row};
}

std::optional<MarkedCell> MarkCell(AnalysisState &state, LabelRaster &labels, RasterPoint at)
{
    if (labels.width != state.ImageWidth || labels.height != state.ImageHeight || labels.empty() ||
        at.column >= labels.width || at.row >= labels.height)
        return std::nullopt;
    const uint32_t label = labels.at(at.row, at.column);
    if (label == 0 || label == MarkedLabel || label == RemovedLabel)
        return std::nullopt;
    ++state.ExcludedCellCount;
    const MarkedCell cell{at.column, at.row, label, state.labelSize(label)};
    for (uint32_t r = 0; r < labels.height; ++r) {
        uint32_t *lab = labels.row(r);
        for (uint32_t c = 0; c < labels.width; ++c)
            if (lab[c] == label)
                lab[c] = MarkedLabel;
    }
    if (label < state.LabelSizes.size())
        state.LabelSizes[label] = 0;
    return cell;
}

namespace {

bool isStateImage(const AnalysisState &state, const LabelRaster &labels)
{
    return labels.width == state.ImageWidth && labels.height == state.ImageHeight && !labels.empty();
}

// The three totals hold the same detected pixels of the image, whichever channel is counted.
void addToPixelTotals(AnalysisState &state, double pixels)
{
    state.RedPixelTotal += pixels;
    state.GreenPixelTotal += pixels;
    state.BluePixelTotal += pixels;
}

} // namespace

std::optional<ToggledCell> ToggleRemovedCell(AnalysisState &state, LabelRaster &labels, RasterPoint at,
                                             const LabelRaster *kept)
{
    if (!isStateImage(state, labels) || at.column >= labels.width || at.row >= labels.height)
        return std::nullopt;
    const size_t index = size_t(at.row) * labels.width + at.column;
    uint32_t value = labels.labels[index];
    // An object left out by the size range is background in the shown raster but has its label and
    // its size in the kept one.
    const bool leftOut = value == 0 && kept && kept->width == labels.width && kept->height == labels.height &&
                         kept->labels[index] != 0 && state.labelSize(kept->labels[index]) != 0;
    if (leftOut)
        value = kept->labels[index];
    if (value == 0 || value == MarkedLabel)
        return std::nullopt;

    if (value == RemovedLabel) {
        const auto found =
            std::find_if(state.RemovedCells.begin(), state.RemovedCells.end(), [&](const RemovedCell &r) {
                return std::binary_search(r.pixels.begin(), r.pixels.end(), index);
            });
        // A removal of an earlier image still on show (the raster was kept by a fixed-size analysis).
        if (found == state.RemovedCells.end())
            return std::nullopt;
        for (const size_t pixel : found->pixels)
            if (pixel < labels.labels.size())
                labels.labels[pixel] = found->label;
        if (found->label < state.LabelSizes.size())
            state.LabelSizes[found->label] = found->size;
        addToPixelTotals(state, double(found->pixels.size()));
        const ToggledCell toggled{{at.column, at.row, found->label, found->size}, false};
        state.RemovedCells.erase(found);
        return toggled;
    }

    RemovedCell removed;
    removed.label = value;
    removed.size = state.labelSize(value);
    const LabelRaster &source = leftOut ? *kept : labels;
    for (uint32_t r = 0; r < labels.height; ++r) {
        uint32_t *lab = labels.row(r);
        const uint32_t *from = source.row(r);
        const size_t rowStart = size_t(r) * labels.width;
        for (uint32_t c = 0; c < labels.width; ++c)
            if (from[c] == value) {
                lab[c] = RemovedLabel;
                removed.pixels.push_back(rowStart + c);
            }
    }
    if (value < state.LabelSizes.size())
        state.LabelSizes[value] = 0;
    addToPixelTotals(state, -double(removed.pixels.size()));
    const ToggledCell toggled{{at.column, at.row, value, removed.size}, true};
    state.RemovedCells.push_back(std::move(removed));
    return toggled;
}

void paintRemovedCells(const AnalysisState &state, LabelRaster &labels)
{
    if (!isStateImage(state, labels))
        return;
    for (const RemovedCell &removed : state.RemovedCells)
        for (const size_t pixel : removed.pixels)
            if (pixel < labels.labels.size())
                labels.labels[pixel] = RemovedLabel;
}

} // namespace tess
