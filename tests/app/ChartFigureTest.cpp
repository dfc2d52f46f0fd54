// The chart's error bars over its mean points, its menu, and the figure saved as PNG and SVG.
#include "AppTestSupport.h"

#include "app/ChartErrorBars.h"
#include "app/ChartFigure.h"
#include "app/SubpopulationChart.h"

#include "analysis/Error.h"
#include "results/RefreshResults.h"

#include <QAction>
#include <QCategoryAxis>
#include <QFile>
#include <QImage>
#include <QMenu>
#include <QPainter>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QXYSeries>
#include <QtTest>

#include <cmath>

using namespace tess;

class ChartFigureTest : public QObject {
    Q_OBJECT
private slots:
    void errorBarsAreOffByDefaultAndLeaveTheChartAsItIs();
    void errorBarsSpanTheSpreadOfEachMean();
    void menuChoosesTheBars();
    void meanPointsTellTheirSummary();
    void figureFilesOpenWithTheChartsShape();
    void figureThatCannotBeWrittenNamesTheFile();
};

namespace {

// Red: column X 1 holds 10, 12, 14 (mean 12, SD 2, SEM 2/sqrt(3)); X 2 holds 30 alone (no spread).
// Green: X 1 holds 5 and 7 (mean 6, SD sqrt(2), SEM 1).
ChartSeriesData sample()
{
    ResultsTables tables;
    const auto set = [&](int table, int c, int r, const char *text) {
        tables.values[size_t(table)].setText(c, r, QString::fromLatin1(text));
    };
    set(RedTable, 0, 0, "10");
    set(RedTable, 0, 1, "12");
    set(RedTable, 0, 2, "14");
    set(RedTable, 1, 0, "30");
    set(GreenTable, 0, 0, "5");
    set(GreenTable, 0, 1, "7");
    ChartSeriesData data;
    RefreshResults(tables, RefreshSettings(), data);
    return data;
}

// A chart of the window's size, laid out and shown offscreen.
struct ShownChart {
    test::ErrorCatcher errors;
    SubpopulationChart chart{errors};
    ShownChart()
    {
        chart.resize(688, 208);
        chart.show();
        chart.showSeries(sample(), QLatin1Char('.'));
        QCoreApplication::processEvents();
    }
};

} // namespace

void ChartFigureTest::errorBarsAreOffByDefaultAndLeaveTheChartAsItIs()
{
    ShownChart shown;
    QCOMPARE(shown.chart.errorBars(), ErrorBars::None);
    QVERIFY(shown.chart.errorBarItem().bars().empty());
    // Without bars the axes are those of the points alone: the last tick is the points' own top.
    const double plainMax = shown.chart.axisY()->max();
    const QStringList ticks = shown.chart.axisY()->categoriesLabels();
    QCOMPARE(shown.chart.axisY()->endValue(ticks.last()), chartScales(sample(), QLatin1Char('.')).counts.max);
    shown.chart.setErrorBars(ErrorBars::SD);
    shown.chart.setErrorBars(ErrorBars::None);
    QCOMPARE(shown.chart.axisY()->max(), plainMax);
    QVERIFY(shown.chart.errorBarItem().bars().empty());
}

