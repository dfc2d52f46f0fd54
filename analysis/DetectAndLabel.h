#pragma once

#include "analysis/AnalysisState.h"
#include "analysis/Error.h"
#include "analysis/Progress.h"
#include "analysis/Rasters.h"

#include <optional>

namespace tess {

// "Detect color if ...": 0 "R-G,G-R > T", 1 "R,G,B > T", 2 "R+G+B > T".
enum class DetectionMode { Difference = 0, Single = 1, Sum = 2 };

// Whether a pixel of the given channel is detected at threshold T:
//   Difference: red R - G > T, green G - R > T, blue B - max(R, G) > T
//   Single:     the channel's own byte > T
//   Sum:        0.299 R + 0.587 G + 0.114 B > T, decided exactly as 299 R + 587 G + 114 B > 1000 T
// Throws tess::Error for a mode or channel outside these (unknownDetectionSetting).
bool isDetected(DetectionMode mode, Channel channel, int threshold, uint8_t r, uint8_t g, uint8_t b);

// Detects the pixels of the channel and gives the detected ones a first labelling, in one scan from
// the top-left pixel: undetected pixels of rgb turn black, labels go into the raster (every pixel is
// written, so it need not be cleared; it must have the size of rgb), LabelSizes and LabelCount grow, and each detected pixel adds 1 to all three pixel totals.
// A pixel takes the smallest label of itself, its left and its upper neighbour, and the newest label
// is merged back along the pixel's run in the row, as far as the walk of the first pass reaches.
void DetectAndLabel(AnalysisState &state, RgbRaster &rgb, LabelRaster &labels, DetectionMode mode, Channel channel,
                    int threshold, const Progress &progress = {});

// The error of a mode or channel that no detector serves; no channel (none chosen) is told as -1.
Error unknownDetectionSetting(DetectionMode mode, std::optional<Channel> channel);

} // namespace tess
