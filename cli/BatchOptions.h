#pragma once

#include "analysis/AnalyseImage.h"
#include "intake/ChannelFiles.h"
#include "intake/StackChoice.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <utility>
#include <vector>

namespace tess::cli {

// What the command line asks for.
struct BatchOptions {
    AnalysisSettings analysis; // channel, mode, threshold, passes, fixed mean (C locale)
    // Every channel to count, in the order given (the first is analysis.channel): one record per
    // file and channel, the channels of a file one after the other.
    std::vector<Channel> channels = {Channel::Red};
    int minPosition = 0;             // lower size slider
    std::optional<int> maxPosition;  // upper size slider pulled back; none: at its right end
    std::optional<double> fixedMean; // fixed-size mode with this mean
    bool json = false;
    bool sizes = false;
    int jobs = 0;               // files analysed at once; 0: one per processor core
    bool provenance = false;    // add the settings used and the objects outside the size range
    bool autoRange = false;     // count each image with the single-cell range its sizes suggest
    bool autoThreshold = false; // detect each image at the threshold suggested by its detection values
    QString outlines;           // folder for the outline pictures; empty: none
    QString objects;            // file for the table of objects; empty: none
    // Channel files gathered into one picture each (--pair-channels): images then holds each group's
    // name in place of its files, and the groups are listed here.
    bool pairChannels = false;
    std::vector<PictureSource> channelGroups;
    // Of a stack: the slice and frame or the projection to read, and the channels read as red, green
    // and blue; with eachSlice every slice of every frame is a record of its own.
    StackChoice stack;
    bool eachSlice = false;
    std::optional<double> pixelSizeUm; // the size of a pixel, instead of the one the file declares
    // --structure: the biofilm structure of each z-stack and channel instead of a count; the distance
    // between slices instead of the one the file declares, connected volume filtering, and the folder
    // of the thickness maps (empty: none).
    bool structure = false;
    std::optional<double> zStepUm;
    bool connectedVolume = false;
    QString thicknessMaps;
    // Cells in 3-D: the objects of each stack and channel, counted with the given single-cell range
    // in voxels (strictly between) or the one their volumes suggest.
    bool cells3d = false;
    std::optional<std::pair<uint64_t, uint64_t>> cellVoxels;
    QStringList images;
};

// The outcome of reading the command line: options to run with, or a text to print and an exit status.
struct ParsedCommandLine {
    std::optional<BatchOptions> options;
    QString output; // --help or --version text, for standard output
    QString error;  // what was wrong, for standard error, followed by the usage
    int exitStatus = 0;
};

ParsedCommandLine parseCommandLine(const QStringList &arguments);

QString usageText();

// The name of an image's outline picture: its name without the extension, then "-outlines.png".
QString outlineFileName(const QString &image);

// The name of a z-stack's thickness map of a channel: its name without the extension, the channel,
// then "-thickness.png".
QString thicknessMapFileName(const QString &image, const QString &channel);

} // namespace tess::cli
