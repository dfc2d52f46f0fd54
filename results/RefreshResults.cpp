#include "RefreshResults.h"

#include "results/CellNumber.h"

#include "results/NumberText.h"

#include <QtGlobal>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <optional>
#include <vector>

namespace tess {

const QList<QPointF> &ChartSeriesData::series(int index) const
{
    Q_ASSERT(index >= 0 && index < 2 * ResultTableCount);
    return index < ResultTableCount ? points[size_t(index)] : means[size_t(index - ResultTableCount)];
}

void ChartSeriesData::clear()
{
    for (auto &list : points)
        list.clear();
    for (auto &list : means)
        list.clear();
    for (auto &list : spreads)
        list.clear();
    oneSidedFractions.clear();
    unreadable.clear();
    for (auto &list : pointCells)
        list.clear();
    for (auto &list : pointIntervals)
        list.clear();
}

namespace {

// A text read as a number; a text that is not one is named once in out.unreadable.
std::optional<double> readCell(const QString &text, ResultTable table, int column, int row, bool header,
                               QChar separator, ChartSeriesData &out)
{
    const std::optional<double> number = cellNumberIfAny(text, separator);
    if (!number) {
        const UnreadableText unreadable{table, column, row, header, text};
        if (std::find(out.unreadable.begin(), out.unreadable.end(), unreadable) == out.unreadable.end())
            out.unreadable.push_back(unreadable);
    }
    return number;
}

// The fraction of one cell: the checked numerator terms over the checked denominator terms, each a
// channel's value in that cell; empty cells add nothing. A cell whose quotient cannot be computed
// now (no positive denominator, a term that is not a number, or a quotient beyond a double) is
// emptied: an earlier text would otherwise be plotted and exported as if it followed from the
// tables. A quotient written with a checked term empty is marked as one-sided.
void fractionStep(ResultsTables &tables, const RefreshSettings &settings, int c, int r, OneSidedFractions &oneSided,
                  ChartSeriesData &out)
{
    const QChar separator = settings.decimalSeparator;
    double FractionNumerator = 0.0;
    double FractionDenominator = 0.0;
    ChannelSet emptyTerms = 0;
    bool readable = true;
    const auto addTerms = [&](const std::array<bool, 3> &checked, double &sum) {
        for (int channel = RedTable; channel <= BlueTable; ++channel) {
            const QString &text = tables.values[size_t(channel)].text(c, r);
            if (!checked[size_t(channel)])
                continue;
            if (text.isEmpty()) {
                emptyTerms |= channelBit(ResultTable(channel));
            } else if (const auto term = readCell(text, ResultTable(channel), c, r, false, separator, out)) {
                sum += *term;
            } else {
                readable = false;
            }
        }
    };
    addTerms(settings.numerator, FractionNumerator);
    addTerms(settings.denominator, FractionDenominator);
    TextTable &fractions = tables.values[FractionTable];
    if (readable && FractionDenominator > 0) {
        const double quotient = FractionNumerator / FractionDenominator;
        if (std::isfinite(quotient)) {
            fractions.setText(c, r, generalText(quotient, separator));
            oneSided.setEmptyTerms(c, r, emptyTerms);
            return;
        }
    }
    fractions.setText(c, r, QString());
    oneSided.setEmptyTerms(c, r, 0);
}

void refreshColumns(ResultsTables &tables, const RefreshSettings &settings, ChartSeriesData &out,
                    OneSidedFractions &oneSided)
{
    const QChar separator = settings.decimalSeparator;
    for (int c = 0; c < ResultColumnCount; ++c) {
        // The plotted values of the column, by ResultTable: their sum over their count is the mean.
        std::array<std::vector<double>, ResultTableCount> plotted;
        // A value text that is not a number leaves its table's column without a mean.
        std::array<bool, ResultTableCount> figureless = {false, false, false, false};
        // The header's X, read once its column has a value to place.
        std::array<std::optional<std::optional<double>>, ResultTableCount> headerX;
        for (int r = 0; r < ResultRowCount; ++r) {
            // The fraction series reads the cell this step has just written.
            fractionStep(tables, settings, c, r, oneSided, out);
            for (size_t k = 0; k < ResultTableCount; ++k) {
                if (!settings.shown[k])
                    continue;
                const QString &header = tables.headers[k].text(c, 0);
                const QString &value = tables.values[k].text(c, r);
                if (header.isEmpty() || value.isEmpty())
                    continue;
                if (!headerX[k])
                    headerX[k] = readCell(header, ResultTable(k), c, 0, true, separator, out);
                if (!*headerX[k])
                    continue;
                const std::optional<double> y = readCell(value, ResultTable(k), c, r, false, separator, out);
                if (!y) {
                    figureless[k] = true;
                    continue;
                }
                out.points[k].append(QPointF(**headerX[k], *y));
                out.pointCells[k].append(QPoint(c, r));
                plotted[k].push_back(*y);
                if (k == FractionTable)
                    out.oneSidedFractions.append(oneSided.isOneSided(c, r));
            }
        }
        for (size_t k = 0; k < ResultTableCount; ++k) {
            if (!settings.shown[k] || plotted[k].empty() || figureless[k])
                continue;
            const ColumnSummary spread = summarizeColumn(plotted[k]);
            out.means[k].append(QPointF(**headerX[k], *spread.mean));
            out.spreads[k].append(spread);
        }
    }
}

// The order that sorts points stably by X, and a list put into an order.
std::vector<qsizetype> orderByX(const QList<QPointF> &points)
{
    std::vector<qsizetype> order(size_t(points.size()));
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&](qsizetype a, qsizetype b) { return points[a].x() < points[b].x(); });
    return order;
}

