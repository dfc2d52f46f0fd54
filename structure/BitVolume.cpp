#include "BitVolume.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace tess {

BitVolume::BitVolume(uint32_t width, uint32_t height, uint32_t slices)
    : w(width), h(height), d(slices), wordsPerRow((size_t(width) + 63) / 64), bits(wordsPerRow * height * slices, 0)
{
}

void BitVolume::setSlice(uint32_t z, const uint8_t *detected)
{
    for (uint32_t y = 0; y < h; ++y) {
        const uint8_t *row = detected + size_t(y) * w;
        uint64_t *words = bits.data() + rowStart(y, z);
        for (size_t k = 0; k < wordsPerRow; ++k) {
            const uint32_t start = uint32_t(k * 64);
            const uint32_t end = std::min(w, start + 64);
            uint64_t word = 0;
            for (uint32_t x = start; x < end; ++x)
                word |= uint64_t(row[x] != 0) << (x - start);
            words[k] = word;
        }
    }
}

void BitVolume::slice(uint32_t z, uint8_t *detected) const
{
    for (uint32_t y = 0; y < h; ++y) {
        uint8_t *row = detected + size_t(y) * w;
        const uint64_t *words = bits.data() + rowStart(y, z);
        for (uint32_t x = 0; x < w; ++x)
            row[x] = uint8_t((words[x >> 6] >> (x & 63)) & 1u);
    }
}

uint64_t BitVolume::count() const
{
    uint64_t n = 0;
    for (const uint64_t word : bits)
        n += uint64_t(std::popcount(word));
    return n;
}

namespace {

struct Seed {
    uint32_t x, y, z;
};

// A scan-line fill: a seed's whole run along x moves from the volume into kept at once, and each run
// of detected voxels beside it (in the rows y - 1 and y + 1 of its slice, and in row y of the slices
// above and below) that the run touches becomes a seed. The stack holds runs, not voxels.
void fill(BitVolume &volume, BitVolume &kept, std::vector<Seed> &stack)
{
    const uint32_t w = volume.width(), h = volume.height(), d = volume.slices();
    while (!stack.empty()) {
        const Seed s = stack.back();
        stack.pop_back();
        if (!volume.get(s.x, s.y, s.z))
            continue; // filled since it was pushed
        uint32_t left = s.x, right = s.x;
        while (left > 0 && volume.get(left - 1, s.y, s.z))
            --left;
        while (right + 1 < w && volume.get(right + 1, s.y, s.z))
            ++right;
        for (uint32_t x = left; x <= right; ++x) {
            volume.clear(x, s.y, s.z);
            kept.set(x, s.y, s.z);
        }
        const auto seedRuns = [&](uint32_t y, uint32_t z) {
            bool inRun = false;
            for (uint32_t x = left; x <= right; ++x) {
                const bool v = volume.get(x, y, z);
                if (v && !inRun)
                    stack.push_back({x, y, z});
                inRun = v;
            }
        };
        if (s.y > 0)
            seedRuns(s.y - 1, s.z);
        if (s.y + 1 < h)
            seedRuns(s.y + 1, s.z);
        if (s.z > 0)
            seedRuns(s.y, s.z - 1);
        if (s.z + 1 < d)
            seedRuns(s.y, s.z + 1);
    }
}

} // namespace

uint64_t keepConnectedToSubstratum(BitVolume &volume)
{
    BitVolume kept(volume.width(), volume.height(), volume.slices());
    std::vector<Seed> stack;
    if (volume.slices() > 0)
        for (uint32_t y = 0; y < volume.height(); ++y)
            for (uint32_t x = 0; x < volume.width(); ++x)
                if (volume.get(x, y, 0)) {
                    stack.push_back({x, y, 0});
                    fill(volume, kept, stack);
                }
    const uint64_t removed = volume.count();
    volume = std::move(kept);
    return removed;
}

} // namespace tess
