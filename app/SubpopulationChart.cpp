#include "SubpopulationChart.h"

#include "ChartErrorBars.h"
#include "ChartFigure.h"
#include "ErrorBox.h"
#include "ResultsExport.h"

#include "analysis/Error.h"
#include "results/ColumnSummary.h"
#include "results/NumberText.h"

#include <QActionGroup>
#include <QContextMenuEvent>
#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QMenu>
#include <QToolTip>

#include <QCategoryAxis>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QScatterSeries>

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
constexpr double MarkerReach = 8;
constexpr double DesignPlotHeight = 100; // until the chart is first laid out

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

SubpopulationChart::SubpopulationChart(Dialogs &boxes, QWidget *parent) : QChartView(parent), dialogs(boxes)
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
    barItem = new ChartErrorBars(c);
    connect(c, &QChart::plotAreaChanged, this, [this] { barItem->plotAreaChanged(); });
    fitToData();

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
    // An axis change repaints the whole chart: a tick label drawn outside the axis' own bounds left
    // a fragment behind otherwise.
    setViewportUpdateMode(QGraphicsView::FullViewportUpdate);
    setRubberBand(QChartView::RectangleRubberBand);
    buildMenu();
    // A mean point tells its summary when the pointer rests on it.
    viewport()->setMouseTracking(true);
}

void SubpopulationChart::buildMenu()
{
    menu = new QMenu(this);
    auto *group = new QActionGroup(menu);
    const auto choice = [&](const QString &name, const QString &text, ErrorBars kind) {
        QAction *action = menu->addAction(text);
        action->setObjectName(name);
        action->setCheckable(true);
        action->setChecked(kind == barKind);
        group->addAction(action);
        connect(action, &QAction::triggered, this, [this, kind] { setErrorBars(kind); });
    };
    choice(QStringLiteral("ErrorBarsNone"), QStringLiteral("No error bars"), ErrorBars::None);
    choice(QStringLiteral("ErrorBarsSD"), QStringLiteral("Error bars: standard deviation (SD)"), ErrorBars::SD);
    choice(QStringLiteral("ErrorBarsSEM"), QStringLiteral("Error bars: standard error of the mean (SEM)"),
           ErrorBars::SEM);
    menu->addSeparator();
    QAction *intervals = menu->addAction(QStringLiteral("Error bars on each count: its 95 % interval"));
    intervals->setObjectName(QStringLiteral("PointIntervals"));
    intervals->setCheckable(true);
    connect(intervals, &QAction::toggled, this, &SubpopulationChart::setPointIntervals);
    menu->addSeparator();
    QAction *save = menu->addAction(QStringLiteral("Save figure as PNG and SVG..."));
    save->setObjectName(QStringLiteral("SaveFigure"));
    connect(save, &QAction::triggered, this, [this] { runGuarded(dialogs, [this] { saveFigure(); }); });
}

void SubpopulationChart::saveFigure()
{
    const QString folder = exportFolder();
    QDir().mkpath(folder);
    const QString suggested = QDir(folder).filePath(
        QStringLiteral("Tessarine figure ") +
        QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH-mm-ss")) + QStringLiteral(".png"));
    QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Save figure as PNG and SVG"), suggested,
                                                QStringLiteral("PNG and SVG (*.png *.svg)"));
    if (path.isEmpty())
        return;
    for (const QString &extension : {QStringLiteral(".png"), QStringLiteral(".svg")})
        if (path.endsWith(extension, Qt::CaseInsensitive))
            path.chop(extension.size());
    saveChartFigure(*this, path);
}

void SubpopulationChart::setErrorBars(ErrorBars bars)
{
    barKind = bars;
    for (QAction *action : menu->actions())
        if (action->isCheckable() && action->objectName().startsWith(QLatin1String("ErrorBars")))
            action->setChecked(action->objectName() == (bars == ErrorBars::None ? QStringLiteral("ErrorBarsNone")
                                                        : bars == ErrorBars::SD ? QStringLiteral("ErrorBarsSD")
                                                                                : QStringLiteral("ErrorBarsSEM")));
    fitToData();
}

void SubpopulationChart::setPointIntervals(bool on)
{
    pointIntervals = on;
    if (QAction *action = menu->findChild<QAction *>(QStringLiteral("PointIntervals")))
        action->setChecked(on);
    fitToData();
}

