#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

#include <sys/mman.h>

namespace tess {

// Large buffers live on huge pages (2 MB) where the kernel gives them on request (transparent huge
// pages "madvise", Debian's default). Each page of a fresh buffer costs a fault on its first touch,
// and on a virtual machine a fault costs far more than filling its page: a raster of 8192 x 8192
// labels is 65536 faults in pages of 4 KB and 128 in huge pages. A buffer of 1 MB or more is
// therefore aligned to 2 MB and rounded up to whole huge pages, so that all of it can be one, not
// only the aligned inside of a buffer from malloc (which left up to 4 MB of a raster, or most of a
// view's picture, to small pages). Smaller buffers come from malloc. A kernel that refuses huge pages
// changes nothing but the speed.
inline constexpr size_t HugePageBytes = size_t(2) << 20;
inline constexpr size_t HugePageMinimum = size_t(1) << 20;

// Memory for bytes, released with releaseLarge; throws std::bad_alloc when there is none.
inline void *allocateLarge(size_t bytes)
{
    if (bytes < HugePageMinimum) {
        if (void *memory = std::malloc(bytes == 0 ? 1 : bytes))
            return memory;
        throw std::bad_alloc();
    }
    if (bytes > SIZE_MAX - HugePageBytes)
        throw std::bad_alloc();
    const size_t rounded = (bytes + HugePageBytes - 1) & ~(HugePageBytes - 1);
    void *memory = std::aligned_alloc(HugePageBytes, rounded);
    if (!memory)
        throw std::bad_alloc();
    madvise(memory, rounded, MADV_HUGEPAGE);
    return memory;
}

inline void releaseLarge(void *memory)
{
    std::free(memory);
}

// The allocator of the rasters' vectors. resize() leaves new elements of a trivial type as the memory
// has them (zero for fresh pages) instead of writing zeros over them first: the stages that size a
// buffer write all of it; assign(count, 0) clears one.
template <class T> struct HugePageAllocator {
    using value_type = T;

    HugePageAllocator() = default;
    template <class U> constexpr HugePageAllocator(const HugePageAllocator<U> &) noexcept {}

    T *allocate(size_t count)
    {
        if (count > SIZE_MAX / sizeof(T))
            throw std::bad_array_new_length();
        return static_cast<T *>(allocateLarge(count * sizeof(T)));
    }
    void deallocate(T *memory, size_t) noexcept { releaseLarge(memory); }

    template <class U> void construct(U *at) noexcept(std::is_nothrow_default_constructible_v<U>) { ::new (at) U; }
    template <class U, class... Args> void construct(U *at, Args &&...args)
    {
        ::new (at) U(std::forward<Args>(args)...);
    }

    template <class U> bool operator==(const HugePageAllocator<U> &) const noexcept { return true; }
};

template <class T> using HugePageVector = std::vector<T, HugePageAllocator<T>>;

// Gives a vector room for count elements; what it held is dropped when it needs new memory, as every
// caller writes all of it.
template <class T> void reserveFresh(HugePageVector<T> &buffer, size_t count)
{
    if (buffer.capacity() >= count)
        return;
    buffer = HugePageVector<T>();
    buffer.reserve(count);
}

} // namespace tess
