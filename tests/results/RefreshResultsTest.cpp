#include "results/RefreshResults.h"

#include "analysis/Error.h"

#include "ResultsTestText.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <string>

namespace tess {
namespace {

using test::Comma;
using test::Point;
using test::s;

using Points = QList<QPointF>;

class RefreshResultsTest : public testing::Test {
protected:
    void setValue(int table, int c, int r, const char *text) { tables.values[size_t(table)].setText(c, r, s(text)); }
    QString value(int table, int c, int r) const { return tables.values[size_t(table)].text(c, r); }
    void setHeaders(int table, std::initializer_list<const char *> texts)
    {
        int c = 0;
        for (const char *text : texts)
            tables.headers[size_t(table)].setText(c++, 0, s(text));
    }
    void setAllHeaders(std::initializer_list<const char *> texts)
    {
        for (int k = 0; k < ResultTableCount; ++k)
            setHeaders(k, texts);
    }
    void refresh() { RefreshResults(tables, settings, out, oneSided); }

    ResultsTables tables;
    RefreshSettings settings;
    ChartSeriesData out;
    OneSidedFractions oneSided;
};

// One cell (0, 0) of every table; formula and expected fraction text per case.
TEST_F(RefreshResultsTest, FractionOfOneCell)
{
    struct Formula {
        bool numRed, numGreen, numBlue, denRed, denGreen, denBlue;
    };
    const Formula redOverRed{true, false, false, true, false, false};
    const Formula redOverRedGreen{true, false, false, true, true, false};
    const Formula noneOverRed{false, false, false, true, false, false};
    const Formula greenBlueOverAll{false, true, true, true, true, true};
    const Formula redOverNone{true, false, false, false, false, false};
    const struct {
        const char *name;
        Formula formula;
        const char *red, *green, *blue;
        const char *expected; // the old fraction text is "9" in every case; "" where it is emptied
    } cases[] = {
        {"red over red", redOverRed, "30.000", "", "", "1"},
        {"red over red, zero", redOverRed, "0", "", "", ""},
        {"red over red, negative", redOverRed, "-2", "", "", ""},
        {"red over red, empty", redOverRed, "", "5", "", ""},
        {"30 over 30 + 10", redOverRedGreen, "30.000", "10.000", "", "0.75"},
        {"empty green in the denominator", redOverRedGreen, "4", "", "", "1"},
        {"no numerator", noneOverRed, "2.5", "", "", "0"},
        {"no denominator", redOverNone, "2.5", "1", "1", ""},
        {"two thirds", greenBlueOverAll, "1", "1", "1", "0.666666666666667"},
        {"five millionths", redOverRedGreen, "5", "999995", "", "5E-6"},
        {"numerator above the denominator", greenBlueOverAll, "-1", "2", "1", "1.5"},
        {"negative numerator", redOverRedGreen, "-3", "4", "", "-3"},
        {"table and typed texts", redOverRedGreen, "1.235E004", " 5 ", "abc", "0.999595305544314"},
        {"overflowing numerator", greenBlueOverAll, "1", "1E308", "1E308", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        tables = ResultsTables();
        settings.shown = {false, false, false, false};
        const Formula &f = c.formula;
        settings.numerator = {f.numRed, f.numGreen, f.numBlue};
        settings.denominator = {f.denRed, f.denGreen, f.denBlue};
        setValue(RedTable, 0, 0, c.red);
        setValue(GreenTable, 0, 0, c.green);
        setValue(BlueTable, 0, 0, c.blue);
        setValue(FractionTable, 0, 0, "9");
        EXPECT_NO_THROW(refresh());
        EXPECT_EQ(value(FractionTable, 0, 0), s(c.expected));
    }
}

TEST_F(RefreshResultsTest, EveryCellIsComputedAndEmptiedWhenItsDenominatorGoes)
{
    settings.numerator = {true, false, false};
    settings.denominator = {true, true, false};
    for (int c = 0; c < ResultColumnCount; ++c)
        for (int r = 0; r < ResultRowCount; ++r) {
            setValue(RedTable, c, r, "3");
            setValue(GreenTable, c, r, "1");
        }
    refresh();
    for (int c = 0; c < ResultColumnCount; ++c)
        for (int r = 0; r < ResultRowCount; ++r)
            ASSERT_EQ(value(FractionTable, c, r), s("0.75")) << c << ", " << r;
    EXPECT_EQ(out.points[FractionTable].size(), ResultColumnCount * ResultRowCount);

    // Red and green cleared in column 2: its fractions no longer follow from the tables.
    for (int r = 0; r < ResultRowCount; ++r) {
        setValue(RedTable, 2, r, "");
        setValue(GreenTable, 2, r, "");
    }
    // Only green cleared in column 3: the red value alone still makes a denominator.
    for (int r = 0; r < ResultRowCount; ++r)
        setValue(GreenTable, 3, r, "");
    refresh();
    EXPECT_EQ(value(FractionTable, 2, 0), s(""));
    EXPECT_EQ(value(FractionTable, 2, 99), s(""));
    EXPECT_EQ(value(FractionTable, 3, 50), s("1"));
    EXPECT_EQ(value(FractionTable, 4, 50), s("0.75"));
    EXPECT_EQ(out.points[FractionTable].size(), (ResultColumnCount - 1) * ResultRowCount);
    EXPECT_EQ(out.means[FractionTable].size(), ResultColumnCount - 1);

    // Without a denominator nothing follows: every fraction is emptied and nothing is plotted.
    settings.denominator = {false, false, false};
    refresh();
    for (int c = 0; c < ResultColumnCount; ++c)
        for (int r = 0; r < ResultRowCount; ++r)
            ASSERT_EQ(value(FractionTable, c, r), s("")) << c << ", " << r;
    EXPECT_TRUE(out.points[FractionTable].isEmpty());
    EXPECT_TRUE(out.means[FractionTable].isEmpty());
}

TEST_F(RefreshResultsTest, DecimalComma)
{
    settings.decimalSeparator = Comma;
    settings.numerator = {true, false, false};
    settings.denominator = {true, true, false};
    setAllHeaders({"0,5", "1,5"});
    setValue(RedTable, 0, 0, "30,000");
    setValue(GreenTable, 0, 0, "10,000");
    setValue(RedTable, 1, 0, "1");
    setValue(GreenTable, 1, 0, "2");
    refresh();
    EXPECT_EQ(value(FractionTable, 0, 0), s("0,75"));
    EXPECT_EQ(value(FractionTable, 1, 0), s("0,333333333333333"));
    // The fraction series reads back what the fraction step wrote.
    EXPECT_EQ(out.points[FractionTable], (Points{{0.5, 0.75}, {1.5, 1.0 / 3}}));
    EXPECT_EQ(out.points[RedTable], (Points{{0.5, 30}, {1.5, 1}}));

    // A decimal point is no number in this convention.
    setValue(BlueTable, 0, 0, "0.75");
    refresh();
    EXPECT_EQ(out.unreadable, (std::vector<UnreadableText>{{BlueTable, 0, 0, false, s("0.75")}}));
}

TEST_F(RefreshResultsTest, SeriesPointsAndColumnMeans)
{
    setAllHeaders({"10", "5", "20", "", "", "", ""});
    setValue(RedTable, 0, 0, "1");
    setValue(RedTable, 0, 7, "2");
    setValue(RedTable, 0, 99, "6");
    setValue(RedTable, 1, 3, "4");
    setValue(RedTable, 2, 0, "8");
    setValue(GreenTable, 0, 0, "12");
    setValue(RedTable, 3, 0, "100"); // column without a header: never plotted
    refresh();
    EXPECT_EQ(out.points[RedTable], (Points{{5, 4}, {10, 1}, {10, 2}, {10, 6}, {20, 8}}));
    EXPECT_EQ(out.means[RedTable], (Points{{5, 4}, {10, 3}, {20, 8}}));
    // One column with values: one mean point.
    EXPECT_EQ(out.points[GreenTable], (Points{{10, 12}}));
    EXPECT_EQ(out.means[GreenTable], (Points{{10, 12}}));
    EXPECT_TRUE(out.points[BlueTable].isEmpty());
    EXPECT_TRUE(out.means[BlueTable].isEmpty());
    // The spreads follow their means into the order of X: (5) n 1, (10) 1 2 6, (20) n 1.
    ASSERT_EQ(out.spreads[RedTable].size(), 3);
    EXPECT_EQ(out.spreads[RedTable][0].n, 1);
    EXPECT_FALSE(out.spreads[RedTable][0].sd);
    EXPECT_EQ(out.spreads[RedTable][1].n, 3);
    EXPECT_DOUBLE_EQ(out.spreads[RedTable][1].sd.value_or(-1), std::sqrt(7.0));
    EXPECT_DOUBLE_EQ(out.spreads[RedTable][1].sem.value_or(-1), std::sqrt(7.0 / 3));
    EXPECT_EQ(out.spreads[RedTable][2].n, 1);
    EXPECT_EQ(out.spreads[GreenTable].size(), 1);
    EXPECT_TRUE(out.spreads[BlueTable].isEmpty());
    // A second refresh into the same series starts afresh, spreads too.
    refresh();
    EXPECT_EQ(out.spreads[RedTable].size(), out.means[RedTable].size());
    EXPECT_EQ(out.spreads[GreenTable].size(), 1);
    for (int i = 0; i < 2 * ResultTableCount; ++i)
        EXPECT_EQ(&out.series(i), i < 4 ? &out.points[size_t(i)] : &out.means[size_t(i - 4)]);
}

TEST_F(RefreshResultsTest, SameHeaderTwiceGivesConsecutiveMeansInColumnOrder)
{
    setAllHeaders({"3", "1", "3"});
    setValue(BlueTable, 0, 0, "12");
    setValue(BlueTable, 0, 1, "2");
    setValue(BlueTable, 1, 0, "5");
    setValue(BlueTable, 2, 0, "8");
    refresh();
    EXPECT_EQ(out.points[BlueTable], (Points{{1, 5}, {3, 12}, {3, 2}, {3, 8}}));
    EXPECT_EQ(out.means[BlueTable], (Points{{1, 5}, {3, 7}, {3, 8}}));
    ASSERT_EQ(out.spreads[BlueTable].size(), 3);
    EXPECT_EQ(out.spreads[BlueTable][0].n, 1);
    EXPECT_EQ(out.spreads[BlueTable][1].n, 2);
    EXPECT_EQ(out.spreads[BlueTable][1].mean, 7);
    EXPECT_EQ(out.spreads[BlueTable][2].n, 1);
}

TEST_F(RefreshResultsTest, EmptiedRedHeaderAndPropagation)
{
    for (int k = 0; k < ResultTableCount; ++k)
        for (int c = 0; c < 3; ++c)
            setValue(k, c, 0, "12");
    // Red over red: the fraction is 1 wherever red is 12.
    settings.numerator = {true, false, false};
    settings.denominator = {true, false, false};
    tables.headers[RedTable].setText(2, 0, QString());
    refresh();
    EXPECT_EQ(out.points[RedTable], (Points{{1, 12}, {2, 12}}));
    EXPECT_EQ(out.means[RedTable], (Points{{1, 12}, {2, 12}}));
    // The other tables keep their own header until the red header row is copied into theirs.
    EXPECT_EQ(out.points[GreenTable], (Points{{1, 12}, {2, 12}, {3, 12}}));
    EXPECT_EQ(out.means[FractionTable].size(), 3);

    for (int k : {GreenTable, BlueTable, FractionTable})
        tables.headers[size_t(k)].setText(2, 0, QString());
    refresh();
    for (int k = RedTable; k <= BlueTable; ++k)
        EXPECT_EQ(out.means[size_t(k)], (Points{{1, 12}, {2, 12}})) << k;
    EXPECT_EQ(out.means[FractionTable], (Points{{1, 1}, {2, 1}}));
}

TEST_F(RefreshResultsTest, UntickedTablesAreNotPlottedButTheFractionIsComputed)
{
    settings.shown = {false, false, false, false};
    settings.numerator = {true, false, false};
    settings.denominator = {false, true, false};
    setValue(RedTable, 4, 50, "1");
    setValue(GreenTable, 4, 50, "4");
    setValue(BlueTable, 4, 50, "abc"); // never read: no blue term and blue unticked
    refresh();
    EXPECT_EQ(value(FractionTable, 4, 50), s("0.25"));
    for (int i = 0; i < 2 * ResultTableCount; ++i)
        EXPECT_TRUE(out.series(i).isEmpty()) << i;

    // Unticking one table clears its points and its mean line, other tables stay.
    settings.shown = {false, true, false, true};
    refresh();
    EXPECT_EQ(out.points[GreenTable], (Points{{5, 4}}));
    EXPECT_EQ(out.means[FractionTable], (Points{{5, 0.25}}));
    EXPECT_TRUE(out.points[RedTable].isEmpty());
    EXPECT_TRUE(out.means[RedTable].isEmpty());
}

TEST_F(RefreshResultsTest, TheInitialHeaders)
{
    for (int k = 0; k < ResultTableCount; ++k)
        for (int c = 0; c < ResultColumnCount; ++c) {
            EXPECT_EQ(tables.headers[size_t(k)].text(c, 0), QString::number(c + 1));
            for (int r = 0; r < ResultRowCount; ++r)
                ASSERT_TRUE(tables.values[size_t(k)].text(c, r).isEmpty());
        }
}

// A text that is not a number leaves out only what reads it: the fraction of its row, the point and
// the mean of its table's column (a header text: the column of that table); the run goes on.
TEST_F(RefreshResultsTest, ATextLeavesOnlyItsColumnWithoutFigures)
{
    const struct {
        const char *name;
        int table, column, row;
        bool header;
        const char *text;
        int redPoints, bluePoints, redMeans, blueMeans;
        const char *fraction25; // the fraction of column 2, row 5
    } cases[] = {
        {"a note in a blue value", BlueTable, 2, 5, false, "abc", 40, 39, 4, 3, "1"},
        {"a value beyond a double", BlueTable, 2, 5, false, "1e999", 40, 39, 4, 3, "1"},
        {"a note in a green term", GreenTable, 2, 5, false, "x", 40, 40, 4, 4, ""},
        {"a header text", BlueTable, 2, 0, true, "4 h", 40, 30, 4, 3, "1"},
        {"a header beyond a double", RedTable, 1, 0, true, "1e999", 30, 40, 3, 4, "1"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        tables = ResultsTables();
        setAllHeaders({"30", "20", "10", "40"});
        settings.numerator = {false, true, false};
        settings.denominator = {false, true, false};
        for (int k = 0; k < ResultTableCount; ++k)
            for (int column = 0; column < 4; ++column)
                for (int r = 0; r < 10; ++r)
                    setValue(k, column, r, "2");
        (c.header ? tables.headers : tables.values)[size_t(c.table)].setText(c.column, c.row, s(c.text));
        refresh();
        EXPECT_EQ(out.unreadable,
                  (std::vector<UnreadableText>{{ResultTable(c.table), c.column, c.row, c.header, s(c.text)}}));
        EXPECT_EQ(value(FractionTable, 2, 5), s(c.fraction25));
        EXPECT_EQ(value(FractionTable, 2, 6), s("1"));
        EXPECT_EQ(value(FractionTable, 3, 0), s("1"));
        EXPECT_EQ(out.points[RedTable].size(), c.redPoints);
        EXPECT_EQ(out.points[BlueTable].size(), c.bluePoints);
        EXPECT_EQ(out.means[RedTable].size(), c.redMeans);
        EXPECT_EQ(out.means[BlueTable].size(), c.blueMeans);
        EXPECT_EQ(out.spreads[BlueTable].size(), c.blueMeans);
        // The columns after it keep their means.
        EXPECT_EQ(out.means[BlueTable].last(), QPointF(40, 2));
        EXPECT_EQ(out.means[FractionTable].size(), 4);
    }

    // Never read: no blue term, blue unticked.
    tables = ResultsTables();
    settings.shown = {true, true, false, true};
    setValue(BlueTable, 0, 0, "abc");
    refresh();
    EXPECT_TRUE(out.unreadable.empty());
    EXPECT_EQ(unreadableTextLines({{RedTable, 1, 4, false, s("x")}, {RedTable, 2, 0, true, s("4 h")}}),
              QStringList({s("'x' in Red, column 2, row 5"), s("'4 h' in the Red header of column 3")}));
}

// A quotient written with a checked term empty keeps its value and is marked with the empty terms;
// the marks reach the fraction points in the series' order.
TEST_F(RefreshResultsTest, OneSidedFractionsAreMarked)
{
    const ChannelSet red = channelBit(RedTable), green = channelBit(GreenTable), blue = channelBit(BlueTable);
    const struct {
        const char *name;
        std::array<bool, 3> numerator, denominator;
        const char *red, *green, *blue;
        const char *expected;
        ChannelSet emptyTerms;
    } cases[] = {
        {"both sides", {false, true, false}, {true, true, false}, "30", "10", "", "0.25", 0},
        {"green alone", {false, true, false}, {true, true, false}, "", "10", "", "1", red},
        {"red alone", {false, true, false}, {true, true, false}, "30", "", "", "0", green},
        {"typed zero is a value", {false, true, false}, {true, true, false}, "0", "10", "", "1", 0},
        {"unchecked terms do not count", {true, false, false}, {true, false, false}, "5", "", "", "1", 0},
        {"no quotient, no mark", {false, true, false}, {true, true, false}, "", "", "", "", 0},
        {"no numerator box", {false, false, false}, {true, true, false}, "4", "", "", "0", green},
        {"two empty terms", {false, true, false}, {true, true, true}, "", "10", "", "1", red | blue},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        tables = ResultsTables();
        oneSided = OneSidedFractions();
        oneSided.setEmptyTerms(0, 0, red | green | blue); // a mark of an earlier refresh
        settings.numerator = c.numerator;
        settings.denominator = c.denominator;
        setValue(RedTable, 0, 0, c.red);
        setValue(GreenTable, 0, 0, c.green);
        setValue(BlueTable, 0, 0, c.blue);
        refresh();
        EXPECT_EQ(value(FractionTable, 0, 0), s(c.expected));
        EXPECT_EQ(oneSided.emptyTerms(0, 0), c.emptyTerms);
        EXPECT_EQ(out.oneSidedFractions, QList<bool>(out.points[FractionTable].size(), c.emptyTerms != 0));
    }

    // Headers 3, 1, 2: the fraction points are sorted by X and their marks go with them.
    tables = ResultsTables();
    setAllHeaders({"3", "1", "2"});
    settings.numerator = {false, true, false};
    settings.denominator = {true, true, false};
    setValue(RedTable, 0, 0, "1");
    setValue(GreenTable, 0, 0, "1");
    setValue(GreenTable, 0, 1, "4"); // no red: 1, one-sided
    setValue(RedTable, 1, 0, "3");   // no green: 0, one-sided
    setValue(RedTable, 2, 0, "1");
    setValue(GreenTable, 2, 0, "3");
    refresh();
    EXPECT_EQ(out.points[FractionTable], (Points{{1, 0}, {2, 0.75}, {3, 0.5}, {3, 1}}));
    EXPECT_EQ(out.oneSidedFractions, (QList<bool>{true, false, false, true}));
    EXPECT_TRUE(oneSided.isOneSided(0, 1));
    EXPECT_FALSE(oneSided.isOneSided(0, 0));

    // A text in a term empties that fraction and its mark; the cells after it are marked anew.
    setValue(GreenTable, 1, 0, "8");
    setValue(RedTable, 0, 1, "abc");
    refresh();
    EXPECT_FALSE(oneSided.isOneSided(0, 1));
    EXPECT_EQ(value(FractionTable, 0, 1), s(""));
    EXPECT_FALSE(oneSided.isOneSided(1, 0));
    EXPECT_EQ(out.oneSidedFractions.size(), out.points[FractionTable].size());
}

TEST(OneSidedNote, NamesTheEmptyTerms)
{
    const ChannelSet red = channelBit(RedTable), green = channelBit(GreenTable), blue = channelBit(BlueTable);
    EXPECT_EQ(oneSidedNote(0), QString());
    EXPECT_EQ(oneSidedNote(red),
              s("One-sided: Red is checked in the formula but its cell is empty, so it counted as 0."));
    EXPECT_EQ(oneSidedNote(green | blue), s("One-sided: Green and Blue are checked in the formula but their cells are "
                                            "empty, so they counted as 0."));
    EXPECT_EQ(oneSidedNote(red | green | blue), s("One-sided: Red, Green and Blue are checked in the formula but their "
                                                  "cells are empty, so they counted as 0."));
}

// The series as the chart builds them point by point: each point inserted after every point of
// lower or equal X, each text read as it is needed.
ChartSeriesData literalSeries(const ResultsTables &tables, const RefreshSettings &settings)
{
    ChartSeriesData data;
    const auto insert = [](Points &list, QPointF p) {
        const auto at = std::find_if(list.begin(), list.end(), [&](const QPointF &q) { return q.x() > p.x(); });
        list.insert(at, p);
    };
    const auto number = [&](const QString &text) { return text.toDouble(); };
    for (int c = 0; c < ResultColumnCount; ++c) {
        for (int k = 0; k < ResultTableCount; ++k) {
            if (!settings.shown[size_t(k)])
                continue;
            const QString &header = tables.headers[size_t(k)].text(c, 0);
            double sum = 0;
            int count = 0;
            for (int r = 0; r < ResultRowCount; ++r) {
                const QString &value = tables.values[size_t(k)].text(c, r);
                if (header.isEmpty() || value.isEmpty())
                    continue;
                insert(data.points[size_t(k)], QPointF(number(header), number(value)));
                sum += number(value);
                ++count;
            }
            if (count)
                insert(data.means[size_t(k)], QPointF(number(header), sum / count));
        }
    }
    return data;
}

TEST_F(RefreshResultsTest, SeriesMatchPointByPointInsertion)
{
    QRandomGenerator random(7);
    const auto text = [&](int emptyPercent) {
        if (int(random.bounded(100)) < emptyPercent)
            return QString();
        return QString::number(int(random.bounded(2000)) - 500) + QStringLiteral(".25");
    };
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        tables = ResultsTables();
        for (int k = 0; k < ResultTableCount; ++k) {
            for (int c = 0; c < ResultColumnCount; ++c) {
                // Few distinct headers, so that equal X values are common.
                tables.headers[size_t(k)].setText(
                    c, 0, random.bounded(6) == 0 ? QString() : QString::number(random.bounded(4)));
                for (int r = 0; r < ResultRowCount; ++r)
                    tables.values[size_t(k)].setText(c, r, text(k == FractionTable ? 30 : 60));
            }
        }
        for (size_t k = 0; k < ResultTableCount; ++k)
            settings.shown[k] = random.bounded(4) != 0;
        refresh();
        const ChartSeriesData expected = literalSeries(tables, settings);
        for (int i = 0; i < 2 * ResultTableCount; ++i)
            EXPECT_EQ(out.series(i), expected.series(i)) << "series " << i;
    }
}

} // namespace
} // namespace tess
