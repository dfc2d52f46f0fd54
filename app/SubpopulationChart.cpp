#include "SubpopulationChart.h"

#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QScatterSeries>
#include <QValueAxis>

#include <algorithm>
#include <cmath>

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

// The points' range with a margin, so that markers at the extremes are drawn whole.
QRectF paddedRange(const ChartSeriesData &data)
{
    double minX = 0, maxX = 0, minY = 0, maxY = 0;
    bool any = false;
    for (int i = 0; i < SubpopulationChart::SeriesCount; ++i) {
        for (const QPointF &p : data.series(i)) {
            if (!any) {
                minX = maxX = p.x();
                minY = maxY = p.y();
                any = true;
                continue;
            }
            minX = std::min(minX, p.x());
            maxX = std::max(maxX, p.x());
            minY = std::min(minY, p.y());
            maxY = std::max(maxY, p.y());
        }
    }
    if (!any)
        return QRectF(0, 0, 1, 1);
    const auto pad = [](double &low, double &high) {
        const double span = high - low;
        const double margin = span > 0 ? span * 0.1 : std::max(1.0, std::abs(low) * 0.1);
        low -= margin;
        high += margin;
    };
    pad(minX, maxX);
    pad(minY, maxY);
    return QRectF(QPointF(minX, minY), QPointF(maxX, maxY));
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
    xAxis = new QValueAxis;
    yAxis = new QValueAxis;
    c->addAxis(xAxis, Qt::AlignBottom);
    c->addAxis(yAxis, Qt::AlignLeft);
    for (QXYSeries *s : seriesList) {
        c->addSeries(s);
        s->attachAxis(xAxis);
        s->attachAxis(yAxis);
    }
    dataRange = QRectF(0, 0, 1, 1);
    xAxis->setRange(dataRange.left(), dataRange.right());
    yAxis->setRange(dataRange.top(), dataRange.bottom());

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

void SubpopulationChart::showSeries(const ChartSeriesData &data)
{
    for (int i = 0; i < SeriesCount; ++i)
        seriesList[size_t(i)]->replace(data.series(i));
    dataRange = paddedRange(data);
    resetZoom();
}

void SubpopulationChart::resetZoom()
{
    chart()->zoomReset();
    xAxis->setRange(dataRange.left(), dataRange.right());
    yAxis->setRange(dataRange.top(), dataRange.bottom());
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
