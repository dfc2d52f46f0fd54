#include "ReapplyCellRange.h"

#include "MarkCell.h"

namespace tess {

void ReapplyCellRange(AnalysisState &state, const LabelRaster &kept, LabelRaster &shown, SizeSlider &lower,
                      SizeSlider &upper, std::optional<Channel> channel, ChannelStatistics &out)
{
    state.ImageHeight = kept.height;
    state.ImageWidth = kept.width;
    shown = kept;
    UpdateSizeScale(state, lower, upper);
    StatisticsSettings settings;
    settings.channel = channel;
    settings.fixedModeMayApply = false;
    ComputeChannelStatistics(state, shown, settings, out);
    // The kept raster has the removed objects under their own labels; their size of 0 blanked them.
    paintRemovedCells(state, shown);
}

} // namespace tess
