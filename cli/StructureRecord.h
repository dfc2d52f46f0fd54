#pragma once

#include "structure/CellsInVolume.h"
#include "structure/StructureParameters.h"

#include <QString>

#include <optional>
#include <string>

namespace tess::cli {

// The structure of one z-stack and channel, as printed (--structure).
struct StructureRecord {
    QString file;
    QString channel;
    QString frame;
    QString mode; // diff, single or sum
    int threshold = 0;
    bool connectedVolume = false;
    QString zStepSource;     // "given" or where the file declares it
    QString pixelSizeSource; // the same for the pixel size
    StructureParameters parameters;
    // With --cells-3d: the cells counted by their volumes; with --sizes too, every object's volume.
    std::optional<VolumeCells> cells;
    bool objectVoxels = false;
};

// The CSV header of the structure records, and one record as a CSV line and as a line of JSON (keys in
// the order of the CSV columns; layer_area_um2 and object_voxels lists, separated by blanks in CSV).
// The columns of the cells in 3-D, when asked for, follow layer_area_um2.
std::string structureCsvHeader(bool withCells = false, bool withObjectVoxels = false);
std::string structureCsvLine(const StructureRecord &record);
std::string structureJsonLine(const StructureRecord &record);

} // namespace tess::cli
