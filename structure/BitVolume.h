#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tess {

// A whole stack of detected voxels at one bit each, rows of 64-bit words: what connected volume
// filtering needs, as whether a voxel is joined to the substratum may be decided only by a slice
// far above it. A 2048 x 2048 x 150 stack takes 79 MB.
class BitVolume {
public:
    BitVolume(uint32_t width, uint32_t height, uint32_t slices);

    uint32_t width() const { return w; }
    uint32_t height() const { return h; }
    uint32_t slices() const { return d; }

    bool get(uint32_t x, uint32_t y, uint32_t z) const { return (bits[rowStart(y, z) + (x >> 6)] >> (x & 63)) & 1u; }
    void set(uint32_t x, uint32_t y, uint32_t z) { bits[rowStart(y, z) + (x >> 6)] |= uint64_t(1) << (x & 63); }
    void clear(uint32_t x, uint32_t y, uint32_t z) { bits[rowStart(y, z) + (x >> 6)] &= ~(uint64_t(1) << (x & 63)); }

    // Slice z from width * height bytes (non-zero: detected), and back into them as 0 and 1.
    void setSlice(uint32_t z, const uint8_t *detected);
    void slice(uint32_t z, uint8_t *detected) const;

    uint64_t count() const;

private:
    size_t rowStart(uint32_t y, uint32_t z) const { return (size_t(z) * h + y) * wordsPerRow; }

    uint32_t w, h, d;
    size_t wordsPerRow;
    std::vector<uint64_t> bits;
};

// Connected volume filtering: keeps the voxels joined to a detected voxel of slice 0 through a
// chain of face neighbours (six per voxel) and clears the others. Returns how many were cleared.
uint64_t keepConnectedToSubstratum(BitVolume &volume);

} // namespace tess
