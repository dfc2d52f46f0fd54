#pragma once

#include "analysis/AnalysisState.h"
#include "analysis/Rasters.h"

#include <QChar>
#include <QString>

#include <optional>

namespace tess {

struct StatisticsSettings {
    int channel = 0;                 // item of "Now count ...": 0 red, 1 green, 2 blue; others do nothing
    bool fixedModeMayApply = true;   // false for the re-application of a size range, which always recomputes
    bool fixedSizes = false;         // "Fix current effective cell sizes" is ticked
    QString fixedMeanText;           // the channel's mean-size text, read in the fixed-size mode
    QChar decimalSeparator = QLatin1Char('.');
};

// What a statistics run gives the window: the texts of the channel's four edits (an edit without a
// text keeps its own), the text for the results cell (none when the mean is 0), and whether the
// label raster was filtered (the label view then shows it).
struct ChannelStatistics {
    bool ran = false;
    Channel channel = Channel::Red;
    std::optional<QString> totalText;
    std::optional<QString> countText;
    std::optional<QString> meanText;
    std::optional<QString> effectiveText;
    std::optional<QString> tableText;
    bool filtered = false;
};

// Counts the cells of the selected channel whose size lies strictly between MinCellSize and
// MaxCellSize, takes their mean size and the effective number of cells (pixel total / mean, in
// extended precision), and blanks the labels of objects outside the range (sizes equal to a bound
// stay). In the fixed-size mode the mean is read from fixedMeanText instead, and nothing is counted
// or filtered. The result is written into out as it is made, so that when the mean text is not a
// number (tess::Error) the total text is already there. When unfilteredCopy is given, it first
// receives the label raster as it is before the size filter, whatever the mode or channel
// (CopyUnfilteredLabels, made in the same pass as the filter).
void ComputeChannelStatistics(AnalysisState &state, LabelRaster &labels, const StatisticsSettings &settings,
                              ChannelStatistics &out, LabelRaster *unfilteredCopy = nullptr);

// The range filter of the label raster: labels whose size lies outside MinCellSize..MaxCellSize
// (bounds included in the range) become background; a label without a size counts as size 0.
// When unfilteredCopy is given, it receives each row before the row is filtered.
void filterLabelsBySize(const AnalysisState &state, LabelRaster &labels, LabelRaster *unfilteredCopy = nullptr);

// The effective-cell texts for a pixel total and a mean (none when the mean is 0).
void writeEffectiveTexts(double pixelTotal, double mean, QChar decimalSeparator, ChannelStatistics &out);

} // namespace tess