void SubpopulationChart::fitToData()
{
    std::vector<ChartErrorBars::Bar> bars;
    ChartSeriesData reach = shown;
    for (size_t k = 0; pointIntervals && k < FractionTable; ++k) {
        const QList<QPointF> &points = shown.points[k];
        const auto &intervals = shown.pointIntervals[k];
        QXYSeries *series = seriesList[k];
        const QPen pen(series->color().darker(130), 1);
        for (qsizetype i = 0; i < points.size() && i < intervals.size(); ++i) {
            if (!intervals[i] || !std::isfinite(intervals[i]->second))
                continue;
            const double x = points[i].x();
            bars.push_back({series, QLineF(x, intervals[i]->first, x, intervals[i]->second), pen});
            reach.points[k].append(QPointF(x, intervals[i]->second));
        }
    }
    if (barKind != ErrorBars::None) {
        for (size_t k = 0; k < ResultTableCount; ++k) {
            const QList<QPointF> &means = shown.means[k];
            const QList<ColumnSummary> &spreads = shown.spreads[k];
            QXYSeries *line = seriesList[ResultTableCount + k];
            QPen pen(line->pen().color());
            pen.setWidth(2);
            for (qsizetype i = 0; i < means.size() && i < spreads.size(); ++i) {
                const std::optional<double> &half = barKind == ErrorBars::SD ? spreads[i].sd : spreads[i].sem;
                if (!half)
                    continue;
                const QPointF mean = means[i];
                bars.push_back({line, QLineF(mean.x(), mean.y() - *half, mean.x(), mean.y() + *half), pen});
                // The axes reach the upper end of every bar; a lower end below them is cut off at the
                // plot's edge, so that a count axis still starts at 0.
                reach.points[k].append(QPointF(mean.x(), mean.y() + *half));
            }
        }
    }
    scales = chartScales(reach, separator);
    barItem->setBars(std::move(bars));
    resetZoom();
}

bool SubpopulationChart::showsAllPoints() const
{
    const auto whole = [](const QCategoryAxis *axis, const AxisScale &scale) {
        return axis->min() == scale.min && axis->max() == scale.max;
    };
    return whole(xAxis, scales.x) && whole(yAxis, shownCounts) && whole(fractionAxis, shownFraction);
}

QString SubpopulationChart::meanPointToolTip(const QPointF &position) const
{
    // As far as a point marker reaches from its centre.
    constexpr qreal Reach = 8;
    const QRectF plot = chart()->plotArea();
    QString text;
    qreal nearest = Reach;
    for (size_t k = 0; k < ResultTableCount; ++k) {
        const QList<QPointF> &means = shown.means[k];
        const QList<ColumnSummary> &spreads = shown.spreads[k];
        for (qsizetype i = 0; i < means.size() && i < spreads.size(); ++i) {
            const QPointF at = chart()->mapToPosition(means[i], seriesList[ResultTableCount + k]);
            const qreal distance = QLineF(at, position).length();
            if (!plot.contains(at) || distance > nearest)
                continue;
            nearest = distance;
            text = QStringLiteral("%1, X %2\n").arg(resultTableName(int(k)), generalText(means[i].x(), separator)) +
                   summaryText(spreads[i], separator);
        }
    }
    return text;
}

void SubpopulationChart::mouseMoveEvent(QMouseEvent *event)
{
    QChartView::mouseMoveEvent(event);
    const QPointF position = chart()->mapFromScene(mapToScene(event->position().toPoint()));
    const QString text = meanPointToolTip(position);
    if (!text.isEmpty()) {
        QToolTip::showText(event->globalPosition().toPoint(), text, this);
        showingToolTip = true;
    } else if (showingToolTip) {
        QToolTip::hideText();
        showingToolTip = false;
    }
}

void SubpopulationChart::contextMenuEvent(QContextMenuEvent *event)
{
    // A right-click is handled when the button is released; the menu key and Shift+F10 come here.
    if (event->reason() != QContextMenuEvent::Mouse)
        menu->popup(event->globalPos());
    event->accept();
}

QXYSeries *SubpopulationChart::series(int index) const
{
    Q_ASSERT(index >= 0 && index < SeriesCount);
    return seriesList[size_t(index)];
}

void SubpopulationChart::showSeries(const ChartSeriesData &series, QChar decimalSeparator)
{
    for (int i = 0; i < SeriesCount; ++i)
        seriesList[size_t(i)]->replace(series.series(i));
    // A one-sided fraction is drawn hollow: its outline without the fill.
    QXYSeries *fractions = seriesList[FractionTable];
    fractions->clearPointsConfiguration();
    for (qsizetype i = 0; i < series.oneSidedFractions.size(); ++i)
        if (series.oneSidedFractions[i])
            fractions->setPointConfiguration(int(i), QXYSeries::PointConfiguration::Color, QColor(Qt::transparent));
    separator = decimalSeparator;
    shown = series;
    fitToData();
}

void SubpopulationChart::resetZoom()
{
    chart()->zoomReset();
    showScale(xAxis, scales.x);
    // Markers reach 8 pixels from their point: the value axes reach that far beyond their first and
    // last ticks, so that a fraction of exactly 0 or 1 or a count at the top shows its whole marker.
    const double drawnHeight = chart()->plotArea().height();
    const double plotHeight = drawnHeight > 4 * MarkerReach ? drawnHeight : DesignPlotHeight;
    const auto padded = [plotHeight](AxisScale scale) {
        const double pad = (scale.max - scale.min) * MarkerReach / (plotHeight - 2 * MarkerReach);
        scale.min -= pad;
        scale.max += pad;
        return scale;
    };
    shownCounts = padded(scales.counts);
    shownFraction = padded(scales.fraction);
    showScale(yAxis, shownCounts);
    showScale(fractionAxis, shownFraction);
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
    // The view would step one zoom back; the way back here is to the whole data at once. With the
    // whole data in view already, the click asks for the chart's menu.
    if (event->button() == Qt::RightButton) {
        if (showsAllPoints())
            menu->popup(event->globalPosition().toPoint());
        else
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
