#include "results/ColumnSummary.h"

#include "ResultsTestText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace tess {
namespace {

using test::Comma;
using test::Point;
using test::s;

// The figures straight from their definitions, in extended precision.
struct Direct {
    long double mean = 0, sd = 0, sem = 0;
};

Direct direct(const std::vector<double> &values)
{
    Direct d;
    const auto n = static_cast<long double>(values.size());
    for (const double y : values)
        d.mean += y;
    d.mean /= n;
    long double squares = 0;
    for (const double y : values)
        squares += (y - d.mean) * (y - d.mean);
    d.sd = std::sqrt(squares / (n - 1));
    d.sem = d.sd / std::sqrt(n);
    return d;
}

TEST(ColumnSummary, AgainstTheDefinitions)
{
    const std::vector<std::vector<double>> cases = {
        {2, 4, 4, 4, 5, 5, 7, 9},
        {90.92, 133.7},
        {56.28, 56.28, 56.28},
        {-3, 0.001, 1e6, 12.5, 7},
        // A small spread of large values: a sum of squares would lose it.
        {1e9 + 1, 1e9 + 2, 1e9 + 3},
        // Values whose sum and squares lie beyond a double: finite figures all the same.
        {1e300, 3e300},
        {1e308, 1.7e308, -1e308},
    };
    for (const std::vector<double> &values : cases) {
        SCOPED_TRACE(testing::PrintToString(values));
        const ColumnSummary summary = summarizeColumn(values);
        const Direct expected = direct(values);
        EXPECT_EQ(summary.n, int(values.size()));
        ASSERT_TRUE(summary.mean && summary.sd && summary.sem);
        const auto near = [](double actual, long double wanted) {
            EXPECT_NEAR(actual, double(wanted), double(1e-13L * std::max(1.0L, std::fabs(wanted))));
        };
        near(*summary.mean, expected.mean);
        near(*summary.sd, expected.sd);
        near(*summary.sem, expected.sem);
    }
    // The sample SD of 2 4 4 4 5 5 7 9 (divided by n - 1), exactly.
    EXPECT_DOUBLE_EQ(summarizeColumn(cases[0]).sd.value_or(0), std::sqrt(32.0 / 7));
    EXPECT_DOUBLE_EQ(summarizeColumn(cases[4]).sd.value_or(0), 1.0);
    EXPECT_EQ(summarizeColumn(cases[2]).sd, 0.0);
}

TEST(ColumnSummary, EmptyAndOneValueColumnsHaveNoSpread)
{
    const ColumnSummary none = summarizeColumn({});
    EXPECT_EQ(none.n, 0);
    EXPECT_FALSE(none.mean);
    EXPECT_FALSE(none.sd);
    EXPECT_FALSE(none.sem);
    const std::vector<double> one = {42.5};
    const ColumnSummary single = summarizeColumn(one);
    EXPECT_EQ(single.n, 1);
    EXPECT_EQ(single.mean, 42.5);
    EXPECT_FALSE(single.sd);
    EXPECT_FALSE(single.sem);
}

TEST(ColumnSummary, EveryColumnOfEveryTable)
{
    for (const QChar separator : {Point, Comma}) {
        SCOPED_TRACE(std::string("decimal separator ") + char(separator.unicode()));
        const auto number = [separator](const char *text) { return s(text).replace(QLatin1Char('.'), separator); };
        ResultsTables tables;
        tables.headers[RedTable].setText(0, 0, number("2.5"));
        tables.headers[RedTable].setText(1, 0, s("day 3"));
        tables.headers[RedTable].setText(2, 0, QString());
        // Red column 0: three values with empty rows between them.
        tables.values[RedTable].setText(0, 0, number("1.5"));
        tables.values[RedTable].setText(0, 50, s("2"));
        tables.values[RedTable].setText(0, 99, number("4.5"));
        // Red column 1: one value; column 2: a value under an empty header.
        tables.values[RedTable].setText(1, 3, s("7"));
        tables.values[RedTable].setText(2, 3, s("8"));
        tables.values[RedTable].setText(2, 4, s("10"));
        // Green column 6: a text among the numbers.
        tables.values[GreenTable].setText(6, 0, s("5"));
        tables.values[GreenTable].setText(6, 1, s("n/a"));
        tables.values[GreenTable].setText(6, 2, s("6"));
        tables.values[FractionTable].setText(3, 0, number("0.25"));
        tables.values[FractionTable].setText(3, 1, number("0.75"));

        const std::vector<SummaryRow> rows = resultsSummary(tables, separator);
        ASSERT_EQ(rows.size(), size_t(ResultTableCount * ResultColumnCount));
        for (size_t i = 0; i < rows.size(); ++i) {
            EXPECT_EQ(rows[i].table, int(i) / ResultColumnCount);
            EXPECT_EQ(rows[i].column, int(i) % ResultColumnCount);
        }
        const SummaryRow &three = rows[0];
        EXPECT_EQ(three.x, 2.5);
        EXPECT_EQ(three.summary.n, 3);
        EXPECT_DOUBLE_EQ(three.summary.mean.value_or(0), 8.0 / 3);
        EXPECT_DOUBLE_EQ(three.summary.sd.value_or(0), std::sqrt(186.0 / 36 / 2)); // deviations -7/6, -2/3, 11/6
        EXPECT_TRUE(three.unreadable.isEmpty());

        const SummaryRow &one = rows[1];
        EXPECT_EQ(one.header, s("day 3"));
        EXPECT_FALSE(one.x);
        EXPECT_EQ(one.summary.n, 1);
        EXPECT_EQ(one.summary.mean, 7);
        EXPECT_FALSE(one.summary.sd);

        EXPECT_FALSE(rows[2].x);
        EXPECT_EQ(rows[2].summary.n, 2);
        EXPECT_EQ(rows[2].summary.mean, 9);
        EXPECT_EQ(rows[3].summary.n, 0);
        EXPECT_EQ(rows[3].x, 4); // the initial header "4"
        EXPECT_FALSE(rows[3].summary.mean);

        const SummaryRow &text = rows[GreenTable * ResultColumnCount + 6];
        EXPECT_EQ(text.unreadable, s("n/a"));
        EXPECT_EQ(text.summary.n, 0);
        EXPECT_FALSE(text.summary.mean);

        const SummaryRow &fraction = rows[FractionTable * ResultColumnCount + 3];
        EXPECT_EQ(fraction.summary.n, 2);
        EXPECT_EQ(fraction.summary.mean, 0.5);
        EXPECT_DOUBLE_EQ(fraction.summary.sem.value_or(0), 0.25);
    }
}

TEST(ColumnSummary, TextForATooltip)
{
    const std::vector<double> values = {1, 2, 6};
    EXPECT_EQ(summaryText(summarizeColumn(values), Comma),
              s("n = 3\nMean = 3\nSD = 2,64575131106459\nSEM = 1,52752523165195"));
    const std::vector<double> one = {12.5};
    EXPECT_EQ(summaryText(summarizeColumn(one), Point), s("n = 1\nMean = 12.5\nSD = -\nSEM = -"));
    EXPECT_EQ(summaryText(summarizeColumn({}), Point), s("n = 0\nMean = -\nSD = -\nSEM = -"));
}

TEST(ColumnSummary, HeaderToolTipOfAColumn)
{
    ResultsTables tables;
    tables.values[GreenTable].setText(2, 0, s("1,5"));
    tables.values[GreenTable].setText(2, 7, s("2,5"));
    tables.values[GreenTable].setText(3, 0, s("abc"));
    EXPECT_EQ(columnSummaryToolTip(tables, GreenTable, 2, Comma),
              s("n = 2\nMean = 2\nSD = 0,707106781186548\nSEM = 0,5"));
    EXPECT_EQ(columnSummaryToolTip(tables, GreenTable, 3, Comma), s("'abc' is not a valid floating point value"));
    EXPECT_EQ(columnSummaryToolTip(tables, RedTable, 2, Comma), s("n = 0\nMean = -\nSD = -\nSEM = -"));
}

} // namespace
} // namespace tess