template <class T> void putInOrder(QList<T> &list, const std::vector<qsizetype> &order)
{
    Q_ASSERT(size_t(list.size()) == order.size());
    QList<T> sorted;
    sorted.reserve(list.size());
    for (const qsizetype i : order)
        sorted.append(list[i]);
    list = std::move(sorted);
}

// Every series keeps its points in ascending X, a new point going after all points of lower or
// equal X. Adding in column order and sorting stably once gives the same sequence. What goes with
// a point or a mean (its cell, a fraction's one-sided mark, a mean's spread) moves with it.
void sortByX(ChartSeriesData &data)
{
    for (size_t k = 0; k < ResultTableCount; ++k) {
        const std::vector<qsizetype> order = orderByX(data.points[k]);
        putInOrder(data.points[k], order);
        putInOrder(data.pointCells[k], order);
        if (k == FractionTable)
            putInOrder(data.oneSidedFractions, order);
        const std::vector<qsizetype> meanOrder = orderByX(data.means[k]);
        putInOrder(data.means[k], meanOrder);
        putInOrder(data.spreads[k], meanOrder);
    }
}

} // namespace

void RefreshResults(ResultsTables &tables, const RefreshSettings &settings, ChartSeriesData &out,
                    OneSidedFractions &oneSided)
{
    out.clear();
    refreshColumns(tables, settings, out, oneSided);
    sortByX(out);
}

QStringList unreadableTextLines(const std::vector<UnreadableText> &texts)
{
    QStringList lines;
    for (const UnreadableText &t : texts)
        lines << (t.header ? QStringLiteral("'%1' in the %2 header of column %3")
                                 .arg(t.text, resultTableName(t.table))
                                 .arg(t.column + 1)
                           : QStringLiteral("'%1' in %2, column %3, row %4")
                                 .arg(t.text, resultTableName(t.table))
                                 .arg(t.column + 1)
                                 .arg(t.row + 1));
    return lines;
}

QString unreadableTextsConsequence()
{
    return QStringLiteral("A text that is not a number is kept as it is, but counts for nothing: its column has no "
                          "mean, SD or SEM and its row no fraction, and a column with such a header is left off "
                          "the chart. Every other value is counted and plotted.");
}

void RefreshResults(ResultsTables &tables, const RefreshSettings &settings, ChartSeriesData &out)
{
    OneSidedFractions unused;
    RefreshResults(tables, settings, out, unused);
}

} // namespace tess
