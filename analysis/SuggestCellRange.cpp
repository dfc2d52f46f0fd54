#include "SuggestCellRange.h"

#include "SizeScale.h"

#include <algorithm>
#include <cmath>

namespace tess {
namespace {

// The highest slider position a suggestion may take: its size is far above any 32-bit pixel count.
constexpr int HighestPosition = 22200;
// The range's lower bound lies this many single-cell spreads below the median cell: the few cells
// further down weigh less than the debris that lies there.
constexpr double SpreadsBelow = 3.0;
// The upper bound is searched from half a spread to four spreads above the median cell.
constexpr double FewestSpreadsAbove = 0.5, MostSpreadsAbove = 4.0;

// The model's mean size of the objects strictly between low and high.
double meanBetween(const CellSizeModel &model, double low, double high)
{
    double objects = 0, pixels = 0;
    for (int k = SpeckComponent; k <= model.clumpOrders(); ++k) {
        objects += model.weight(k) * model.shareBetween(k, low, high);
        pixels += model.weight(k) * model.sizeBetween(k, low, high);
    }
    return objects > 0 ? pixels / objects : 0;
}

// The upper bound at which the model's mean inside the range is the single-cell mean. The mean
// inside grows with the bound (each object let in is larger than the mean of those inside).
double balancedUpperBound(const CellSizeModel &model, double low)
{
    const double target = model.meanCellSize();
    double a = std::exp(model.logMean + FewestSpreadsAbove * model.logSpread);
    double b = std::exp(model.logMean + MostSpreadsAbove * model.logSpread);
    if (meanBetween(model, low, b) <= target)
        return b;
    if (meanBetween(model, low, a) >= target)
        return a;
    for (int i = 0; i < 60; ++i) {
        const double middle = std::sqrt(a * b);
        (meanBetween(model, low, middle) < target ? a : b) = middle;
    }
    return std::sqrt(a * b);
}

} // namespace

CellRangeSuggestion suggestCellRange(const std::vector<uint32_t> &labelSizes)
{
    return suggestCellRange(fitCellSizeModel(labelSizes), labelSizes);
}

CellRangeSuggestion suggestCellRange(const CellSizeFit &fit, const std::vector<uint32_t> &labelSizes)
{
    CellRangeSuggestion out;
    out.model = fit.model;
    if (!fit.model) {
        out.failure = fit.failure;
        return out;
    }
    const CellSizeModel &model = *fit.model;
    const double low = std::max(double(SmallestSingleCell), std::exp(model.logMean - SpreadsBelow * model.logSpread));
    const double high = balancedUpperBound(model, low);

    SuggestedCellRange range;
    range.peakSize = uint32_t(std::lround(std::exp(model.logMean)));
    // Accepted are sizes strictly between the bounds: the lower bound is the size just under the
    // range's start, the upper bound the size just above its end.
    const auto minSize = uint32_t(std::floor(low));
    const auto maxSize = uint32_t(std::min(std::ceil(high), 4.0e9));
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

QString fragmentsWarning(const CellSizeModel &model)
{
    if (model.specks <= model.singleCells)
        return QString();
    return QStringLiteral("%1 objects are far smaller than the %2 single cells of about %3 pixels: if they are pieces "
                          "of dim cells that the threshold cut apart, the count is too high; check the outline "
                          "pictures, or lower the threshold.")
        .arg(std::lround(model.specks))
        .arg(std::lround(model.singleCells))
        .arg(std::lround(model.meanCellSize()));
}

std::optional<AcceptedClumps> acceptedClumps(const AnalysisState &state, const CellRangeSuggestion &suggestion)
{
    if (!suggestion.range)
        return std::nullopt;
    AcceptedClumps clumps;
    clumps.smallestSize = suggestion.range->maxSize;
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
    if (clumps.meanInUse <= (1 + ClumpWarningShare) * clumps.meanSuggested)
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
