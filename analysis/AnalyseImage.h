#pragma once

#include "analysis/AnalysisState.h"
#include "analysis/ComputeChannelStatistics.h"
#include "analysis/DetectAndLabel.h"
#include "analysis/Progress.h"
#include "analysis/SizeScale.h"
#include "analysis/WorkingBitmaps.h"

#include <QString>

#include <functional>

namespace tess {

// The settings one analysis reads from the window.
struct AnalysisSettings {
    DetectionMode mode = DetectionMode::Difference;
    int channel = 0;         // 0 red, 1 green, 2 blue
    int threshold = 30;      // 0 to 255
    int passItem = 2;        // "1x" 0 ... "9x" 4
    bool fixedSizes = false; // "Fix current effective cell sizes"
    QString fixedMeanText;   // the channel's mean-size text, used in the fixed-size mode
    QChar decimalSeparator = QLatin1Char('.');
    // Keep the label raster as it was before the size filter (CopyUnfilteredLabels), for a later
    // re-application of a size range. A caller that never re-applies one saves a raster's memory.
    bool keepUnfilteredLabels = true;
};

struct AnalysisHooks {
    Progress progress;                 // after every row of every stage
    std::function<void()> thresholded; // the thresholded image is ready to be shown
};

// The per-file sequence of an analysis: reset the image's counters, load the file, detect and label,
// propagate, (show the thresholded image), fit the size scale, keep the unfiltered labels (when the
// settings ask for them; the copy is made in the pass of the size filter), and count the channel's cells. The statistics are written into out as they are made; any error is thrown
// on, with the state as the failing stage left it.
void AnalyseImage(AnalysisState &state, WorkingBitmaps &bitmaps, const QString &path, const AnalysisSettings &settings,
                  SizeSlider &lower, SizeSlider &upper, const AnalysisHooks &hooks, ChannelStatistics &out);

// The same sequence for a picture already in the working bitmaps (LoadWorkingImage or
// ReloadWorkingImage): from resetting the counters and detecting on.
void AnalyseLoadedImage(AnalysisState &state, WorkingBitmaps &bitmaps, const AnalysisSettings &settings,
                        SizeSlider &lower, SizeSlider &upper, const AnalysisHooks &hooks, ChannelStatistics &out);

} // namespace tess
