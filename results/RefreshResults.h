#pragma once

#include "results/ColumnSummary.h"
#include "results/ResultsTables.h"

#include <QChar>
#include <QList>
#include <QPointF>

#include <array>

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

// The points of the chart's eight series, each sorted by X with equal X in the order added, ready
// to be handed to a series in one replace.
struct ChartSeriesData {
    // Chart series 0 to 3 (Series2, Series1, Series7, Series5): every plotted value, by ResultTable.
    std::array<QList<QPointF>, ResultTableCount> points;
    // Chart series 4 to 7 (Series4, Series3, Series6, Series8): the column means, by ResultTable.
    std::array<QList<QPointF>, ResultTableCount> means;
    // The spread of the values behind each mean point, in the order of means: the error bars.
    std::array<QList<ColumnSummary>, ResultTableCount> spreads;

    // The series with the given index in the chart's series list, 0 to 7.
    const QList<QPointF> &series(int index) const;
    void clear();
};

// Recomputes every fraction cell (emptying those without a computable quotient) and rebuilds the eight series from the tables, column by column
// and row by row: each cell's fraction first, then the points of the four tables for that row, and
// after each column its means. A cell text that must be read and is not a number throws tess::Error
// at that cell: the fraction cells done before it keep their new texts, and out holds the points
// and means added so far (sorted as above), as the window shows them after the error.
void RefreshResults(ResultsTables &tables, const RefreshSettings &settings, ChartSeriesData &out);

} // namespace tess
