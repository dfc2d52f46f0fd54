#pragma once

#include "analysis/AnalysisState.h"
#include "analysis/ComputeChannelStatistics.h"
#include "analysis/DetectAndLabel.h"
#include "analysis/Progress.h"
#include "analysis/SizeScale.h"
#include "analysis/WorkingBitmaps.h"

#include <QString>

#include <functional>
#include <optional>

namespace tess {

// The settings one analysis reads from the window.
struct AnalysisSettings {
    DetectionMode mode = DetectionMode::Difference;
    // The channel counted; none when no channel is chosen under "Now count ...": the detection then fails.
    std::optional<Channel> channel = Channel::Red;
    int threshold = 30;                    // 0 to 255
    int passItem = 2;                      // "1x" 0 ... "9x" 4
    bool fixedSizes = false;               // "Fix current effective cell sizes"
    std::function<double()> readFixedMean; // the channel's mean cell size, read in the fixed-size mode
    // Keep the label raster as it was before the size filter, for a later
    // re-application of a size range. A caller that never re-applies one saves a raster's memory.
    bool keepUnfilteredLabels = true;
    // Blank the labels outside the size range in LabelBitmap. The window leaves the raster as
    // labelled (keepUnfilteredLabels off, as the raster is then that copy) and applies the range when
    // a command needs the filtered raster (LabelViews).
    bool filterLabels = true;
    // Work out the suggested threshold of the picture for the mode and channel before detecting
    // (SuggestedThreshold, suggestThreshold), and with autoThreshold detect at it instead of at
    // threshold (at threshold still when the picture allows no suggestion).
    bool suggestThreshold = false;
    bool autoThreshold = false;
    // How the given threshold was found when the user took it from the picture's suggestion: the
    // suggestion's method ("triangle", ...), for the record; empty for a threshold set by hand.
    QString thresholdSource;
};

struct AnalysisHooks {
    Progress progress;                             // after every row of every stage
    std::function<void(const RgbRaster &)> loaded; // the picture as loaded, before it is thresholded
    std::function<void()> thresholded;             // the thresholded image is ready to be shown
    // The size scale is fitted and the statistics are next: a caller may set MinCellSize and
    // MaxCellSize to another range here (the suggested one), leaving the sliders as they are.
    std::function<void(AnalysisState &)> sized;
};

// Whether every pixel has equal red, green and blue: a grey picture, in which the colour-difference
// mode can detect nothing. Stops at the first coloured pixel.
bool isGrey(const RgbRaster &rgb);
// What the user is told of a grey picture analysed in the colour-difference mode.
QString greyInDifferenceModeNotice(const QString &path);

// The per-file sequence of an analysis: reset the image's counters, load the file, detect and label,
// propagate, (show the thresholded image), fit the size scale, keep the unfiltered labels (when the
// settings ask for them; the copy is made in the pass of the size filter), and count the channel's cells. The statistics are written into out as they are made; any error is thrown
// on, with the state as the failing stage left it. Of a stack, the picture the choice asks for is read.
void AnalyseImage(AnalysisState &state, WorkingBitmaps &bitmaps, const QString &path, const AnalysisSettings &settings,
                  SizeSlider &lower, SizeSlider &upper, const AnalysisHooks &hooks, ChannelStatistics &out,
                  const StackChoice &choice = {});

// The same sequence for a picture already in the working bitmaps (LoadWorkingImage or
// ReloadWorkingImage): from resetting the counters and detecting on.
void AnalyseLoadedImage(AnalysisState &state, WorkingBitmaps &bitmaps, const AnalysisSettings &settings,
                        SizeSlider &lower, SizeSlider &upper, const AnalysisHooks &hooks, ChannelStatistics &out);

} // namespace tess
