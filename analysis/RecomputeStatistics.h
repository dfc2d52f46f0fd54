#pragma once

#include "analysis/AnalysisState.h"
#include "analysis/ComputeChannelStatistics.h"
#include "analysis/Rasters.h"

namespace tess {

// The statistics of the channel again from the current LabelSizes, in place on the shown label
// raster: marked cells turn to background first, then the channel is counted and the raster filtered
// as ComputeChannelStatistics does, with the pixel total of the last analysis. There is no fixed-size
// mode here. Objects removed from the count stay on show as RemovedLabel. A raster that is not the
// state's image is left alone (out.filtered stays false).
void RecomputeStatistics(AnalysisState &state, LabelRaster &labels, std::optional<Channel> channel,
                         ChannelStatistics &out);

} // namespace tess