void ChartFigureTest::errorBarsSpanTheSpreadOfEachMean()
{
    ShownChart shown;
    SubpopulationChart &chart = shown.chart;
    for (const ErrorBars kind : {ErrorBars::SD, ErrorBars::SEM}) {
        chart.setErrorBars(kind);
        QCoreApplication::processEvents();
        const std::vector<ChartErrorBars::Bar> &bars = chart.errorBarItem().bars();
        // The red mean of one value has no bar: red X 1 and green X 1 have.
        QCOMPARE(bars.size(), size_t(2));
        const double redHalf = kind == ErrorBars::SD ? 2.0 : 2.0 / std::sqrt(3.0);
        const double greenHalf = kind == ErrorBars::SD ? std::sqrt(2.0) : 1.0;
        QCOMPARE(bars[0].series, chart.series(4));
        QCOMPARE(bars[0].line, QLineF(1, 12 - redHalf, 1, 12 + redHalf));
        QCOMPARE(bars[0].pen.color(), chart.series(4)->pen().color());
        QCOMPARE(bars[1].series, chart.series(5));
        QCOMPARE(bars[1].line, QLineF(1, 6 - greenHalf, 1, 6 + greenHalf));
        // Drawn where the axes put those values, vertical at the mean's X.
        const QLineF drawn = chart.errorBarItem().shownLine(bars[0]);
        QCOMPARE(drawn.p1(), chart.chart()->mapToPosition(QPointF(1, 12 - redHalf), chart.series(4)));
        QCOMPARE(drawn.p2(), chart.chart()->mapToPosition(QPointF(1, 12 + redHalf), chart.series(4)));
        QVERIFY(drawn.p2().y() < drawn.p1().y());
        QVERIFY(chart.chart()->plotArea().contains(drawn.p2()));
    }
    // A bar that would reach beyond the highest value takes the axis with it.
    ChartSeriesData tall;
    tall.points[RedTable] = {QPointF(1, 0), QPointF(1, 40)};
    tall.means[RedTable] = {QPointF(1, 20)};
    tall.spreads[RedTable] = {ColumnSummary{2, 20.0, std::sqrt(800.0), 20.0}};
    chart.setErrorBars(ErrorBars::SD);
    chart.showSeries(tall, QLatin1Char('.'));
    QVERIFY(chart.axisY()->max() >= 20 + std::sqrt(800.0));
    // The lower end stays at the points' 0 (the axis reaches a marker beyond its first tick).
    QCOMPARE(chart.axisY()->endValue(chart.axisY()->categoriesLabels().first()), 0.0);
    QVERIFY(chart.showsAllPoints());
}

void ChartFigureTest::menuChoosesTheBars()
{
    ShownChart shown;
    QMenu *menu = shown.chart.chartMenu();
    QVERIFY(menu);
    const auto action = [menu](const char *name) { return menu->findChild<QAction *>(QLatin1String(name)); };
    for (const char *name : {"ErrorBarsNone", "ErrorBarsSD", "ErrorBarsSEM", "SaveFigure"})
        QVERIFY2(action(name), name);
    QVERIFY(action("ErrorBarsNone")->isChecked());
    action("ErrorBarsSEM")->trigger();
    QCOMPARE(shown.chart.errorBars(), ErrorBars::SEM);
    QVERIFY(action("ErrorBarsSEM")->isChecked());
    QVERIFY(!action("ErrorBarsNone")->isChecked());
    action("ErrorBarsSD")->trigger();
    QCOMPARE(shown.chart.errorBars(), ErrorBars::SD);
    shown.chart.setErrorBars(ErrorBars::None);
    QVERIFY(action("ErrorBarsNone")->isChecked());

    // Each count's own interval, beside the means' bars or alone: a bar at each point that has one, the
    // axis reaching its upper end; none for a point without one or without an upper bound.
    ChartSeriesData counted = sample();
    counted.pointIntervals[RedTable] = {std::pair(8.0, 13.0), std::nullopt, std::pair(11.0, 60.0),
                                        std::pair(25.0, INFINITY)};
    shown.chart.showSeries(counted, QLatin1Char('.'));
    QVERIFY(action("PointIntervals"));
    QVERIFY(!action("PointIntervals")->isChecked());
    QVERIFY(shown.chart.errorBarItem().bars().empty());
    action("PointIntervals")->trigger();
    QVERIFY(shown.chart.pointIntervalsShown());
    const std::vector<ChartErrorBars::Bar> &bars = shown.chart.errorBarItem().bars();
    QCOMPARE(bars.size(), size_t(2));
    QCOMPARE(bars[0].series, shown.chart.series(RedTable));
    QCOMPARE(bars[0].line, QLineF(1, 8, 1, 13));
    QCOMPARE(bars[1].line, QLineF(1, 11, 1, 60));
    QVERIFY(shown.chart.axisY()->max() >= 60);
    action("ErrorBarsSD")->trigger();
    QCOMPARE(shown.chart.errorBarItem().bars().size(), size_t(4));
    action("PointIntervals")->trigger();
    QVERIFY(!shown.chart.pointIntervalsShown());
    QCOMPARE(shown.chart.errorBarItem().bars().size(), size_t(2));
}

