#include "SuggestThreshold.h"

#include "Error.h"

#include <algorithm>
#include <array>
#include <tuple>

namespace tess {
namespace {

// One value per mode and channel, from a pixel's blue, green and red bytes.
struct RedOverGreen {
    int operator()(int b, int g, int r) const { return (void)b, r - g; }
};
struct GreenOverRed {
    int operator()(int b, int g, int r) const { return (void)b, g - r; }
};
struct BlueOverBoth {
    int operator()(int b, int g, int r) const { return b - std::max(r, g); }
};
template <int Byte> struct SingleChannel {
    int operator()(int b, int g, int r) const
    {
        const int v[3] = {b, g, r};
        return v[Byte];
    }
};
// 299 R + 587 G + 114 B > 1000 T holds exactly when the sum over 1000, rounded up, is above T.
struct WeightedSum {
    int operator()(int b, int g, int r) const { return (299 * r + 587 * g + 114 * b + 999) / 1000; }
};

// Neighbouring pixels of a picture mostly have the same value, and one counter taking them all waits
// for each increment to land before the next: four counters, one for each pixel of a group of four,
// count at once. They are 32-bit, added into the 64-bit counts before any of them can overflow.
template <class Value> void count(const RgbRaster &rgb, Value value, DetectionHistogram &out)
{
    constexpr size_t Bins = std::tuple_size_v<decltype(out.counts)>;
    std::array<std::array<uint32_t, Bins>, 4> lanes{};
    const auto lane = [&](int k) { return lanes[size_t(k)].data() - DetectionHistogram::Lowest; };
    uint32_t *const l0 = lane(0), *const l1 = lane(1), *const l2 = lane(2), *const l3 = lane(3);
    const auto addLanes = [&] {
        for (auto &counts : lanes) {
            for (size_t i = 0; i < Bins; ++i)
                out.counts[i] += counts[i];
            counts.fill(0);
        }
    };
    // Rows whose pixels a lane counts stay below 2^31 before the lanes are added.
    const uint32_t rowsPerBlock =
        std::max<uint32_t>(1, uint32_t((uint64_t(1) << 31) / std::max<uint32_t>(rgb.width, 1)));
    const uint32_t groups = rgb.width / 4;
    for (uint32_t r = 0; r < rgb.height; ++r) {
        const uint8_t *px = rgb.row(r);
        for (uint32_t g = 0; g < groups; ++g, px += 12) {
            ++l0[value(px[0], px[1], px[2])];
            ++l1[value(px[3], px[4], px[5])];
            ++l2[value(px[6], px[7], px[8])];
            ++l3[value(px[9], px[10], px[11])];
        }
        for (uint32_t c = groups * 4; c < rgb.width; ++c, px += 3)
            ++l0[value(px[0], px[1], px[2])];
        if ((r + 1) % rowsPerBlock == 0)
            addLanes();
    }
    addLanes();
}

} // namespace

DetectionHistogram detectionHistogram(const RgbRaster &rgb, DetectionMode mode, Channel channel)
{
    DetectionHistogram out;
    switch (mode) {
    case DetectionMode::Difference:
        switch (channel) {
        case Channel::Red:
            return count(rgb, RedOverGreen{}, out), out;
        case Channel::Green:
            return count(rgb, GreenOverRed{}, out), out;
        case Channel::Blue:
            return count(rgb, BlueOverBoth{}, out), out;
        }
        break;
    case DetectionMode::Single:
        switch (channel) {
        case Channel::Red:
            return count(rgb, SingleChannel<2>{}, out), out;
        case Channel::Green:
            return count(rgb, SingleChannel<1>{}, out), out;
        case Channel::Blue:
            return count(rgb, SingleChannel<0>{}, out), out;
        }
        break;
    case DetectionMode::Sum:
        switch (channel) {
        case Channel::Red:
        case Channel::Green:
        case Channel::Blue:
            return count(rgb, WeightedSum{}, out), out;
        }
        break;
    }
    throw unknownDetectionSetting(mode, channel);
}

int triangleThreshold(const DetectionHistogram &histogram)
{
    const auto &h = histogram.counts;
    const int bins = int(h.size());
    int peak = 0, last = -1;
    for (int i = 0; i < bins; ++i) {
        if (h[size_t(i)] > h[size_t(peak)])
            peak = i;
        if (h[size_t(i)] != 0)
            last = i;
    }
    if (last < 0)
        return 0;
    // Cells are the values above the background: the line runs from the background's peak to the
    // highest value present, and the cut is where the histogram lies furthest below that line. The
    // distance to the line is proportional to its vertical gap, as the line is the same for all.
    const double top = double(h[size_t(peak)]);
    const double end = double(h[size_t(last)]);
    int cut = peak;
    double widest = 0;
    for (int i = peak + 1; i < last; ++i) {
        const double line = top + (end - top) * double(i - peak) / double(last - peak);
        const double gap = line - double(h[size_t(i)]);
        if (gap > widest) {
            widest = gap;
            cut = i;
        }
    }
    return std::clamp(cut + DetectionHistogram::Lowest, 0, 255);
}

} // namespace tess
