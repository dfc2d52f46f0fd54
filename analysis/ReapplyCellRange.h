#pragma once

#include "analysis/AnalysisState.h"
#include "analysis/ComputeChannelStatistics.h"
#include "analysis/Rasters.h"
#include "analysis/SizeScale.h"

namespace tess {

// Tries the size range of the sliders again on the last analysed image: the kept unfiltered labels
// are copied back into the shown raster (which takes their size, so nothing is read or written
// outside it), the image size follows them, the size scale is fitted, and the channel is counted
// and filtered without detecting again. The fixed-size mode never applies here.
void ReapplyCellRange(AnalysisState &state, const LabelRaster &kept, LabelRaster &shown, SizeSlider &lower,
                      SizeSlider &upper, std::optional<Channel> channel, ChannelStatistics &out);

} // namespace tess
