#include "SubpopulationChart.h"

#include <QCategoryAxis>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QScatterSeries>

namespace tess {

namespace {

const QColor Red(0xFF, 0x00, 0x00);
const QColor Green(0x00, 0x80, 0x00);
const QColor Gray(0x80, 0x80, 0x80);
const QColor Silver(0xC0, 0xC0, 0xC0);

// The plot area leaves the strip along the right edge free for CheckListBox1, whose left edge
// the window keeps 124 pixels from the right edge of the panel, and room under the X axis labels
// for the four column captions along the chart's lower edge.
constexpr int RightMargin = 130;
constexpr int BottomMargin = 14;

// A point series: markers reaching 8 pixels from the centre, filled, with the given outline.
QScatterSeries *pointSeries(const QString &name, QScatterSeries::MarkerShape shape, const QColor &fill,
                            const QPen &outline)
{
    auto *series = new QScatterSeries;
    series->setName(name);
    series->setMarkerShape(shape);
    series->setMarkerSize(16);
    series->setColor(fill);
    series->setPen(outline);
    series->setPointLabelsVisible(false);
    return series;
}

// A mean line: 5 pixels wide, no markers; a single point draws nothing.
QLineSeries *meanSeries(const QColor &colour)
{
    auto *series = new QLineSeries;
    QPen pen(colour);
    pen.setWidth(5);
    series->setPen(pen);
    series->setPointsVisible(false);
    return series;
}

} // namespace

SubpopulationChart::SubpopulationChart(QWidget *parent) : QChartView(parent)
{
    QChart *c = chart();
    c->setTitle(QStringLiteral("Sub-populations of cells"));
    QLinearGradient background(0, 0, 0, 1);
    background.setCoordinateMode(QGradient::ObjectBoundingMode);
    background.setColorAt(0, Silver);
    background.setColorAt(1, Qt::white);
    c->setBackgroundBrush(background);
    c->setBackgroundRoundness(0);
    c->setPlotAreaBackgroundVisible(false);
    // No animations: a refresh or a zoom shows its final picture at once.
    c->setAnimationOptions(QChart::NoAnimation);

    QPen outline(Qt::black);
    QPen wideOutline(Qt::black);
    wideOutline.setWidth(2);
    seriesList = {
        pointSeries(QStringLiteral("Red"), QScatterSeries::MarkerShapeCircle, Red, Qt::NoPen),
        pointSeries(QStringLiteral("Green"), QScatterSeries::MarkerShapeCircle, Green, outline),
        pointSeries(QStringLiteral("Blue"), QScatterSeries::MarkerShapeCircle, QColor(0x00, 0x00, 0xFF), outline),
        pointSeries(QStringLiteral("Fraction"), QScatterSeries::MarkerShapeRotatedRectangle, Gray, wideOutline),
        meanSeries(Red),
        meanSeries(Green),
        meanSeries(QColor(0, 64, 128)),
        meanSeries(Gray),
    };
    const auto axis = [this, c](const QString &title, Qt::Alignment side) {
        auto *a = new QCategoryAxis;
        a->setTitleText(title);
        // The plot is under a hundred pixels high: a smaller, plain title fits along the Y axes.
        QFont titleFont = a->titleFont();
        titleFont.setPixelSize(10);
        titleFont.setBold(false);
        a->setTitleFont(titleFont);
        a->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
        c->addAxis(a, side);
        connect(a, &QValueAxis::rangeChanged, this, [this, a] { retick(a); });
        return a;
    };
    xAxis = axis(QString(), Qt::AlignBottom);
    yAxis = axis(QStringLiteral("Effective cells"), Qt::AlignLeft);
    fractionAxis = axis(QStringLiteral("Fraction"), Qt::AlignRight);
    for (int i = 0; i < SeriesCount; ++i) {
        QXYSeries *s = seriesList[size_t(i)];
        c->addSeries(s);
        s->attachAxis(xAxis);
        s->attachAxis(i % ResultTableCount == FractionTable ? fractionAxis : yAxis);
    }
    scales = chartScales(ChartSeriesData(), separator);
    resetZoom();

    // The legend names the four point series only.
    QLegend *legend = c->legend();
    legend->setVisible(true);
    for (int i = ResultTableCount; i < SeriesCount; ++i)
        for (QLegendMarker *marker : legend->markers(seriesList[size_t(i)]))
            marker->setVisible(false);
    // One row under the title, clear of the series list on the right.
    legend->setAlignment(Qt::AlignTop);
    c->setMargins(QMargins(2, 2, RightMargin, BottomMargin));

    setRenderHint(QPainter::Antialiasing);
    setRubberBand(QChartView::RectangleRubberBand);
}

QXYSeries *SubpopulationChart::series(int index) const
{
    Q_ASSERT(index >= 0 && index < SeriesCount);
    return seriesList[size_t(index)];
}

void SubpopulationChart::showSeries(const ChartSeriesData &data, QChar decimalSeparator)
{
    for (int i = 0; i < SeriesCount; ++i)
        seriesList[size_t(i)]->replace(data.series(i));
    // A one-sided fraction is drawn hollow: its outline without the fill.
    QXYSeries *fractions = seriesList[FractionTable];
    fractions->clearPointsConfiguration();
    for (qsizetype i = 0; i < data.oneSidedFractions.size(); ++i)
        if (data.oneSidedFractions[i])
            fractions->setPointConfiguration(int(i), QXYSeries::PointConfiguration::Color, QColor(Qt::transparent));
    separator = decimalSeparator;
    scales = chartScales(data, separator);
    resetZoom();
}

void SubpopulationChart::resetZoom()
{
    chart()->zoomReset();
    showScale(xAxis, scales.x);
    showScale(yAxis, scales.counts);
    showScale(fractionAxis, scales.fraction);
}

void SubpopulationChart::showScale(QCategoryAxis *axis, const AxisScale &scale)
{
    reticking = true;
    for (const QString &label : axis->categoriesLabels())
        axis->remove(label);
    axis->setStartValue(scale.min);
    for (const AxisTick &tick : scale.ticks)
        axis->append(tick.label, tick.value);
    axis->setRange(scale.min, scale.max);
    reticking = false;
}

void SubpopulationChart::retick(QCategoryAxis *axis)
{
    if (reticking)
        return;
    AxisScale scale;
    scale.min = axis->min();
    scale.max = axis->max();
    if (axis == xAxis && scales.x.onDataValues) {
        for (const AxisTick &tick : scales.x.ticks)
            if (tick.value >= scale.min && tick.value <= scale.max)
                scale.ticks.append(tick);
    } else {
        scale.ticks = roundTicks(scale.min, scale.max, separator, axis == xAxis ? XIntervals : YIntervals);
    }
    showScale(axis, scale);
}

void SubpopulationChart::mouseReleaseEvent(QMouseEvent *event)
{
    // The view would step one zoom back; the way back here is to the whole data at once.
    if (event->button() == Qt::RightButton) {
        resetZoom();
        event->accept();
        return;
    }
    QChartView::mouseReleaseEvent(event);
}

void SubpopulationChart::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        resetZoom();
        event->accept();
        return;
    }
    QChartView::mouseDoubleClickEvent(event);
}

} // namespace tess
