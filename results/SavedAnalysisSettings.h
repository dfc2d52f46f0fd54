#pragma once

#include "analysis/AnalyseImage.h"
#include "analysis/AnalysisState.h"

#include <QChar>
#include <QString>

#include <array>
#include <optional>

namespace tess {

// The analysis settings of the window, as its controls hold them and as a results file keeps them,
// so that an opened file analyses on as the saved one did. The window reads its controls into this
// once for every use: an analysis, a saved file, a recovery copy.
struct SavedAnalysisSettings {
    int detectionMode = 0;                       // RadioGroup3
    int channel = 0;                             // RadioGroup2
    int threshold = 30;                          // TrackBar1
    int passItem = 2;                            // ComboBox1; -1 for a typed text that is none of its items
    bool fixedSizes = false;                     // CheckBox1
    int lowerPosition = 0, lowerMaximum = 255;   // TrackBar2
    int upperPosition = 255, upperMaximum = 255; // TrackBar3
    std::array<QString, 3> meanSizes;            // Edit7, Edit3, Edit14: red, green, blue
    bool operator==(const SavedAnalysisSettings &) const = default;
};

// What an analysis of the given channel (none: no channel chosen) takes from the settings. The fixed
// mean is the channel's mean text, read with decimalSeparator when the statistics need it, so that a
// text that is no number fails after the total is shown.
AnalysisSettings analysisSettings(const SavedAnalysisSettings &settings, std::optional<Channel> channel,
                                  QChar decimalSeparator);

} // namespace tess
