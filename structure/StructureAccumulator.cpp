#include "StructureAccumulator.h"

#include "base/Error.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace tess {

StructureAccumulator::StructureAccumulator(uint32_t width, uint32_t height, VoxelSize voxel)
    : w(width), h(height), size(voxel), previous(size_t(width) * height, 0), thickness(size_t(width) * height, 0)
{
}

void StructureAccumulator::addSlice(const uint8_t *detected)
{
    if (slices == std::numeric_limits<uint16_t>::max())
        throw Error(QStringLiteral("The stack has more than %1 slices, more than a thickness can count.")
                        .arg(std::numeric_limits<uint16_t>::max()));
    const auto top = uint16_t(slices + 1);
    const bool above = slices > 0; // a slice below to compare with
    uint64_t count = 0, x = 0, y = 0, z = 0;
    // Each face between two voxels of the stack is counted once: to the right, downwards in the
    // picture, and to the slice below. Each in a loop of its own without branches, which the compiler
    // vectorises; the sums of a row fit 32 bits.
    for (uint32_t r = 0; r < h; ++r) {
        const uint8_t *row = detected + size_t(r) * w;
        uint8_t *below = previous.data() + size_t(r) * w;
        uint16_t *t = thickness.data() + size_t(r) * w;
        uint32_t rowCount = 0, rowX = 0, rowY = 0, rowZ = 0;
        for (uint32_t c = 0; c + 1 < w; ++c)
            rowX += uint32_t((row[c] != 0) != (row[c + 1] != 0));
        if (r + 1 < h) {
            const uint8_t *next = row + w;
            for (uint32_t c = 0; c < w; ++c)
                rowY += uint32_t((row[c] != 0) != (next[c] != 0));
        }
        if (above)
            for (uint32_t c = 0; c < w; ++c)
                rowZ += uint32_t((row[c] != 0) != below[c]);
        for (uint32_t c = 0; c < w; ++c) {
            const uint8_t v = row[c] != 0;
            rowCount += v;
            below[c] = v;
            t[c] = v ? top : t[c];
        }
        count += rowCount;
        x += rowX;
        y += rowY;
        z += rowZ;
    }
    if (slices == 0)
        substratumVoxels = count;
    layerVoxels.push_back(count);
    voxels += count;
    facesX += x;
    facesY += y;
    facesZ += z;
    ++slices;
}

StructureParameters StructureAccumulator::result() const
{
    StructureParameters p;
    p.width = w;
    p.height = h;
    p.slices = slices;
    p.voxel = size;
    p.voxels = voxels;
    const double columns = double(w) * double(h);
    const double pixelArea = size.x * size.y;
    p.biovolume = double(voxels) * pixelArea * size.z;
    p.biomass = columns > 0 ? p.biovolume / (columns * pixelArea) : 0;
    // The mean thickness and Ra* from integer sums: with S the sum of the columns' thicknesses in
    // slices and N the columns, mean |t - S/N| / (S/N) = sum |N t - S| / (N S).
    uint64_t sum = 0;
    uint16_t highest = 0;
    for (const uint16_t t : thickness) {
        sum += t;
        highest = std::max(highest, t);
    }
    const auto n = uint64_t(w) * h;
    if (n > 0)
        p.meanThickness = double(sum) / double(n) * size.z;
    p.maxThickness = double(highest) * size.z;
    if (sum > 0) {
        long double deviations = 0;
        for (const uint16_t t : thickness) {
            const long double d = static_cast<long double>(n) * t - static_cast<long double>(sum);
            deviations += d < 0 ? -d : d;
        }
        p.roughness = double(deviations / (static_cast<long double>(n) * static_cast<long double>(sum)));
    }
    p.substratumCoverage = n > 0 ? double(substratumVoxels) / double(n) : 0;
    p.layerArea.reserve(layerVoxels.size());
    for (const uint64_t v : layerVoxels)
        p.layerArea.push_back(double(v) * pixelArea);
    p.facesX = facesX;
    p.facesY = facesY;
    p.facesZ = facesZ;
    p.surface = double(facesX) * size.y * size.z + double(facesY) * size.x * size.z + double(facesZ) * pixelArea;
    if (voxels > 0)
        p.surfaceToBiovolume = p.surface / p.biovolume;
    p.thicknessMap = thickness;
    return p;
}

} // namespace tess
