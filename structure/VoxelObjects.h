#pragma once

#include <cstdint>
#include <vector>

namespace tess {

// The objects of a stack: detected voxels joined through their six face neighbours, labelled slice by
// slice from the substratum up. Holds the labels of the slice below and of the current one, and one
// entry per provisional label (a union-find over the labels that meet later, as an arch joins two
// pillars only at its top).
class VoxelObjects {
public:
    VoxelObjects(uint32_t width, uint32_t height);

    // One slice: width * height bytes, rows top to bottom, non-zero where detected.
    void addSlice(const uint8_t *detected);

    // The volume of every object in voxels, in the order in which their first voxels were met.
    std::vector<uint64_t> volumes();

private:
    uint32_t find(uint32_t label);
    uint32_t join(uint32_t a, uint32_t b);

    uint32_t w, h;
    bool first = true;
    std::vector<uint32_t> below, current; // labels, 0 for none
    std::vector<uint32_t> parent;         // of each provisional label; parent[0] unused
    std::vector<uint64_t> voxels;         // given to each provisional label
};

} // namespace tess
