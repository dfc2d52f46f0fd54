#include "SuggestCellRange.h"

#include "SizeScale.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace tess {
namespace {

// The size distribution is read on the natural log of the size in bins of 0.05 (5 % apart, about 50
// slider positions), smoothed with a Gaussian of 0.1 (two bins).
constexpr double BinWidth = 0.05;
constexpr int SmoothRadius = 6;
constexpr double SmoothSigma = 2.0;
// The range around the peak: 2.5 standard deviations of the lower flank, never nearer the peak
// than 1/1.4 and 1.3 times its size, never further than a third of it and 1.8 times it, so that a
// pair of cells (twice the peak) stays out.
constexpr double SpreadFactor = 2.5;
const double LowestBelow = std::log(3.0), NearestBelow = std::log(1.4);
const double NearestAbove = std::log(1.3), HighestAbove = std::log(1.8);
const double Ln2 = std::log(2.0);
// The widest spread of log sizes (as a standard deviation) that single cells are taken to have.
constexpr double WidestSingleCellSpread = 0.18;
// The highest slider position a suggestion may take: its size is far above any 32-bit pixel count.
constexpr int HighestPosition = 22200;

// The natural logarithm of a size; those of the small sizes most objects have are looked up.
double logSize(uint32_t size)
{
    constexpr uint32_t Tabled = 1u << 16;
    static const std::vector<double> tabled = [] {
        std::vector<double> t(Tabled, 0.0);
        for (uint32_t s = 1; s < Tabled; ++s)
            t[s] = std::log(double(s));
        return t;
    }();
    return size < Tabled ? tabled[size] : std::log(double(size));
}

int binOf(uint32_t size)
{
    return int(logSize(size) / BinWidth);
}

double binCentre(double bin)
{
    return (bin + 0.5) * BinWidth;
}

std::vector<double> smoothed(const std::vector<double> &raw)
{
    std::array<double, 2 * SmoothRadius + 1> kernel{};
    for (int k = -SmoothRadius; k <= SmoothRadius; ++k)
        kernel[size_t(k + SmoothRadius)] = std::exp(-0.5 * k * k / (SmoothSigma * SmoothSigma));
    std::vector<double> out(raw.size(), 0.0);
    for (size_t b = 0; b < raw.size(); ++b) {
        if (raw[b] == 0)
            continue;
        for (int k = -SmoothRadius; k <= SmoothRadius; ++k) {
            const long t = long(b) + k;
            if (t >= 0 && t < long(out.size()))
                out[size_t(t)] += raw[b] * kernel[size_t(k + SmoothRadius)];
        }
    }
    return out;
}

// The bin of the highest density in [from, to], or -1 when every density there is 0.
int highestIn(const std::vector<double> &density, int from, int to)
{
    int best = -1;
    for (int b = std::max(from, 0); b <= std::min(to, int(density.size()) - 1); ++b)
        if (density[size_t(b)] > 0 && (best < 0 || density[size_t(b)] > density[size_t(best)]))
            best = b;
    return best;
}

// Objects whose log size lies within `half` of x.
uint32_t objectsNear(const std::vector<uint32_t> &sizes, double x, double half)
{
    uint32_t n = 0;
    for (const uint32_t s : sizes)
        if (s != 0 && std::abs(logSize(s) - x) <= half)
            ++n;
    return n;
}

// The spread of the log sizes of the objects within `half` of x: the median absolute deviation
// from their median, scaled to a standard deviation (1.4826), so that a few clumps do not widen it.
double robustSpread(const std::vector<uint32_t> &sizes, double x, double half)
{
    std::vector<double> near;
    for (const uint32_t s : sizes)
        if (s != 0 && std::abs(logSize(s) - x) <= half)
            near.push_back(logSize(s));
    if (near.empty())
        return 0;
    const auto middle = near.begin() + long(near.size() / 2);
    std::nth_element(near.begin(), middle, near.end());
    const double median = *middle;
    for (double &v : near)
        v = std::abs(v - median);
    std::nth_element(near.begin(), middle, near.end());
    return 1.4826 * *middle;
}

} // namespace

