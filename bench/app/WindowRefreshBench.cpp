// RefreshResults as the window runs it after an analysis: every table full, the full formula and
// all four series ticked; "drawn" also lets the shown window repaint the grids and the chart.
// Run with QT_QPA_PLATFORM=offscreen.
#include "app/GridCells.h"
#include "app/ResultsGrid.h"
#include "app/Unit1.h"

#include "results/NumberText.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCheckBox>

namespace tess::bench {
namespace {

void fill(TForm1 &form)
{
    ResultsGrid *values[] = {form.StringGrid4, form.StringGrid3, form.StringGrid7};
    for (int k = 0; k < 3; ++k)
        for (int c = 0; c < 7; ++c)
            for (int r = 0; r < 100; ++r)
                setCellText(values[k], c, r, tableText(10.0L + k * 31 + c * 3.7L + r * 1.13L, QLatin1Char('.')));
    for (QCheckBox *box : {form.CheckBox2, form.CheckBox4, form.CheckBox3, form.CheckBox5, form.CheckBox7})
        box->setChecked(true);
}

void WindowRefresh(benchmark::State &s)
{
    const bool drawn = s.range(0) != 0;
    TForm1 form;
    if (drawn)
        form.show();
    fill(form);
    QCoreApplication::processEvents();
    for (auto _ : s) {
        form.RefreshResults();
        if (drawn)
            QCoreApplication::processEvents();
    }
}
BENCHMARK(WindowRefresh)->ArgName("drawn")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace tess::bench

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
