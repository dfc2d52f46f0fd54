// RefreshResults with every table full, the full formula and all four series ticked, as a
// window runs it after each analysis; and the export of the same tables to a workbook.
#include "results/RefreshResults.h"
#include "results/ResultsWorkbook.h"

#include "analysis/NumberText.h"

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

} // namespace
} // namespace tess::bench

BENCHMARK_MAIN();
