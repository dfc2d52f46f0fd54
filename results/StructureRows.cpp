#include "StructureRows.h"

namespace tess {

QStringList structureHeaders()
{
    return {QStringLiteral("File"),
            QStringLiteral("Channel"),
            QStringLiteral("Slices"),
            QStringLiteral("Z step (µm)"),
            QStringLiteral("Biovolume (µm³)"),
            QStringLiteral("Biomass (µm³/µm²)"),
            QStringLiteral("Mean thickness (µm)"),
            QStringLiteral("Max thickness (µm)"),
            QStringLiteral("Roughness Ra*"),
            QStringLiteral("Substratum coverage"),
            QStringLiteral("Surface to biovolume (µm²/µm³)"),
            QStringLiteral("Mode"),
            QStringLiteral("Threshold"),
            QStringLiteral("Frame"),
            QStringLiteral("Pixel width (µm)"),
            QStringLiteral("Pixel height (µm)"),
            QStringLiteral("Pixel size from"),
            QStringLiteral("Z step from")};
}

} // namespace tess
