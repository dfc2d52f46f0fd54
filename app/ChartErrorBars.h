#pragma once

#include <QGraphicsItem>
#include <QLineF>
#include <QList>
#include <QPen>

#include <vector>

class QChart;
class QXYSeries;

namespace tess {

// The error bars over the chart's mean points: a vertical line from mean - h to mean + h with a short
// cap at each end, in the colour of its mean line. The bars are kept in data coordinates and mapped
// through the axes of their series at every paint, so they follow a zoom and a resize, and they are
// drawn inside the plot area only. An item of the chart's scene, it is in every picture of the chart.
class ChartErrorBars : public QGraphicsItem {
public:
    // One bar: from (x, low) to (x, high), read on the axes of series.
    struct Bar {
        QXYSeries *series = nullptr;
        QLineF line;
        QPen pen;
    };

    explicit ChartErrorBars(QChart *chart);

    void setBars(std::vector<Bar> bars);
    const std::vector<Bar> &bars() const { return barList; }

    // A bar's line as it is drawn, in the chart's coordinates.
    QLineF shownLine(const Bar &bar) const;

    // The plot area moved or changed size.
    void plotAreaChanged();

    QRectF boundingRect() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

private:
    QChart *chart;
    std::vector<Bar> barList;
};

} // namespace tess
