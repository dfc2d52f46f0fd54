#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include <sys/mman.h>

namespace tess {

// Asks the kernel to back a large buffer with huge pages (2 MB) where it allows them on request
// (transparent huge pages "madvise", Debian's default). Each page of a fresh buffer costs a fault on
// its first touch, and on a virtual machine a fault costs far more than filling its page: a raster of
// 8192 x 8192 labels is 65536 faults in pages of 4 KB and 128 in huge pages, which halves the time of
// a whole analysis there. Only the 2 MB-aligned inside of the buffer can be given huge pages; small
// buffers are left alone. A kernel that refuses changes nothing.
inline void adviseHugePages(const void *data, size_t bytes)
{
    constexpr uintptr_t Huge = uintptr_t(2) << 20;
    if (bytes < 2 * Huge)
        return;
    const auto start = (reinterpret_cast<uintptr_t>(data) + Huge - 1) & ~(Huge - 1);
    const auto end = (reinterpret_cast<uintptr_t>(data) + bytes) & ~(Huge - 1);
    if (end > start)
        madvise(reinterpret_cast<void *>(start), end - start, MADV_HUGEPAGE);
}

// Gives a vector room for count elements, advised for huge pages when it needs new memory; what the
// vector held is dropped then, as every caller writes all of it.
template <class T> void reserveHugePages(std::vector<T> &buffer, size_t count)
{
    if (buffer.capacity() >= count)
        return;
    buffer = std::vector<T>();
    buffer.reserve(count);
    adviseHugePages(buffer.data(), count * sizeof(T));
}

} // namespace tess
