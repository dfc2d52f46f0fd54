#include "MarkCell.h"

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
    if (label == 0 || label == MarkedLabel)
        return std::nullopt;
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

} // namespace tess