void ChartFigureTest::meanPointsTellTheirSummary()
{
    ShownChart shown;
    QChart *chart = shown.chart.chart();
    const QPointF red = chart->mapToPosition(QPointF(1, 12), shown.chart.series(4));
    QCOMPARE(shown.chart.meanPointToolTip(red + QPointF(3, -2)),
             QStringLiteral("Red, X 1\nn = 3\nMean = 12\nSD = 2\nSEM = 1.15470053837925"));
    const QPointF single = chart->mapToPosition(QPointF(2, 30), shown.chart.series(4));
    QCOMPARE(shown.chart.meanPointToolTip(single), QStringLiteral("Red, X 2\nn = 1\nMean = 30\nSD = -\nSEM = -"));
    const QPointF green = chart->mapToPosition(QPointF(1, 6), shown.chart.series(5));
    QCOMPARE(shown.chart.meanPointToolTip(green),
             QStringLiteral("Green, X 1\nn = 2\nMean = 6\nSD = 1.4142135623731\nSEM = 1"));
    QCOMPARE(shown.chart.meanPointToolTip(single + QPointF(0, 30)), QString());
}

void ChartFigureTest::figureFilesOpenWithTheChartsShape()
{
    ShownChart shown;
    shown.chart.setErrorBars(ErrorBars::SD);
    QCoreApplication::processEvents();
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const FigureFiles files = saveChartFigure(shown.chart, folder.filePath(QStringLiteral("figure 1")));
    QCOMPARE(files.png, folder.filePath(QStringLiteral("figure 1.png")));
    QCOMPARE(files.svg, folder.filePath(QStringLiteral("figure 1.svg")));

    // The PNG: the chart's 688 x 208 at 300 instead of 96 pixels per inch, and says so.
    const QImage png(files.png);
    QVERIFY(!png.isNull());
    QCOMPARE(png.size(), QSize(2150, 650));
    QCOMPARE(png.dotsPerMeterX(), 11811);
    QCOMPARE(png.dotsPerMeterY(), 11811);
    // The red points are in it, where the chart shows them (scaled).
    const QPointF red = shown.chart.chart()->mapToPosition(QPointF(2, 30), shown.chart.series(0)) * (300.0 / 96);
    QCOMPARE(png.pixelColor(red.toPoint()), QColor(0xFF, 0x00, 0x00));

    // The SVG: a drawing of the chart's size, 688 x 208 pixels at 96 per inch (written in
    // millimetres, which the renderer reads back at 90 per inch).
    QSvgRenderer svg(files.svg);
    QVERIFY(svg.isValid());
    QCOMPARE(svg.viewBoxF(), QRectF(0, 0, 688, 208));
    QVERIFY(std::abs(svg.defaultSize().width() - 688 * 90 / 96.0) <= 1);
    QVERIFY(std::abs(svg.defaultSize().height() - 208 * 90 / 96.0) <= 1);
    QImage drawn(688, 208, QImage::Format_ARGB32_Premultiplied);
    drawn.fill(Qt::transparent);
    {
        QPainter painter(&drawn);
        svg.render(&painter);
    }
    QCOMPARE(drawn.pixelColor((red / (300.0 / 96)).toPoint()), QColor(0xFF, 0x00, 0x00));
    QFile text(files.svg);
    QVERIFY(text.open(QIODevice::ReadOnly));
    const QByteArray content = text.readAll();
    QVERIFY(content.contains("Sub-populations of cells"));
    QVERIFY(content.contains("Effective cells"));

    QCOMPARE(
        figureBasePath(QStringLiteral("/home/u/Documents/Tessarine/Tessarine results 2026-12-15 14-03-27 (2).xlsx")),
        QStringLiteral("/home/u/Documents/Tessarine/Tessarine results 2026-12-15 14-03-27 (2)"));
}

void ChartFigureTest::figureThatCannotBeWrittenNamesTheFile()
{
    ShownChart shown;
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString base = folder.filePath(QStringLiteral("missing folder/figure"));
    try {
        saveChartFigure(shown.chart, base);
        QFAIL("no error");
    } catch (const Error &e) {
        QVERIFY2(e.message().startsWith(QStringLiteral("The figure \"%1.png\" could not be written: ").arg(base)),
                 qPrintable(e.message()));
    }
    QVERIFY(!QFileInfo::exists(base + QStringLiteral(".svg")));
}

QTEST_MAIN(ChartFigureTest)
#include "ChartFigureTest.moc"
