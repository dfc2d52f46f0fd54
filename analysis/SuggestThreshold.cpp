#include "SuggestThreshold.h"

#include "DetectionValues.h"
#include "Error.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>
#include <tuple>
#include <vector>

namespace tess {
namespace {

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
    detection::withValue(mode, channel, [&](auto value) { count(rgb, value, out); });
    return out;
}

void detectionValues(const uint8_t *bgr, uint32_t width, DetectionMode mode, Channel channel, int16_t *out)
{
    detection::withValue(mode, channel, [&](auto value) {
        for (uint32_t c = 0; c < width; ++c, bgr += 3)
            out[c] = int16_t(value(bgr[0], bgr[1], bgr[2]));
    });
}

namespace {

constexpr int Bins = int(std::tuple_size_v<decltype(DetectionHistogram::counts)>);

// The triangle's cut over the densities of the values: the line from the peak to the highest value
// present, and the value where the densities lie furthest below it. The distance to the line is
// proportional to its vertical gap, as the line is the same for all.
int triangleCut(const std::array<double, Bins> &density, int peak, int last)
{
    const double top = density[size_t(peak)];
    const double end = density[size_t(last)];
    int cut = peak;
    double widest = 0;
    for (int i = peak + 1; i < last; ++i) {
        const double line = top + (end - top) * double(i - peak) / double(last - peak);
        const double gap = line - density[size_t(i)];
        if (gap > widest) {
            widest = gap;
            cut = i;
        }
    }
    return cut;
}

// The step the values come in: a picture of low photon counts scaled up to bytes fills only every
// few values, and the empty values between would each look like the deepest point under the
// triangle's line. Read in the body of the histogram (values holding at least 1/100 of the highest
// count), which the background fills densely when nothing is scaled: the median gap between its
// filled values, when there are at least four of them and the gap is 2 to 16 (a byte scaled from 4
// bits or more).
int quantisationStep(const std::array<uint64_t, Bins> &h)
{
    const uint64_t highest = *std::max_element(h.begin(), h.end());
    int low = -1, high = -1;
    for (int i = 0; i < Bins; ++i)
        if (h[size_t(i)] != 0 && h[size_t(i)] * 100 >= highest) {
            low = low < 0 ? i : low;
            high = i;
        }
    std::vector<int> gaps;
    for (int i = low, previous = -1; i >= 0 && i <= high; ++i)
        if (h[size_t(i)] != 0) {
            if (previous >= 0)
                gaps.push_back(i - previous);
            previous = i;
        }
    if (gaps.size() < 3)
        return 1;
    std::nth_element(gaps.begin(), gaps.begin() + std::ptrdiff_t(gaps.size() / 2), gaps.end());
    const int median = gaps[gaps.size() / 2];
    return median >= 2 && median <= 16 ? median : 1;
}

// A value the picture holds and the stretch of the value scale its pixels stand for: the value's own
// unit, or in a histogram of steps up to half a step to each side, but no further than halfway to the
// next filled value.
struct Step {
    int value; // index into the histogram
    double low, high;
    double count;
    double density() const { return count / (high - low); }
};

std::vector<Step> stepsOf(const std::array<uint64_t, Bins> &h, int step)
{
    std::vector<int> filled;
    for (int i = 0; i < Bins; ++i)
        if (h[size_t(i)] != 0)
            filled.push_back(i);
    const double half = step / 2.0;
    std::vector<Step> steps;
    for (size_t k = 0; k < filled.size(); ++k) {
        const double v = filled[k];
        const double low = k == 0 ? v - half : std::max(v - half, (filled[k - 1] + v) / 2);
        const double high = k + 1 == filled.size() ? v + half : std::min(v + half, (v + filled[k + 1]) / 2);
        steps.push_back({filled[k], low, high, double(h[size_t(filled[k])])});
    }
    return steps;
}

// Each value's share of the steps over it, value i standing for [i - 0.5, i + 0.5).
std::array<double, Bins> densities(const std::vector<Step> &steps)
{
    std::array<double, Bins> density{};
    for (const Step &s : steps)
        for (int i = std::max(0, int(std::floor(s.low + 0.5))); i < Bins && i - 0.5 < s.high; ++i) {
            const double overlap = std::min(s.high, i + 0.5) - std::max(s.low, i - 0.5);
            if (overlap > 0)
                density[size_t(i)] += s.count * overlap / (s.high - s.low);
        }
    return density;
}

// The background's spread from below its peak: cells lie above the background, so the pixels below
// the peak are background, but for the few far below (noise, and in a difference mode the cells of
// another colour). Two estimates, each robust against one of these, and each too large where the
// other holds: the median distance below the peak (the peak's own pixels counted half, as half of
// them would lie below it), 0.6745 SD for a normal background, which few far pixels do not move;
// and the distance below the peak at which the density falls to half the peak's, 1.1774 SD, which
// no pixels away from the peak move however many, but which an uneven background of flat top
// stretches. The smaller one is taken.
BackgroundSpread backgroundOf(const std::vector<Step> &steps, size_t peakStep, const std::array<double, Bins> &density)
{
    const Step &peak = steps[peakStep];
    const double p = peak.value;
    const double peakBelow = peak.count * (p - peak.low) / (peak.high - peak.low);
    double lower = peakBelow;
    for (size_t k = 0; k < peakStep; ++k)
        lower += steps[k].count;
    const double half = lower / 2;
    double median = (p - peak.low) * std::min(1.0, half / peakBelow);
    double reached = peakBelow;
    for (size_t k = peakStep; k-- > 0 && reached < half;) {
        const Step &s = steps[k];
        median = (p - s.high) + (s.high - s.low) * std::min(1.0, (half - reached) / s.count);
        reached += s.count;
    }
    const double halfHeight = density[size_t(peak.value)] / 2;
    int i = peak.value;
    while (i > 0 && density[size_t(i - 1)] > halfHeight)
        --i;
    // Between i - 1 (at or below half the height, or off the scale at 0) and i (above it).
    const double below = i > 0 ? density[size_t(i - 1)] : 0;
    const double halfWidth = p - (i - 1 + (halfHeight - below) / (density[size_t(i)] - below));
    constexpr double MedianOfHalfNormal = 0.6744897501960817, HalfWidthAtHalfHeight = 1.1774100225154747;
    return {peak.value + DetectionHistogram::Lowest,
            std::min(median / MedianOfHalfNormal, halfWidth / HalfWidthAtHalfHeight)};
}

QString percent(double share)
{
    return QString::number(int(std::lround(100 * share)));
}

} // namespace

int triangleThreshold(const DetectionHistogram &histogram)
{
    const auto &h = histogram.counts;
    std::array<double, Bins> density{};
    int peak = 0, last = -1;
    for (int i = 0; i < Bins; ++i) {
        density[size_t(i)] = double(h[size_t(i)]);
        if (h[size_t(i)] > h[size_t(peak)])
            peak = i;
        if (h[size_t(i)] != 0)
            last = i;
    }
    if (last < 0)
        return 0;
    return std::clamp(triangleCut(density, peak, last) + DetectionHistogram::Lowest, 0, 255);
}

const char *thresholdSourceName(ThresholdMethod method)
{
    switch (method) {
    case ThresholdMethod::Triangle:
        break;
    case ThresholdMethod::TriangleMergedSteps:
        return "triangle-merged-steps";
    case ThresholdMethod::BackgroundSpread:
        return "background+4sd";
    case ThresholdMethod::SteadyObjects:
        return "steady-objects";
    }
    return "triangle";
}

ThresholdSuggestion suggestThreshold(const DetectionHistogram &histogram)
{
    const auto &h = histogram.counts;
    ThresholdSuggestion out;
    uint64_t total = 0;
    for (const uint64_t n : h)
        total += n;
    if (total == 0) {
        out.threshold = 0;
        return out;
    }
    out.step = quantisationStep(h);
    out.method = out.step > 1 ? ThresholdMethod::TriangleMergedSteps : ThresholdMethod::Triangle;
    const std::vector<Step> steps = stepsOf(h, out.step);
    size_t peakStep = 0;
    for (size_t k = 1; k < steps.size(); ++k)
        if (steps[k].density() > steps[peakStep].density())
            peakStep = k;
    const int peak = steps[peakStep].value, last = steps.back().value;
    const std::array<double, Bins> density = densities(steps);
    out.background = backgroundOf(steps, peakStep, density);
    const auto clamped = [](int index) { return std::clamp(index + DetectionHistogram::Lowest, 0, 255); };
    // Nothing above the background: the triangle's answer, that value, detects nothing.
    if (peak == last) {
        out.threshold = clamped(peak);
        return out;
    }
    int cut = triangleCut(density, peak, last);
    // Values between two filled ones are empty: the filled value at or below the cut detects the same.
    if (out.step > 1)
        cut = std::prev(std::upper_bound(steps.begin(), steps.end(), cut, [](int c, const Step &s) {
                  return c < s.value;
              }))->value;
    const int triangle = clamped(cut);

    const auto share = [&](int threshold) {
        uint64_t above = 0;
        for (int i = std::max(0, threshold - DetectionHistogram::Lowest + 1); i < Bins; ++i)
            above += h[size_t(i)];
        return double(above) / double(total);
    };
    // A threshold detects no value up to peak + k SD when it is at least the whole part of that sum.
    const auto reaching = [&](double sds) { return int(std::floor(out.background.peak + sds * out.background.sd)); };
    const int limit = std::clamp(reaching(BackgroundSds), 0, 255);
    const auto fault = [&](int threshold) -> QString {
        if (threshold < reaching(SpreadSds))
            return QStringLiteral("lies within the background's spread (peak %1, SD %2)")
                .arg(out.background.peak)
                .arg(QString::number(out.background.sd, 'f', 1));
        if (share(threshold) > MostDetectedShare)
            return QStringLiteral("detects %1 % of the picture, more than half").arg(percent(share(threshold)));
        return {};
    };
    const QString inSteps =
        QStringLiteral("the detection values come in steps of %1, the values between empty").arg(out.step);
    const QString triangleFault = fault(triangle);
    if (triangleFault.isEmpty()) {
        out.threshold = triangle;
        if (out.step > 1)
            out.note = QStringLiteral("%1: threshold %2 is the triangle threshold of the merged steps (of the single "
                                      "values: %3)")
                           .arg(inSteps)
                           .arg(triangle)
                           .arg(triangleThreshold(histogram));
        return out;
    }
    const QString triangleText =
        out.step > 1 ? QStringLiteral("%1; the triangle threshold of the merged steps, %2,").arg(inSteps).arg(triangle)
                     : QStringLiteral("the triangle threshold %1").arg(triangle);
    const QString fallbackFault = fault(limit);
    if (fallbackFault.isEmpty()) {
        out.threshold = limit;
        out.method = ThresholdMethod::BackgroundSpread;
        out.note = QStringLiteral("%1 %2: threshold %3 is the background's peak + 4 SD")
                       .arg(triangleText, triangleFault)
                       .arg(limit);
        return out;
    }
    out.note = QStringLiteral("no threshold suggested: %1 %2, and the background's peak + 4 SD, %3, %4")
                   .arg(triangleText, triangleFault)
                   .arg(limit)
                   .arg(fallbackFault);
    return out;
}

} // namespace tess
