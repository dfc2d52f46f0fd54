#include "RecomputeStatistics.h"

#include "MarkCell.h"

namespace tess {

void RecomputeStatistics(AnalysisState &state, LabelRaster &labels, std::optional<Channel> channel,
                         ChannelStatistics &out)
{
    // The pass over the raster would read outside it, so a raster of another image is not touched;
    // the counting itself needs only LabelSizes.
    LabelRaster none;
    const bool matches = labels.width == state.ImageWidth && labels.height == state.ImageHeight;
    LabelRaster &target = matches ? labels : none;
    // A real label equal to MarkedLabel would keep its size; the mark must become background.
    for (uint32_t r = 0; r < target.height; ++r) {
        uint32_t *lab = target.row(r);
        for (uint32_t c = 0; c < target.width; ++c)
            if (lab[c] == MarkedLabel)
                lab[c] = 0;
    }
    StatisticsSettings settings;
    settings.channel = channel;
    settings.fixedModeMayApply = false;
    ComputeChannelStatistics(state, target, settings, out);
    // Removed objects stay on show, in their own colour, so that they can be restored.
    paintRemovedCells(state, target);
    out.filtered = out.filtered && matches;
}

} // namespace tess
