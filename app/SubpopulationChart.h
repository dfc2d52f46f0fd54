#pragma once

#include "Dialogs.h"

#include "results/ChartScales.h"
#include "results/RefreshResults.h"

#include <QChartView>
#include <QRectF>

#include <array>

class QAction;
class QCategoryAxis;
class QMenu;
class QXYSeries;

namespace tess {

class ChartErrorBars;

// What the error bars over the mean points show: nothing (the default), the standard deviation of
// the column's values or the standard error of their mean, on either side of the mean.
enum class ErrorBars { None, SD, SEM };

// Chart1: every value of the four results tables as a point at its column's header X, and each
// table's column means joined by a thick line. The series keep the index order the refresh hands
// them in: 0 to 3 the points of red, green, blue and fraction (the legend's four entries), 4 to 7
// their mean lines. Counts are read on the left axis ("Effective cells"), the fraction and its mean
// on an axis of their own on the right ("Fraction"); a one-sided fraction is a hollow diamond. Ticks sit on round values, written with the
// tables' decimal separator, and along X on the header values when there are few. The user zooms
// by dragging a rectangle; a right-click or a double click shows all the points again. A right-click
// on the chart as it shows all the points (or the menu key) opens its menu: error bars on the mean
// points (none, SD or SEM) and saving the figure as PNG and SVG.
class SubpopulationChart : public QChartView {
    Q_OBJECT
public:
    static constexpr int SeriesCount = 2 * ResultTableCount;

    // Errors of the chart's own commands (saving the figure) are shown by dialogs.
    SubpopulationChart(Dialogs &dialogs, QWidget *parent = nullptr);

    QXYSeries *series(int index) const;
    QCategoryAxis *axisX() const { return xAxis; }
    QCategoryAxis *axisY() const { return yAxis; }
    QCategoryAxis *axisFraction() const { return fractionAxis; }

    // Gives each series its points in one replace, so the chart redraws once per series and not
    // once per point, and fits the axes to the new points.
    void showSeries(const ChartSeriesData &data, QChar decimalSeparator);
    void resetZoom();

    // Error bars over the mean points, from the spreads of the data last shown; a mean of a single
    // value has none. With bars on, the axes also reach their upper ends.
    void setErrorBars(ErrorBars bars);
    ErrorBars errorBars() const { return barKind; }
    // A bar over each count point from its record's 95 % interval (counts of the fixed-size mode,
    // typed values and intervals without an upper bound have none). Off at first; with the mean's bars
    // or without them.
    void setPointIntervals(bool on);
    bool pointIntervalsShown() const { return pointIntervals; }
    const ChartErrorBars &errorBarItem() const { return *barItem; }

    // The right-click menu; its actions are named ErrorBarsNone, ErrorBarsSD, ErrorBarsSEM,
    // PointIntervals and SaveFigure.
    QMenu *chartMenu() const { return menu; }

    // Whether every point is in view (no zoom, or a zoom back to all).
    bool showsAllPoints() const;

    // The tooltip of the mean point nearest to a position of the chart, within a marker's reach:
    // its table and X, then n, mean, SD and SEM of the values behind it. Empty elsewhere.
    QString meanPointToolTip(const QPointF &position) const;

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    Dialogs &dialogs;
    // A zoom keeps round ticks inside the new range; the header ticks of X stay as they are.
    void retick(QCategoryAxis *axis);
    void showScale(QCategoryAxis *axis, const AxisScale &scale);
    // The scales of the data shown, and the bars over its means.
    void fitToData();
    void buildMenu();
    // "Save figure as PNG and SVG...": asks for a name and writes both files.
    void saveFigure();

    std::array<QXYSeries *, SeriesCount> seriesList{};
    QCategoryAxis *xAxis = nullptr;
    QCategoryAxis *yAxis = nullptr;
    QCategoryAxis *fractionAxis = nullptr;
    // The scales of all points shown; the axes return to them when the zoom is reset.
    ChartScales scales;
    // The value axes' ranges as the last reset showed them: the scales reaching a marker beyond them.
    AxisScale shownCounts, shownFraction;
    QChar separator = QLatin1Char('.');
    bool reticking = false;
    ChartSeriesData shown;
    ErrorBars barKind = ErrorBars::None;
    bool pointIntervals = false;
    ChartErrorBars *barItem = nullptr;
    QMenu *menu = nullptr;
    bool showingToolTip = false;
};

} // namespace tess
