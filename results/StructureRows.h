#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <vector>

namespace tess {

// The structure of one channel of one z-stack as the results keep it: the figures the batch
// command's --structure prints under the same units (micrometres, square and cubic micrometres).
struct StructureRow {
    QString file;    // the stack, as an absolute path
    QString channel; // red, green or blue
    uint32_t slices = 0;
    double zStepUm = 0;
    double biovolumeUm3 = 0;
    double biomassUm3PerUm2 = 0;
    double meanThicknessUm = 0;
    double maxThicknessUm = 0;
    std::optional<double> roughness; // Ra*; none when the mean thickness is 0
    double substratumCoverage = 0;   // share of the first slice, 0 to 1
    std::optional<double> surfaceToBiovolumePerUm;
    // How it was measured, as the batch command's record says: the detection mode's option word, the
    // threshold, the frame, the pixel size and where it and the z step came from.
    QString mode;
    int threshold = 0;
    int frame = 1;
    double pixelWidthUm = 0, pixelHeightUm = 0;
    QString pixelSizeSource, zStepSource;
    bool operator==(const StructureRow &) const = default;
};

using StructureRows = std::vector<StructureRow>;

// The header row of the structure table and of the workbook's "Structure" sheet, one text per field
// of StructureRow in its order.
QStringList structureHeaders();

} // namespace tess
