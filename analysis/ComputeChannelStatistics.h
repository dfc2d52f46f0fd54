#pragma once

#include "analysis/AnalysisState.h"
#include "analysis/CountInterval.h"
#include "analysis/Rasters.h"

#include <functional>
#include <optional>

namespace tess {

struct StatisticsSettings {
    std::optional<Channel> channel = Channel::Red; // none (no channel chosen) does nothing
    bool fixedModeMayApply = true; // false for the re-application of a size range, which always recomputes
    bool fixedSizes = false;       // "Fix current effective cell sizes" is ticked
    // The mean cell size of the fixed-size mode, read only when that mode applies (the window reads the
    // channel's mean edit); throws tess::Error when there is no number to read.
    std::function<double()> readFixedMean;
    // Blank the labels outside the range in the raster. A caller that applies the range itself when
    // it needs the filtered raster (LabelViews) leaves the raster as labelled and saves the pass.
    bool filterRaster = true;
};

// What a statistics run gives: the numbers of the channel's four edits and of its results cell, and
// whether the size range was applied to the labels (the label view then shows them filtered; the
// raster itself is filtered unless the settings left that to the caller).
struct ChannelStatistics {
    bool ran = false;
    Channel channel = Channel::Red;
    double pixelTotal = 0; // when ran
    bool counted = false;  // the cells were counted: cellCount and the mean are new (not so in the fixed-size mode)
    uint32_t cellCount = 0;
    // The mean cell size the effective number divides by, counted or fixed; none when the fixed one
    // could not be read.
    std::optional<double> meanCellSize;
    // The effective number of cells, pixel total / mean in extended precision; none when the mean is 0.
    std::optional<long double> effectiveCells;
    // Its 95 % interval, when cells were counted (CountInterval), with the state's size model.
    std::optional<CountInterval> interval;
    bool filtered = false;
};

// Counts the cells of the selected channel whose size lies strictly between MinCellSize and
// MaxCellSize, takes their mean size and the effective number of cells (pixel total / mean, in
// extended precision), and blanks the labels of objects outside the range (sizes equal to a bound
// stay). In the fixed-size mode the mean is read through readFixedMean instead, and nothing is counted
// or filtered. The result is written into out as it is made, so that when the fixed mean cannot be
// read (tess::Error) the pixel total is already there. When unfilteredCopy is given, it first
// receives the label raster as it is before the size filter, whatever the mode or channel
// (made in the same pass as the filter).
void ComputeChannelStatistics(AnalysisState &state, LabelRaster &labels, const StatisticsSettings &settings,
                              ChannelStatistics &out, LabelRaster *unfilteredCopy = nullptr);

// The range filter of the label raster: labels whose size lies outside MinCellSize..MaxCellSize
// (bounds included in the range) become background; a label without a size counts as size 0.
// When unfilteredCopy is given, it receives each row before the row is filtered.
void filterLabelsBySize(const AnalysisState &state, LabelRaster &labels, LabelRaster *unfilteredCopy = nullptr);
// The same filter for a range and label sizes of its own.
void filterLabelsBySize(LabelRaster &labels, const std::vector<uint32_t> &labelSizes, uint32_t low, uint32_t high,
                        LabelRaster *unfilteredCopy = nullptr);

} // namespace tess
