#pragma once

#include "analysis/AnalysisState.h"
#include "analysis/DetectAndLabel.h"
#include "analysis/Progress.h"
#include "intake/StackChoice.h"
#include "structure/BitVolume.h"
#include "structure/StructureParameters.h"

#include <QString>

#include <array>
#include <optional>
#include <vector>

namespace tess {

// How the slices of a z-stack are detected and measured.
struct StructureSettings {
    DetectionMode mode = DetectionMode::Difference;
    int threshold = 30;
    std::vector<Channel> channels = {Channel::Red}; // one result each, in this order
    int frame = 1;                                  // 1-based
    std::optional<std::array<int, 3>> map;          // the stack channels read as red, green and blue
    std::optional<double> zStepUm;                  // the distance between slices, instead of the one the file declares
    std::optional<double> pixelSizeUm;              // the width and height of a pixel, instead of the declared ones
    bool connectedOnly = false;                     // connected volume filtering (keepConnectedToSubstratum)
    bool objects = false;                           // the objects' volumes (VoxelObjects) too
};

// What a stack's structure was measured from, beside its parameters.
struct StackStructure {
    PictureFacts facts;                        // of the stack, as stackFacts tells them
    QString zStepSource, pixelSizeSource;      // "given" or where the file declares them
    std::vector<StructureParameters> channels; // in the order of the settings' channels
    QString warning;                           // what the user should know of the measures, or empty
};

// Reads the stack's slices of the frame one at a time from slice 1 (taken to lie on the substratum)
// up, detects each channel in each as the 2-D count does, and measures each channel's structure. Holds
// a few slices and a thickness map per channel; with connectedOnly a bit per voxel and channel.
// Throws tess::Error for a picture that is not a z-stack and when the z step or the pixel size is
// neither known nor given.
StackStructure measureStackStructure(const QString &path, const StructureSettings &settings,
                                     const Progress &progress = {});

// The structure of the voxels of the volume joined to the substratum (connected volume filtering);
// the volume keeps only those.
// With objects, the volumes of the objects kept too.
StructureParameters measureConnected(BitVolume &volume, VoxelSize voxel, bool objects = false);

} // namespace tess
