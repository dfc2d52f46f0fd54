#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace tess {

// The size of a voxel in micrometres: a pixel's width and height and the distance between slices.
struct VoxelSize {
    double x = 1, y = 1, z = 1;
};

// The structure of one channel's detected biomass in a z-stack, as Heydorn et al. (2000) define it.
// Slice 0 is the one on the substratum. Lengths in micrometres, areas in square micrometres,
// volumes in cubic micrometres.
struct StructureParameters {
    uint32_t width = 0, height = 0, slices = 0;
    VoxelSize voxel;
    uint64_t voxels = 0;        // detected voxels counted
    uint64_t removedVoxels = 0; // left out as not joined to the substratum (connected volume filtering)
    double biovolume = 0;       // voxels * x * y * z
    double biomass = 0;         // biovolume per area of substratum, µm³/µm²
    double meanThickness = 0;   // over every column, the empty ones at 0
    double maxThickness = 0;
    std::optional<double> roughness; // Ra*; none when the mean thickness is 0
    double substratumCoverage = 0;   // share of slice 0 detected, 0 to 1
    std::vector<double> layerArea;   // detected area of each slice, bottom first
    // Faces between a detected and an undetected voxel, by the axis they face along; faces on the
    // stack's own bounds (substratum, edges of the field, top slice) are not counted.
    uint64_t facesX = 0, facesY = 0, facesZ = 0;
    double surface = 0;                       // facesX * y * z + facesY * x * z + facesZ * x * y
    std::optional<double> surfaceToBiovolume; // µm²/µm³; none without biovolume
    // The thickness of every column in slices (the topmost detected slice + 1, 0 where none is),
    // rows top to bottom.
    std::vector<uint16_t> thicknessMap;
    // The volume in voxels of every object (voxels joined through their faces), when asked for.
    std::vector<uint64_t> objectVolumes;
};

} // namespace tess
