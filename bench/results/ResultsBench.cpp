// RefreshResults with every table full, the full formula and all four series ticked, as a
// window runs it after each analysis; and the export of the same tables to a workbook.
#include "results/RefreshResults.h"
#include "results/ResultsDocument.h"
#include "results/ResultsFile.h"
#include "results/ResultsWorkbook.h"

#include "results/NumberText.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QTemporaryDir>

namespace tess::bench {
namespace {

// Channel values as analyses write them (table text), headers with repeated X values.
ResultsTables fullTables(QChar separator)
{
    ResultsTables tables;
    for (int k = 0; k < ResultTableCount; ++k) {
        for (int c = 0; c < ResultColumnCount; ++c) {
            tables.headers[size_t(k)].setText(c, 0, generalText((c * 7) % 4 + 0.5L, separator));
            for (int r = 0; r < ResultRowCount; ++r)
                tables.values[size_t(k)].setText(c, r, tableText(10.0L + k * 31 + c * 3.7L + r * 1.13L, separator));
        }
    }
    return tables;
}

void RefreshFull(benchmark::State &s)
{
    const QChar separator = s.range(0) ? QLatin1Char(',') : QLatin1Char('.');
    ResultsTables tables = fullTables(separator);
    RefreshSettings settings;
    settings.numerator = {true, true, false};
    settings.denominator = {true, true, true};
    settings.decimalSeparator = separator;
    ChartSeriesData out;
    for (auto _ : s) {
        RefreshResults(tables, settings, out);
        benchmark::DoNotOptimize(out.points[FractionTable].data());
    }
    s.counters["points"] = double(out.points[RedTable].size() + out.points[GreenTable].size() +
                                  out.points[BlueTable].size() + out.points[FractionTable].size());
}
BENCHMARK(RefreshFull)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void ExportWorkbook(benchmark::State &s)
{
    const ResultsTables tables = fullTables(QLatin1Char('.'));
    QTemporaryDir folder;
    const QString path = QDir(folder.path()).filePath(QStringLiteral("results.xlsx"));
    for (auto _ : s)
        writeResultsWorkbook(tables, path, QLatin1Char('.'));
}
BENCHMARK(ExportWorkbook)->Unit(benchmark::kMillisecond);

// One typed edit of a full document as the window makes it: the change, its undo step and the refresh
// of the fraction table and the eight series that every committed change runs. The edit alternates
// between two texts so that each one changes the cell.
void TypedEditFull(benchmark::State &s)
{
    ResultsDocument document;
    const ResultsTables tables = fullTables(QLatin1Char('.'));
    document.replaceContents({tables, {}, {{true, true, false}, {true, true, true}, {true, true, true, true}}},
                             QStringLiteral("Fill"));
    const QString texts[2] = {QStringLiteral("12.5"), QStringLiteral("13.5")};
    size_t i = 0;
    for (auto _ : s)
        document.typeText({RedTable, 3, 50, false}, texts[++i % 2]);
    benchmark::DoNotOptimize(document.series().points[FractionTable].data());
}
BENCHMARK(TypedEditFull)->Unit(benchmark::kMillisecond);

// The text of the recovery copy written after every change, for full tables.
void RecoveryTextFull(benchmark::State &s)
{
    ResultsFileContents contents;
    contents.document.tables = fullTables(QLatin1Char('.'));
    for (auto _ : s)
        benchmark::DoNotOptimize(resultsFileText(contents, QLatin1Char('.')).size());
}
BENCHMARK(RecoveryTextFull)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace tess::bench

BENCHMARK_MAIN();
