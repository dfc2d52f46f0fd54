#include "results/ChartScales.h"

#include "ResultsTestText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace tess {
namespace {

using test::Comma;
using test::Point;
using test::s;

QStringList labels(const AxisScale &scale)
{
    QStringList texts;
    for (const AxisTick &tick : scale.ticks)
        texts << tick.label;
    return texts;
}

std::string joined(const AxisScale &scale)
{
    return labels(scale).join(QLatin1Char(' ')).toStdString();
}

TEST(ChartScales, RoundTicksOverARange)
{
    // At most six intervals along X.
    const struct {
        double low, high;
        QChar separator;
        const char *expected;
    } cases[] = {
        {0.8, 2.0, Point, "0.8 1.0 1.2 1.4 1.6 1.8 2.0"},
        {-9, 18, Point, "-5 0 5 10 15"},
        {0, 1, Comma, "0,0 0,2 0,4 0,6 0,8 1,0"},
        {0, 133.7, Point, "0 50 100"},
        {-0.3, 0.25, Comma, "-0,3 -0,2 -0,1 0,0 0,1 0,2"},
        {-0.3, 2, Point, "0.0 0.5 1.0 1.5 2.0"},
        {12000, 61000, Point, "20000 30000 40000 50000 60000"},
        {1, 1, Point, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.low) + " .. " + std::to_string(c.high));
        AxisScale scale;
        scale.ticks = roundTicks(c.low, c.high, c.separator, XIntervals);
        EXPECT_EQ(joined(scale), c.expected);
        for (const AxisTick &tick : scale.ticks)
            EXPECT_TRUE(tick.value >= c.low - 1e-9 && tick.value <= c.high + 1e-9) << tick.value;
    }
}

// Labels never show digits a double does not hold: large and tiny steps take the exponent form, and
// values near the largest double keep finite axes with their points inside.
TEST(ChartScales, LargeNumbersReadAsThemselves)
{
    ChartSeriesData data;
    data.points[RedTable] = {{1, 1e300}, {2, 3}};
    ChartScales scales = chartScales(data, Point);
    EXPECT_EQ(joined(scales.counts), "0 5E299 1E300 1.5E300");
    EXPECT_GE(scales.counts.max, 1e300);

    data.points[RedTable] = {{1e308, 5}, {-1e308, 7}, {1, 1.7e308}};
    scales = chartScales(data, Comma);
    for (const AxisScale *axis : {&scales.x, &scales.counts}) {
        EXPECT_TRUE(std::isfinite(axis->min) && std::isfinite(axis->max));
        EXPECT_FALSE(axis->ticks.isEmpty());
        for (const AxisTick &tick : axis->ticks)
            EXPECT_LE(tick.label.size(), 10) << tick.label.toStdString();
    }
    EXPECT_LE(scales.x.min, -1e308);
    EXPECT_GE(scales.x.max, 1e308);
    EXPECT_GE(scales.counts.max, 1.7e308);

    data.points[RedTable] = {{1, 0.00001}, {2, 0.00003}};
    EXPECT_EQ(joined(chartScales(data, Point).counts), "0 1E-5 2E-5 3E-5 4E-5");
}

TEST(ChartScales, CountAxisStartsAtZeroUnlessAValueIsNegative)
{
    ChartSeriesData data;
    data.points[RedTable] = {{1, 12.03}, {1, 15.37}, {2, 18.7}};
    data.means[GreenTable] = {{1, 40}, {2, 42}};
    ChartScales scales = chartScales(data, Point);
    EXPECT_EQ(scales.counts.min, 0);
    EXPECT_EQ(scales.counts.max, 50);
    EXPECT_EQ(joined(scales.counts), "0 10 20 30 40 50");

    data.points[BlueTable] = {{2, -7}};
    scales = chartScales(data, Point);
    EXPECT_EQ(scales.counts.min, -20);
    EXPECT_EQ(joined(scales.counts), "-20 0 20 40 60");

    // A value on a round tick is drawn whole: the axis goes one step further.
    ChartSeriesData onTick;
    onTick.points[RedTable] = {{1, 40}};
    EXPECT_EQ(chartScales(onTick, Point).counts.max, 50);
}

TEST(ChartScales, FractionAxisRunsFromZeroToOneUnlessAFractionLiesOutside)
{
    ChartSeriesData data;
    data.points[RedTable] = {{1, 300}};
    data.points[FractionTable] = {{1, 0.25}, {1, 1}};
    ChartScales scales = chartScales(data, Comma);
    EXPECT_EQ(scales.fraction.min, 0);
    EXPECT_EQ(scales.fraction.max, 1);
    EXPECT_EQ(joined(scales.fraction), "0,0 0,2 0,4 0,6 0,8 1,0");
    // The fraction does not stretch the count axis.
    EXPECT_EQ(scales.counts.max, 400);

    // No bound applies to a fraction, and no point may fall off its axis.
    data.means[FractionTable] = {{1, 2.5}};
    scales = chartScales(data, Point);
    EXPECT_EQ(scales.fraction.min, 0);
    EXPECT_GE(scales.fraction.max, 2.5);
}

TEST(ChartScales, XTicksOnTheHeaderValuesWhenFew)
{
    ChartSeriesData data;
    data.points[RedTable] = {{0.5, 1}, {6, 1}, {24, 1}};
    data.points[FractionTable] = {{48, 0.5}};
    ChartScales scales = chartScales(data, Comma);
    EXPECT_TRUE(scales.x.onDataValues);
    EXPECT_EQ(joined(scales.x), "0,5 6 24 48");
    EXPECT_LT(scales.x.min, 0.5);
    EXPECT_GT(scales.x.max, 48);

    // Crowded header values (0.5 and 6 are too close on an axis up to 1000) take round ticks.
    data.points[GreenTable] = {{1000, 1}};
    scales = chartScales(data, Point);
    EXPECT_FALSE(scales.x.onDataValues);
    EXPECT_EQ(joined(scales.x), "0 200 400 600 800 1000");
    EXPECT_GT(scales.x.min, -200);

    // One header value: a tick on it, inside the axis.
    ChartSeriesData one;
    one.means[BlueTable] = {{3, 1}};
    scales = chartScales(one, Point);
    EXPECT_EQ(joined(scales.x), "3");
    EXPECT_LT(scales.x.min, 3);
    EXPECT_GT(scales.x.max, 3);

    // An empty chart still has round axes.
    scales = chartScales(ChartSeriesData(), Point);
    EXPECT_EQ(joined(scales.counts), "0.0 0.2 0.4 0.6 0.8 1.0");
    // No Y axis holds more than six labels, which fit one above the other.
    for (const double high : {1.0, 7.0, 9.5, 44.0, 133.7, 999.0, 12345.0}) {
        ChartSeriesData single;
        single.points[RedTable] = {{1, high}};
        EXPECT_LE(chartScales(single, Point).counts.ticks.size(), 6) << high;
    }
}

} // namespace
} // namespace tess
