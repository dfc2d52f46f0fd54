#pragma once

// A stack of detected voxels held whole, and its structure parameters worked out from their
// definitions with plain loops: the oracle of the slice-by-slice measurement.

#include "structure/StructureParameters.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <vector>

namespace tess::test {

struct Voxels {
    uint32_t w = 0, h = 0, d = 0;
    std::vector<uint8_t> v; // x fastest, then y, then z (slice 0 on the substratum)

    Voxels(uint32_t width, uint32_t height, uint32_t depth)
        : w(width), h(height), d(depth), v(size_t(width) * height * depth, 0)
    {
    }
    uint8_t &at(uint32_t x, uint32_t y, uint32_t z) { return v[(size_t(z) * h + y) * w + x]; }
    uint8_t at(uint32_t x, uint32_t y, uint32_t z) const { return v[(size_t(z) * h + y) * w + x]; }
    const uint8_t *slice(uint32_t z) const { return v.data() + size_t(z) * h * w; }
};

// Keeps the voxels reached from slice 0 through face neighbours, by a breadth-first search over voxels.
inline Voxels connectedToSubstratum(const Voxels &in)
{
    Voxels out(in.w, in.h, in.d);
    std::deque<size_t> queue;
    for (uint32_t y = 0; y < in.h; ++y)
        for (uint32_t x = 0; x < in.w; ++x)
            if (in.d > 0 && in.at(x, y, 0)) {
                out.at(x, y, 0) = 1;
                queue.push_back(size_t(y) * in.w + x);
            }
    while (!queue.empty()) {
        const size_t i = queue.front();
        queue.pop_front();
        const auto x = int(i % in.w), y = int(i / in.w % in.h), z = int(i / (size_t(in.w) * in.h));
        const int step[6][3] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
        for (const auto &s : step) {
            const int nx = x + s[0], ny = y + s[1], nz = z + s[2];
            if (nx < 0 || ny < 0 || nz < 0 || nx >= int(in.w) || ny >= int(in.h) || nz >= int(in.d))
                continue;
            if (in.at(uint32_t(nx), uint32_t(ny), uint32_t(nz)) && !out.at(uint32_t(nx), uint32_t(ny), uint32_t(nz))) {
                out.at(uint32_t(nx), uint32_t(ny), uint32_t(nz)) = 1;
                queue.push_back((size_t(nz) * in.h + size_t(ny)) * in.w + size_t(nx));
            }
        }
    }
    return out;
}

// The volume of every object (voxels joined through faces), smallest first, by a search from each
// voxel not yet reached.
inline std::vector<uint64_t> objectVolumes(const Voxels &s)
{
    std::vector<uint8_t> reached(s.v.size(), 0);
    std::vector<uint64_t> volumes;
    for (size_t start = 0; start < s.v.size(); ++start) {
        if (!s.v[start] || reached[start])
            continue;
        uint64_t volume = 0;
        std::vector<size_t> stack{start};
        reached[start] = 1;
        while (!stack.empty()) {
            const size_t i = stack.back();
            stack.pop_back();
            ++volume;
            const size_t x = i % s.w, y = i / s.w % s.h, z = i / (size_t(s.w) * s.h);
            const size_t plane = size_t(s.w) * s.h;
            const size_t next[6] = {x > 0 ? i - 1 : i,         x + 1 < s.w ? i + 1 : i, y > 0 ? i - s.w : i,
                                    y + 1 < s.h ? i + s.w : i, z > 0 ? i - plane : i,   z + 1 < s.d ? i + plane : i};
            for (const size_t n : next)
                if (s.v[n] && !reached[n]) {
                    reached[n] = 1;
                    stack.push_back(n);
                }
        }
        volumes.push_back(volume);
    }
    std::sort(volumes.begin(), volumes.end());
    return volumes;
}

// The parameters by their definitions: every voxel visited, every column searched from the top down.
inline StructureParameters modelParameters(const Voxels &s, VoxelSize voxel)
{
    StructureParameters p;
    p.width = s.w;
    p.height = s.h;
    p.slices = s.d;
    p.voxel = voxel;
    const double area = voxel.x * voxel.y;
    for (uint32_t z = 0; z < s.d; ++z) {
        uint64_t layer = 0;
        for (uint32_t y = 0; y < s.h; ++y)
            for (uint32_t x = 0; x < s.w; ++x) {
                if (!s.at(x, y, z))
                    continue;
                ++layer;
                // A face to an undetected neighbour inside the stack.
                if (x > 0 && !s.at(x - 1, y, z))
                    ++p.facesX;
                if (x + 1 < s.w && !s.at(x + 1, y, z))
                    ++p.facesX;
                if (y > 0 && !s.at(x, y - 1, z))
                    ++p.facesY;
                if (y + 1 < s.h && !s.at(x, y + 1, z))
                    ++p.facesY;
                if (z > 0 && !s.at(x, y, z - 1))
                    ++p.facesZ;
                if (z + 1 < s.d && !s.at(x, y, z + 1))
                    ++p.facesZ;
            }
        p.layerArea.push_back(double(layer) * area);
        p.voxels += layer;
    }
    p.biovolume = double(p.voxels) * area * voxel.z;
    const double columns = double(s.w) * s.h;
    p.biomass = p.biovolume / (columns * area);
    p.substratumCoverage = p.layerArea.empty() ? 0 : p.layerArea[0] / area / columns;
    double sum = 0;
    for (uint32_t y = 0; y < s.h; ++y)
        for (uint32_t x = 0; x < s.w; ++x) {
            uint16_t t = 0;
            for (uint32_t z = s.d; z-- > 0;)
                if (s.at(x, y, z)) {
                    t = uint16_t(z + 1);
                    break;
                }
            p.thicknessMap.push_back(t);
            sum += t * voxel.z;
            p.maxThickness = std::max(p.maxThickness, t * voxel.z);
        }
    p.meanThickness = sum / columns;
    if (p.meanThickness > 0) {
        double deviation = 0;
        for (const uint16_t t : p.thicknessMap)
            deviation += std::abs(t * voxel.z - p.meanThickness);
        p.roughness = deviation / columns / p.meanThickness;
    }
    p.surface = double(p.facesX) * voxel.y * voxel.z + double(p.facesY) * voxel.x * voxel.z +
                double(p.facesZ) * voxel.x * voxel.y;
    if (p.voxels > 0)
        p.surfaceToBiovolume = p.surface / p.biovolume;
    return p;
}

} // namespace tess::test
