#pragma once

#include "analysis/AnalysisState.h"
#include "analysis/DetectAndLabel.h"

#include <QString>
#include <QStringList>

namespace tess {

// The names of a channel in each form the window, the records and the batch command write or read.
struct ChannelNaming {
    const char *word;    // "red": the batch command, results files, the questions and notices of the window
    const char *caption; // "Red": captions of the tables, the chart and the menus
    const char *shown;   // "RED": the items of "Now count ..." and the analysis records
};

// The names of a detection mode, in the same way.
struct ModeNaming {
    const char *option; // "diff": the batch command's --mode
    const char *stored; // "difference": results files
    const char *shown;  // "R-G,G-R > T": the items of "Detect color if ..." and the analysis records
};

// The names of a channel or mode; a value outside the enumeration has those of the last one.
const ChannelNaming &namesOf(Channel channel);
const ModeNaming &namesOf(DetectionMode mode);

// One form of the names of every channel or mode, in the order of their item indices.
QStringList allNames(const char *ChannelNaming::*form);
QStringList allNames(const char *ModeNaming::*form);

// The names the window shows for a channel ("RED") and a detection mode ("R-G,G-R > T").
QString channelName(Channel channel);
QString detectionModeName(DetectionMode mode);

} // namespace tess
