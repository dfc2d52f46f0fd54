#pragma once

#include "structure/StructureParameters.h"

#include <cstdint>
#include <vector>

namespace tess {

// Takes a channel's detected slices one after the other, from the substratum up, and gives its
// structure parameters. Holds the previous slice and the thickness map, whatever the number of
// slices.
class StructureAccumulator {
public:
    StructureAccumulator(uint32_t width, uint32_t height, VoxelSize voxel);

    // One slice: width * height bytes, rows top to bottom, non-zero where detected.
    void addSlice(const uint8_t *detected);

    // The parameters of the slices added so far.
    StructureParameters result() const;

private:
    uint32_t w, h;
    VoxelSize size;
    uint32_t slices = 0;
    uint64_t voxels = 0;
    uint64_t facesX = 0, facesY = 0, facesZ = 0;
    uint64_t substratumVoxels = 0;
    std::vector<uint64_t> layerVoxels;
    std::vector<uint8_t> previous; // the slice below, 0 or 1 per voxel
    std::vector<uint16_t> thickness;
};

} // namespace tess
