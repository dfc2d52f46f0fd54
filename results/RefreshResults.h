#pragma once

#include "results/ColumnSummary.h"
#include "results/OneSidedFractions.h"
#include "results/ResultsTables.h"

#include <QChar>
#include <QList>
#include <QPoint>
#include <QPointF>
#include <QStringList>

#include <array>
#include <optional>
#include <utility>
#include <vector>

namespace tess {

// What a refresh reads from the window besides the tables.
struct RefreshSettings {
    // The fraction formula, each over red, green, blue: numerator CheckBox2, CheckBox4, CheckBox6;
    // denominator CheckBox3, CheckBox5, CheckBox7.
    std::array<bool, 3> numerator = {false, false, false};
    std::array<bool, 3> denominator = {false, false, false};
    // The ticks of CheckListBox1 ("Red", "Green", "Blue", "Fraction"), indexed by ResultTable.
    std::array<bool, ResultTableCount> shown = {true, true, true, true};
    QChar decimalSeparator = QLatin1Char('.');
};

// A cell text that a refresh had to read as a number and could not: the fraction of its row and the
// figures of its column (mean, spread) are left out, and every other cell is read as usual.
struct UnreadableText {
    ResultTable table = RedTable;
    int column = 0;
    int row = 0; // 0 for a header cell
    bool header = false;
    QString text;
    bool operator==(const UnreadableText &) const = default;
};

// The points of the chart's eight series, each sorted by X with equal X in the order added, ready
// to be handed to a series in one replace.
struct ChartSeriesData {
    // Chart series 0 to 3 (Series2, Series1, Series7, Series5): every plotted value, by ResultTable.
    std::array<QList<QPointF>, ResultTableCount> points;
    // Chart series 4 to 7 (Series4, Series3, Series6, Series8): the column means, by ResultTable.
    std::array<QList<QPointF>, ResultTableCount> means;
    // The spread of the values behind each mean point, in the order of means: the error bars.
    std::array<QList<ColumnSummary>, ResultTableCount> spreads;
    // For each point of the fraction series, in its order: whether its fraction is one-sided.
    QList<bool> oneSidedFractions;
    // For each point of series 0 to 3, in its order: the cell it came from (column, row), and the 95 %
    // interval of its effective count where its record has one and the cell still holds the value the
    // record wrote (the results document fills these in; the refresh leaves them empty).
    std::array<QList<QPoint>, ResultTableCount> pointCells;
    std::array<QList<std::optional<std::pair<double, double>>>, ResultTableCount> pointIntervals;
    // The texts that were read and are not numbers, each cell once, in the order read.
    std::vector<UnreadableText> unreadable;

    // The series with the given index in the chart's series list, 0 to 7.
    const QList<QPointF> &series(int index) const;
    void clear();
};

// Recomputes every fraction cell (emptying those without a computable quotient) and rebuilds the
// eight series from the tables, column by column and row by row: each cell's fraction first, then
// the points of the four tables for that row, and after each column its means. The empty checked
// terms of each fraction cell go into oneSided as the cell is done. A text that must be read and is
// not a number (a note typed into a cell, a value beyond a double) never ends the run: a fraction
// that would read it is emptied, a value text gives no point and leaves its table's column without
// a mean, a header text leaves its table's column off the chart; out.unreadable names each.
void RefreshResults(ResultsTables &tables, const RefreshSettings &settings, ChartSeriesData &out,
                    OneSidedFractions &oneSided);
// A line naming each text for a notice, e.g. "'x' in Red, column 1, row 2", and what the refresh did
// without them.
QStringList unreadableTextLines(const std::vector<UnreadableText> &texts);
QString unreadableTextsConsequence();

// The same, for a caller that does not keep the marks.
void RefreshResults(ResultsTables &tables, const RefreshSettings &settings, ChartSeriesData &out);

} // namespace tess
