#pragma once

#include "results/RefreshResults.h"

#include <QChar>
#include <QList>
#include <QString>

namespace tess {

// One labelled tick of a chart axis.
struct AxisTick {
    double value = 0;
    QString label;
    bool operator==(const AxisTick &) const = default;
};

// An axis range and the ticks labelled inside it.
struct AxisScale {
    double min = 0;
    double max = 1;
    QList<AxisTick> ticks;
    // The ticks are values of the data (the header values along X), not round steps.
    bool onDataValues = false;
};

// The three axes of the sub-population chart: X under all series, the effective cells of the
// red, green and blue series on the left, the fraction series on the right.
struct ChartScales {
    AxisScale x;
    AxisScale counts;
    AxisScale fraction;
};

// How many intervals an axis aims at: the chart is wide, and under a hundred pixels high, where
// more labels than six would not fit one above the other.
inline constexpr int XIntervals = 5;
inline constexpr int YIntervals = 4;

// A round step for about intervals intervals over span (at most one more): 1, 2 or 5 times a power
// of ten.
double roundStep(double span, int intervals);

// Ticks on the multiples of a round step that lie in low..high, labelled with as many decimals
// as the step needs and the given decimal separator.
QList<AxisTick> roundTicks(double low, double high, QChar decimalSeparator, int intervals);

// The scales that show every point of data whole: the count axis starts at 0 when no value is
// negative and ends on a round tick; the fraction axis runs from 0 to 1 unless a fraction lies
// outside; X ticks sit on the header values of the points when there are few of them, spaced
// apart enough to be read, and on round values otherwise.
ChartScales chartScales(const ChartSeriesData &data, QChar decimalSeparator);

} // namespace tess