CellRangeSuggestion suggestCellRange(const std::vector<uint32_t> &labelSizes)
{
    CellRangeSuggestion out;
    uint32_t largest = 0;
    for (const uint32_t s : labelSizes)
        largest = std::max(largest, s);
    if (largest <= SmallestSingleCell) {
        out.failure = QStringLiteral("there are no objects of more than %1 pixels").arg(SmallestSingleCell);
        return out;
    }
    // Each object weighs the square root of its size: single pixels of noise weigh little, and one
    // large clump does not outweigh a population of single cells as its pixel count would.
    std::vector<double> weighted(size_t(binOf(largest)) + SmoothRadius + 2, 0.0);
    for (const uint32_t s : labelSizes)
        if (s != 0)
            weighted[size_t(binOf(s))] += std::sqrt(double(s));
    const std::vector<double> density = smoothed(weighted);

    const int smallestBin = binOf(SmallestSingleCell);
    int peak = highestIn(density, smallestBin, int(density.size()) - 1);
    if (peak < 0) {
        out.failure = QStringLiteral("there are no objects of more than %1 pixels").arg(SmallestSingleCell);
        return out;
    }
    // A peak of pairs (or larger clumps) has the single cells at half its size: a population of its
    // own there (a local peak), with at least a fifth as many objects as the peak, is taken as the
    // single cells.
    const double window = std::log(1.25);
    for (;;) {
        const double x = binCentre(peak);
        const int halfBin = int(std::lround((x - Ln2) / BinWidth - 0.5));
        if (halfBin - 3 < smallestBin)
            break;
        const int half = highestIn(density, halfBin - 3, halfBin + 3);
        const bool ownPeak = half > halfBin - 3 && half < halfBin + 3;
        const uint32_t cellsAtHalf = objectsNear(labelSizes, binCentre(half), window);
        if (!ownPeak || cellsAtHalf < FewestSingleCells || 5 * cellsAtHalf < objectsNear(labelSizes, x, window))
            break;
        peak = half;
    }

    // The spread from the lower flank: clumps widen the upper one, noise and debris lie further down.
    const double top = density[size_t(peak)];
    double flank = -1;
    for (int b = peak - 1; b >= 0; --b) {
        if (density[size_t(b)] < top / 2) {
            // Where the density crosses half the peak, between bins b and b + 1.
            const double d0 = density[size_t(b)], d1 = density[size_t(b + 1)];
            flank = binCentre(b) + BinWidth * (top / 2 - d0) / (d1 - d0);
            break;
        }
    }
    const double x = binCentre(peak);
    if (flank < 0 || x - flank > LowestBelow) {
        out.failure = QStringLiteral("the object sizes show no single-cell peak");
        return out;
    }
    // Single cells of one kind vary little in size; objects near the peak that spread as widely as
    // clumps of many cells do (sizes over a factor of three or so) are no single-cell population.
    const double spread = robustSpread(labelSizes, x, std::log(1.5));
    if (spread > WidestSingleCellSpread) {
        out.failure = QStringLiteral("the objects near the highest peak of the size distribution (%1 pixels) vary "
                                     "too much in size to be single cells")
                          .arg(uint32_t(std::exp(x)));
        return out;
    }
    const double sigma = (x - flank) / std::sqrt(2 * std::log(2.0));
    const double below = std::clamp(SpreadFactor * sigma, NearestBelow, LowestBelow);
    double above = std::clamp(SpreadFactor * sigma, NearestAbove, HighestAbove);
    // Where pairs are common the range ends at the valley between the cells and the pairs.
    const int pairBin = std::min(int(density.size()) - 1, peak + int(std::lround(Ln2 / BinWidth)));
    int valley = peak;
    for (int b = peak + 1; b <= pairBin; ++b)
        if (density[size_t(b)] < density[size_t(valley)])
            valley = b;
    if (valley < pairBin)
        above = std::min(above, std::max(NearestAbove, binCentre(valley) - x));

    SuggestedCellRange range;
    range.peakSize = uint32_t(std::exp(x));
    // Accepted are sizes strictly between the bounds: the lower bound is the size just under the
    // range's start, the upper bound the size just above its end.
    const auto minSize = uint32_t(std::floor(std::exp(x - below)));
    const auto maxSize = uint32_t(std::ceil(std::exp(x + above)));
    range.minPosition = positionForMaxSize(minSize, HighestPosition).value_or(0);
    range.maxPosition = positionForMinSize(maxSize, HighestPosition);
    range.minSize = sizeForPosition(range.minPosition);
    range.maxSize = sizeForPosition(range.maxPosition);
    double sum = 0;
    for (const uint32_t s : labelSizes)
        if (s != 0 && range.minSize < s && s < range.maxSize) {
            ++range.cells;
            sum += double(s);
        }
    if (range.cells < FewestSingleCells) {
        out.failure = QStringLiteral("fewer than %1 objects look like single cells").arg(FewestSingleCells);
        return out;
    }
    range.meanCellSize = sum / double(range.cells);
    out.range = range;
    return out;
}

std::optional<AcceptedClumps> acceptedClumps(const AnalysisState &state, const CellRangeSuggestion &suggestion)
{
    if (!suggestion.range)
        return std::nullopt;
    AcceptedClumps clumps;
    clumps.smallestSize = 2 * suggestion.range->peakSize;
    clumps.meanSuggested = suggestion.range->meanCellSize;
    double sum = 0;
    uint32_t count = 0;
    for (const uint32_t s : state.LabelSizes) {
        if (s == 0 || s <= state.MinCellSize || s >= state.MaxCellSize)
            continue;
        ++count;
        sum += double(s);
        if (s >= clumps.smallestSize)
            ++clumps.objects;
    }
    if (count == 0 || clumps.objects == 0)
        return std::nullopt;
    clumps.meanInUse = sum / double(count);
    // Within 10 % the effective count is within 10 % as well; beyond, the clumps matter.
    if (clumps.meanInUse <= 1.1 * clumps.meanSuggested)
        return std::nullopt;
    return clumps;
}

QString acceptedClumpsWarning(const AnalysisState &state, const AcceptedClumps &clumps, const SuggestedCellRange &range)
{
    return QStringLiteral("the cell-size range %1 to %2 pixels takes %3 clump(s) of %4 pixels or more as single "
                          "cells, which raises the mean cell size from %5 to %6 pixels and lowers the effective "
                          "count to %7 % of what the single-cell range suggested for this image, %8 to %9 pixels, "
                          "gives.")
        .arg(state.MinCellSize)
        .arg(state.MaxCellSize)
        .arg(clumps.objects)
        .arg(clumps.smallestSize)
        .arg(QString::number(clumps.meanSuggested, 'f', 1))
        .arg(QString::number(clumps.meanInUse, 'f', 1))
        .arg(int(std::lround(100.0 * clumps.meanSuggested / clumps.meanInUse)))
        .arg(range.minSize)
        .arg(range.maxSize);
}

} // namespace tess
