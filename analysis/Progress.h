#pragma once

#include <functional>

namespace tess {

// Told after every row (or column) of a stage: the position reached and the range it runs in.
// Called once per row, never per pixel, so the window can drive its gauge from it.
using Progress = std::function<void(int position, int maximum)>;

inline void report(const Progress &progress, long position, long maximum)
{
    if (progress)
        progress(int(position), int(maximum));
}

} // namespace tess
