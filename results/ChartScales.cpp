#include "ChartScales.h"

#include "results/NumberText.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <optional>

namespace tess {

namespace {

// At most this many header values are labelled one by one; more would crowd the axis.
constexpr int MaxHeaderTicks = 10;

struct Extent {
    double low = 0;
    double high = 0;
};

std::optional<Extent> extentOf(const ChartSeriesData &data, std::initializer_list<int> series, bool alongX)
{
    std::optional<Extent> extent;
    for (const int index : series)
        for (const QPointF &p : data.series(index)) {
            const double v = alongX ? p.x() : p.y();
            if (!std::isfinite(v))
                continue;
            if (!extent)
                extent = Extent{v, v};
            extent->low = std::min(extent->low, v);
            extent->high = std::max(extent->high, v);
        }
    return extent;
}

int decimalsFor(double step)
{
    return std::max(0, int(-std::floor(std::log10(step) + 1e-9)));
}

// A tick's label: fixed with the step's decimals, or, where that would run past the 15 digits a
// double holds (a step of 1e15 or more, or below 1e-4), the general text with its exponent, so that
// no label shows digits that are not the number's.
QString tickText(double value, int decimals, double step, QChar decimalSeparator)
{
    if (step >= 1e15 || step < 1e-4)
        return generalText(value, decimalSeparator);
    return QString::number(value, 'f', decimals).replace(QLatin1Char('.'), decimalSeparator);
}

// high - low, where that difference lies beyond the largest double, halved (factor 2).
double spanOf(double low, double high, double &factor)
{
    factor = std::isfinite(high - low) ? 1 : 2;
    return factor == 1 ? high - low : high / 2 - low / 2;
}

double stepFor(double low, double high, int intervals)
{
    double factor = 1;
    const double span = spanOf(low, high, factor);
    return factor * roundStep(span, intervals);
}

// Keeps a bound that a margin pushed past the largest double on it.
double finite(double value)
{
    return std::clamp(value, -DBL_MAX, DBL_MAX);
}

// Widens low..high to whole round steps.
AxisScale roundScale(double low, double high, QChar decimalSeparator, int intervals)
{
    if (!(high > low))
        high = low + std::max(1.0, std::abs(low) * 0.1);
    const double step = stepFor(low, high, intervals);
    AxisScale scale;
    scale.min = finite(std::floor(low / step + 1e-9) * step);
    scale.max = finite(std::ceil(high / step - 1e-9) * step);
    scale.ticks = roundTicks(scale.min, scale.max, decimalSeparator, intervals);
    return scale;
}

AxisScale valueScale(const std::optional<Extent> &extent, double low, double high, QChar decimalSeparator)
{
    // A point on the upper end is drawn whole: the axis goes one twentieth further first.
    if (extent) {
        low = std::min(low, extent->low);
        double factor = 1;
        const double span = spanOf(std::min(low, extent->low), extent->high, factor);
        high = finite(std::max(high, extent->high + span * factor * 0.05));
    }
    return roundScale(low, high, decimalSeparator, YIntervals);
}

AxisScale xScale(const ChartSeriesData &data, QChar decimalSeparator)
{
    const auto extent = extentOf(data, {0, 1, 2, 3, 4, 5, 6, 7}, true);
    if (!extent)
        return roundScale(0, 1, decimalSeparator, XIntervals);
    QList<double> headers;
    for (int index = 0; index < 2 * ResultTableCount; ++index)
        for (const QPointF &p : data.series(index))
            if (std::isfinite(p.x()))
                headers.append(p.x());
    std::sort(headers.begin(), headers.end());
    headers.erase(std::unique(headers.begin(), headers.end()), headers.end());

    // Markers at the outermost headers are drawn whole.
    double factor = 1;
    const double span = spanOf(extent->low, extent->high, factor);
    const double margin = span > 0 ? span * factor * 0.1 : std::max(1.0, std::abs(extent->low) * 0.1);
    const double low = finite(extent->low - margin);
    const double high = finite(extent->high + margin);
    bool readable = headers.size() <= MaxHeaderTicks;
    for (qsizetype i = 1; readable && i < headers.size(); ++i)
        readable = headers[i] / 2 - headers[i - 1] / 2 >= (high / 2 - low / 2) / 40;
    if (!readable) {
        // Round ticks inside the padded range: the axis does not run far below the first header.
        AxisScale scale;
        scale.min = low;
        scale.max = high;
        scale.ticks = roundTicks(low, high, decimalSeparator, XIntervals);
        return scale;
    }
    AxisScale scale;
    scale.min = low;
    scale.max = high;
    scale.onDataValues = true;
    for (const double x : headers) {
        const QString label = generalText(x, decimalSeparator);
        // Labels name the ticks; two values with one text would be one tick.
        if (scale.ticks.isEmpty() || scale.ticks.last().label != label)
            scale.ticks.append({x, label});
    }
    return scale;
}

} // namespace

double roundStep(double span, int intervals)
{
    if (!(span > 0) || !std::isfinite(span))
        return 1;
    const double raw = span / std::max(1, intervals);
    const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
    // The finest round step that keeps the axis to at most one interval more than asked for.
    const int most = std::max(1, intervals) + 1;
    for (const double factor : {1.0, 2.0, 5.0})
        if (span / (factor * magnitude) <= most + 1e-9)
            return factor * magnitude;
    return 10 * magnitude;
}

QList<AxisTick> roundTicks(double low, double high, QChar decimalSeparator, int intervals)
{
    QList<AxisTick> ticks;
    if (!(high > low) || !std::isfinite(low) || !std::isfinite(high))
        return ticks;
    const double step = stepFor(low, high, intervals);
    const int decimals = decimalsFor(step);
    const double first = std::ceil(low / step - 1e-9);
    const double last = std::floor(high / step + 1e-9);
    for (double i = first; i <= last; ++i) {
        // Multiplying the index, never adding steps, keeps 0.3 from turning into 0.30000000000000004;
        // adding +0 turns the -0 of a first index rounded up from below zero into a plain 0.
        const double value = i * step + 0.0;
        ticks.append({value, tickText(value, decimals, step, decimalSeparator)});
    }
    return ticks;
}

ChartScales chartScales(const ChartSeriesData &data, QChar decimalSeparator)
{
    ChartScales scales;
    scales.x = xScale(data, decimalSeparator);
    scales.counts = valueScale(extentOf(data, {0, 1, 2, 4, 5, 6}, false), 0, 0, decimalSeparator);
    const auto fractions = extentOf(data, {3, 7}, false);
    if (fractions && (fractions->low < 0 || fractions->high > 1))
        scales.fraction = valueScale(fractions, 0, 1, decimalSeparator);
    else
        scales.fraction = roundScale(0, 1, decimalSeparator, YIntervals);
    return scales;
}

} // namespace tess
