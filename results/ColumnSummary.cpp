#include "ColumnSummary.h"

#include "results/CellNumber.h"

#include "analysis/Error.h"
#include "results/NumberText.h"

#include <algorithm>
#include <cmath>

namespace tess {

ColumnSummary summarizeColumn(std::span<const double> values)
{
    ColumnSummary s;
    s.n = int(values.size());
    if (values.empty())
        return s;
    double sum = 0;
    for (const double y : values)
        sum += y;
    // Values near the largest double overflow their sum: each is divided by n first.
    double mean = sum / s.n;
    if (!std::isfinite(mean)) {
        mean = 0;
        for (const double y : values)
            mean += y / s.n;
    }
    s.mean = mean;
    if (s.n < 2)
        return s;
    double squares = 0;
    for (const double y : values)
        squares += (y - mean) * (y - mean);
    if (!std::isfinite(squares)) {
        // The squares of large deviations overflow: they are summed relative to the largest one.
        double largest = 0;
        for (const double y : values)
            largest = std::max(largest, std::abs(y / 2 - mean / 2));
        double relative = 0;
        for (const double y : values) {
            const double d = (y / 2 - mean / 2) / largest;
            relative += d * d;
        }
        s.sd = 2 * largest * std::sqrt(relative / (s.n - 1));
    } else {
        s.sd = std::sqrt(squares / (s.n - 1));
    }
    s.sem = *s.sd / std::sqrt(double(s.n));
    return s;
}

std::vector<SummaryRow> resultsSummary(const ResultsTables &tables, QChar decimalSeparator)
{
    std::vector<SummaryRow> rows;
    std::vector<double> values;
    values.reserve(ResultRowCount);
    for (int k = 0; k < ResultTableCount; ++k) {
        const TextTable &table = tables.values[size_t(k)];
        for (int c = 0; c < ResultColumnCount; ++c) {
            SummaryRow row;
            row.table = ResultTable(k);
            row.column = c;
            row.header = tables.headers[size_t(k)].text(c, 0);
            row.x = cellNumberIfAny(row.header, decimalSeparator);
            values.clear();
            for (int r = 0; r < ResultRowCount && row.unreadable.isEmpty(); ++r) {
                const QString &text = table.text(c, r);
                if (text.isEmpty())
                    continue;
                if (const std::optional<double> y = cellNumberIfAny(text, decimalSeparator))
                    values.push_back(*y);
                else
                    row.unreadable = text;
            }
            // A text among the numbers would make any figure a figure of some values only.
            if (row.unreadable.isEmpty())
                row.summary = summarizeColumn(values);
            rows.push_back(row);
        }
    }
    return rows;
}

QString resultTableName(int table)
{
    static const char *const names[ResultTableCount] = {"Red", "Green", "Blue", "Fraction"};
    Q_ASSERT(table >= 0 && table < ResultTableCount);
    return QString::fromLatin1(names[table]);
}

QString summaryText(const ColumnSummary &summary, QChar decimalSeparator)
{
    const auto figure = [decimalSeparator](const std::optional<double> &value) {
        return value ? generalText(*value, decimalSeparator) : QStringLiteral("-");
    };
    return QStringLiteral("n = %1\nMean = %2\nSD = %3\nSEM = %4")
        .arg(summary.n)
        .arg(figure(summary.mean), figure(summary.sd), figure(summary.sem));
}

QString columnSummaryToolTip(const ResultsTables &tables, int table, int column, QChar decimalSeparator)
{
    Q_ASSERT(table >= 0 && table < ResultTableCount && column >= 0 && column < ResultColumnCount);
    std::vector<double> values;
    const TextTable &cells = tables.values[size_t(table)];
    for (int r = 0; r < ResultRowCount; ++r) {
        const QString &text = cells.text(column, r);
        if (text.isEmpty())
            continue;
        const std::optional<double> y = cellNumberIfAny(text, decimalSeparator);
        if (!y)
            return QStringLiteral("'%1' is not a valid floating point value").arg(text);
        values.push_back(*y);
    }
    return summaryText(summarizeColumn(values), decimalSeparator);
}

} // namespace tess
