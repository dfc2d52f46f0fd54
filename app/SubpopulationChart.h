#pragma once

#include "results/ChartScales.h"
#include "results/RefreshResults.h"

#include <QChartView>
#include <QRectF>

#include <array>

class QCategoryAxis;
class QXYSeries;

namespace tess {

// Chart1: every value of the four results tables as a point at its column's header X, and each
// table's column means joined by a thick line. The series keep the index order the refresh hands
// them in: 0 to 3 the points of red, green, blue and fraction (the legend's four entries), 4 to 7
// their mean lines. Counts are read on the left axis ("Effective cells"), the fraction and its mean
// on an axis of their own on the right ("Fraction"); a one-sided fraction is a hollow diamond. Ticks sit on round values, written with the
// tables' decimal separator, and along X on the header values when there are few. The user zooms
// by dragging a rectangle; a right-click or a double click shows all the points again.
class SubpopulationChart : public QChartView {
    Q_OBJECT
public:
    static constexpr int SeriesCount = 2 * ResultTableCount;

    explicit SubpopulationChart(QWidget *parent = nullptr);

    QXYSeries *series(int index) const;
    QCategoryAxis *axisX() const { return xAxis; }
    QCategoryAxis *axisY() const { return yAxis; }
    QCategoryAxis *axisFraction() const { return fractionAxis; }

    // Gives each series its points in one replace, so the chart redraws once per series and not
    // once per point, and fits the axes to the new points.
    void showSeries(const ChartSeriesData &data, QChar decimalSeparator);
    void resetZoom();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    // A zoom keeps round ticks inside the new range; the header ticks of X stay as they are.
    void retick(QCategoryAxis *axis);
    void showScale(QCategoryAxis *axis, const AxisScale &scale);

    std::array<QXYSeries *, SeriesCount> seriesList{};
    QCategoryAxis *xAxis = nullptr;
    QCategoryAxis *yAxis = nullptr;
    QCategoryAxis *fractionAxis = nullptr;
    // The scales of all points shown; the axes return to them when the zoom is reset.
    ChartScales scales;
    QChar separator = QLatin1Char('.');
    bool reticking = false;
};

} // namespace tess
