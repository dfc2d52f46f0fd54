#include "VoxelObjects.h"

#include "base/Error.h"

#include <limits>

namespace tess {

VoxelObjects::VoxelObjects(uint32_t width, uint32_t height)
    : w(width), h(height), below(size_t(width) * height, 0), current(size_t(width) * height, 0), parent(1, 0),
      voxels(1, 0)
{
}

uint32_t VoxelObjects::find(uint32_t label)
{
    while (parent[label] != label) {
        parent[label] = parent[parent[label]]; // path halving
        label = parent[label];
    }
    return label;
}

// The smaller root stands for both, so that an object keeps the label of its first voxel.
uint32_t VoxelObjects::join(uint32_t a, uint32_t b)
{
    a = find(a);
    b = find(b);
    if (a == b)
        return a;
    if (b < a)
        std::swap(a, b);
    parent[b] = a;
    return a;
}

void VoxelObjects::addSlice(const uint8_t *detected)
{
    // Each voxel looks at three neighbours already labelled: to its left, above it in the picture,
    // and below it in the slice under it.
    for (uint32_t r = 0; r < h; ++r) {
        const uint8_t *row = detected + size_t(r) * w;
        uint32_t *lab = current.data() + size_t(r) * w;
        const uint32_t *up = r > 0 ? lab - w : nullptr;
        const uint32_t *under = first ? nullptr : below.data() + size_t(r) * w;
        uint32_t left = 0;
        for (uint32_t c = 0; c < w; ++c) {
            if (!row[c]) {
                lab[c] = left = 0;
                continue;
            }
            uint32_t label = left;
            if (up && up[c])
                label = label ? join(label, up[c]) : up[c];
            if (under && under[c])
                label = label ? join(label, under[c]) : under[c];
            if (!label) {
                if (parent.size() > std::numeric_limits<uint32_t>::max() - 1)
                    throw Error(QStringLiteral("The stack holds more objects than can be labelled."));
                label = uint32_t(parent.size());
                parent.push_back(label);
                voxels.push_back(0);
            }
            ++voxels[label];
            lab[c] = left = label;
        }
    }
    std::swap(below, current);
    first = false;
}

std::vector<uint64_t> VoxelObjects::volumes()
{
    std::vector<uint64_t> total(parent.size(), 0);
    for (uint32_t l = 1; l < parent.size(); ++l)
        total[find(l)] += voxels[l];
    std::vector<uint64_t> out;
    for (uint32_t l = 1; l < parent.size(); ++l)
        if (parent[l] == l)
            out.push_back(total[l]);
    return out;
}

} // namespace tess
