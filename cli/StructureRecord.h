#pragma once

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
};

// The CSV header of the structure records, and one record as a CSV line and as a line of JSON (keys in
// the order of the CSV columns; layer_area_um2 a list, separated by blanks in CSV).
std::string structureCsvHeader();
std::string structureCsvLine(const StructureRecord &record);
std::string structureJsonLine(const StructureRecord &record);

} // namespace tess::cli
