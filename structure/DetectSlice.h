#pragma once

#include "analysis/AnalysisState.h"
#include "analysis/DetectAndLabel.h"
#include "intake/RgbRaster.h"

#include <cstdint>
#include <vector>

namespace tess {

// The detected pixels of one slice for the channel: 1 where the mode's value is above the threshold,
// exactly as DetectAndLabel decides it for the 2-D count, 0 elsewhere; width * height bytes, rows top
// to bottom. Throws unknownDetectionSetting for a mode or channel no detector serves.
void detectSlice(const RgbRaster &rgb, DetectionMode mode, Channel channel, int threshold,
                 std::vector<uint8_t> &detected);

} // namespace tess
