#pragma once

#include "results/RefreshResults.h"

#include <QChartView>
#include <QRectF>

#include <array>

class QValueAxis;
class QXYSeries;

namespace tess {

// Chart1: every value of the four results tables as a point at its column's header X, and each
// table's column means joined by a thick line. The series keep the index order the refresh hands
// them in: 0 to 3 the points of red, green, blue and fraction (the legend's four entries), 4 to 7
// their mean lines. The user zooms by dragging a rectangle; a right-click or a double click shows
// all the points again.
class SubpopulationChart : public QChartView {
    Q_OBJECT
public:
    static constexpr int SeriesCount = 2 * ResultTableCount;

    explicit SubpopulationChart(QWidget *parent = nullptr);

    QXYSeries *series(int index) const;
    QValueAxis *axisX() const { return xAxis; }
    QValueAxis *axisY() const { return yAxis; }

    // Gives each series its points in one replace, so the chart redraws once per series and not
    // once per point, and fits the axes to the new points.
    void showSeries(const ChartSeriesData &data);
    void resetZoom();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    std::array<QXYSeries *, SeriesCount> seriesList{};
    QValueAxis *xAxis = nullptr;
    QValueAxis *yAxis = nullptr;
    // The range of all points shown, padded; the axes return to it when the zoom is reset.
    QRectF dataRange;
};

} // namespace tess
