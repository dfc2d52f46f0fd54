#pragma once

// The value that a detection mode compares with the threshold, one small function object per mode and
// channel, and the one place where mode and channel choose among them. Detection (DetectAndLabel) and
// the threshold suggestion (SuggestThreshold) both go through it, so that they cannot disagree about
// which pixels a threshold detects.

#include "analysis/AnalysisState.h"
#include "analysis/DetectAndLabel.h"

#include <algorithm>

namespace tess::detection {

// Each sees a pixel's blue, green and red bytes; a pixel is detected at T when its value is above T.
struct RedOverGreen {
    int operator()(int b, int g, int r) const { return (void)b, r - g; }
    bool above(int b, int g, int r, int t) const { return (void)b, r - g > t; }
};
struct GreenOverRed {
    int operator()(int b, int g, int r) const { return (void)b, g - r; }
    bool above(int b, int g, int r, int t) const { return (void)b, g - r > t; }
};
// Blue has no pair of its own in the difference mode: it must stand out above both other channels.
struct BlueOverBoth {
    int operator()(int b, int g, int r) const { return b - std::max(r, g); }
    bool above(int b, int g, int r, int t) const { return b - std::max(r, g) > t; }
};
template <int Byte> struct SingleChannel {
    int operator()(int b, int g, int r) const
    {
        const int v[3] = {b, g, r};
        return v[Byte];
    }
    bool above(int b, int g, int r, int t) const { return (*this)(b, g, r) > t; }
};
// The weighted sum 0.299 R + 0.587 G + 0.114 B, decided in integers: a double evaluation can land just
// above T where the exact sum equals T (R = 1, G = 113, B = 205 at T = 90). 299 R + 587 G + 114 B >
// 1000 T holds exactly when the sum over 1000, rounded up, is above T, which is the value.
struct WeightedSum {
    int operator()(int b, int g, int r) const { return (299 * r + 587 * g + 114 * b + 999) / 1000; }
    bool above(int b, int g, int r, int t) const { return 299 * r + 587 * g + 114 * b > 1000 * t; }
};

// Calls visit with the value of the mode and channel; throws unknownDetectionSetting for any other.
template <class Visit> decltype(auto) withValue(DetectionMode mode, Channel channel, Visit &&visit)
{
    switch (mode) {
    case DetectionMode::Difference:
        switch (channel) {
        case Channel::Red:
            return visit(RedOverGreen{});
        case Channel::Green:
            return visit(GreenOverRed{});
        case Channel::Blue:
            return visit(BlueOverBoth{});
        }
        break;
    case DetectionMode::Single:
        switch (channel) {
        case Channel::Red:
            return visit(SingleChannel<2>{});
        case Channel::Green:
            return visit(SingleChannel<1>{});
        case Channel::Blue:
            return visit(SingleChannel<0>{});
        }
        break;
    case DetectionMode::Sum:
        switch (channel) {
        case Channel::Red:
        case Channel::Green:
        case Channel::Blue:
            return visit(WeightedSum{});
        }
        break;
    }
    throw unknownDetectionSetting(mode, channel);
}

} // namespace tess::detection
