#pragma once

#include "results/ResultsTables.h"

#include <QChar>
#include <QString>

#include <optional>
#include <span>
#include <vector>

namespace tess {

// The spread of one column's values: how many, their mean, the sample standard deviation (divided
// by n - 1) and the standard error of the mean (SD / sqrt(n)). The mean needs one value, SD and
// SEM two: with fewer they are undefined and stay empty, never 0.
struct ColumnSummary {
    int n = 0;
    std::optional<double> mean;
    std::optional<double> sd;
    std::optional<double> sem;
};

// The mean is the sum of the values in their order over n, as the chart's mean lines have it; the
// deviations are summed about that mean in a second pass, which keeps a small spread of large
// values exact where a sum of squares would cancel.
ColumnSummary summarizeColumn(std::span<const double> values);

// One row of the workbook's "Summary" sheet: a column of one value table.
struct SummaryRow {
    ResultTable table = RedTable;
    int column = 0;
    QString header;          // the header cell's text
    std::optional<double> x; // the header as a number, when it is one
    ColumnSummary summary;   // over the column's non-empty cells
    // The first cell text of the column that is not a number; the column then has no summary.
    QString unreadable;
};

// Every column of the four value tables, table by table (red, green, blue, fraction) and column by
// column, each summarised over its non-empty cells, whatever the chart's list shows. Number texts
// are read in the given decimal convention.
std::vector<SummaryRow> resultsSummary(const ResultsTables &tables, QChar decimalSeparator);

// The names of the tables as the "Summary" sheet and the chart's legend call them.
QString resultTableName(int table);

// The summary in a few lines for a header cell's tooltip, e.g. "n = 3\nMean = 12.5\nSD = 1.5\n
// SEM = 0.866025403784439", with the given decimal separator; undefined figures read "-".
QString summaryText(const ColumnSummary &summary, QChar decimalSeparator);

// The tooltip of a value table's header cell: the summary of its column in the table, or what keeps
// the column from having one ("'n/a' is not a valid floating point value").
QString columnSummaryToolTip(const ResultsTables &tables, int table, int column, QChar decimalSeparator);

} // namespace tess
