#include "SuggestThreshold.h"

#include "Error.h"

#include <algorithm>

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

template <class Value> void count(const RgbRaster &rgb, Value value, DetectionHistogram &out)
{
    uint64_t *counts = out.counts.data() - DetectionHistogram::Lowest;
    for (uint32_t r = 0; r < rgb.height; ++r) {
        const uint8_t *px = rgb.row(r);
        for (uint32_t c = 0; c < rgb.width; ++c, px += 3)
            ++counts[value(px[0], px[1], px[2])];
    }
}

} // namespace

DetectionHistogram detectionHistogram(const RgbRaster &rgb, DetectionMode mode, int channel)
{
    DetectionHistogram out;
    switch (mode) {
    case DetectionMode::Difference:
        if (channel == 0)
            return count(rgb, RedOverGreen{}, out), out;
        if (channel == 1)
            return count(rgb, GreenOverRed{}, out), out;
        if (channel == 2)
            return count(rgb, BlueOverBoth{}, out), out;
        break;
    case DetectionMode::Single:
        if (channel == 0)
            return count(rgb, SingleChannel<2>{}, out), out;
        if (channel == 1)
            return count(rgb, SingleChannel<1>{}, out), out;
        if (channel == 2)
            return count(rgb, SingleChannel<0>{}, out), out;
        break;
    case DetectionMode::Sum:
        if (channel >= 0 && channel <= 2)
            return count(rgb, WeightedSum{}, out), out;
        break;
    }
    throw Error(QStringLiteral("Unknown detection setting (mode %1, channel %2)").arg(int(mode)).arg(channel));
}

int otsuThreshold(const DetectionHistogram &histogram)
{
    const auto &h = histogram.counts;
    double total = 0, weighted = 0;
    for (size_t i = 0; i < h.size(); ++i) {
        total += double(h[i]);
        weighted += double(i) * double(h[i]);
    }
    if (total == 0)
        return 0;
    // Between-class variance for each cut, from the running weight and sum of the lower class; the
    // first of equal maxima is kept, so a cut inside an empty stretch sits at its lower end.
    double below = 0, belowSum = 0, best = -1;
    size_t cut = 0;
    for (size_t i = 0; i + 1 < h.size(); ++i) {
        below += double(h[i]);
        belowSum += double(i) * double(h[i]);
        const double above = total - below;
        if (below == 0)
            continue;
        if (above == 0) {
            if (best < 0)
                cut = i;
            break;
        }
        const double difference = belowSum / below - (weighted - belowSum) / above;
        const double variance = below * above * difference * difference;
        if (variance > best) {
            best = variance;
            cut = i;
        }
    }
    return std::clamp(int(cut) + DetectionHistogram::Lowest, 0, 255);
}

} // namespace tess
