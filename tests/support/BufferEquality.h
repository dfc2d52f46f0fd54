#pragma once

#include "base/HugePages.h"

#include <algorithm>
#include <vector>

namespace tess {

// A raster's buffer against the plain vector a test expects (found by argument-dependent lookup,
// as the buffer's allocator is of this namespace).
template <class T> bool operator==(const HugePageVector<T> &buffer, const std::vector<T> &expected)
{
    return std::equal(buffer.begin(), buffer.end(), expected.begin(), expected.end());
}

} // namespace tess
