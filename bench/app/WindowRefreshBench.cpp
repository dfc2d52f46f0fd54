// RefreshResults as the window runs it after an analysis: every table full, the full formula and
// all four series ticked; "drawn" also lets the shown window repaint the grids and the chart.
// Run with QT_QPA_PLATFORM=offscreen.
#include "app/Unit1.h"

#include "results/NumberText.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCheckBox>

namespace tess::bench {
namespace {

void fill(TForm1 &form)
{
    form.Document.beginStep(QStringLiteral("fill"));
    for (int k = 0; k < 3; ++k)
        for (int c = 0; c < 7; ++c)
            for (int r = 0; r < 100; ++r)
                form.Document.typeText({ResultTable(k), c, r, false},
                                       tableText(10.0L + k * 31 + c * 3.7L + r * 1.13L, QLatin1Char('.')));
    form.Document.endStep();
    for (const char *name : {"CheckBox2", "CheckBox4", "CheckBox3", "CheckBox5", "CheckBox7"})
        form.findChild<QCheckBox *>(QString::fromLatin1(name))->setChecked(true);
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
        form.Document.refresh();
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
