#include "ChartErrorBars.h"

#include <QChart>
#include <QPainter>
#include <QXYSeries>

namespace tess {

namespace {
// Half the width of a cap, in pixels.
constexpr qreal CapHalfWidth = 4;
} // namespace

ChartErrorBars::ChartErrorBars(QChart *over) : QGraphicsItem(over), chart(over)
{
    // Over the series, under nothing the user points at.
    setZValue(100);
    setAcceptedMouseButtons(Qt::NoButton);
}

void ChartErrorBars::setBars(std::vector<Bar> bars)
{
    barList = std::move(bars);
    update();
}

QLineF ChartErrorBars::shownLine(const Bar &bar) const
{
    return QLineF(chart->mapToPosition(bar.line.p1(), bar.series), chart->mapToPosition(bar.line.p2(), bar.series));
}

void ChartErrorBars::plotAreaChanged()
{
    prepareGeometryChange();
    update();
}

QRectF ChartErrorBars::boundingRect() const
{
    return chart->plotArea();
}

void ChartErrorBars::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    if (barList.empty())
        return;
    painter->save();
    painter->setClipRect(chart->plotArea());
    for (const Bar &bar : barList) {
        const QLineF line = shownLine(bar);
        painter->setPen(bar.pen);
        painter->drawLine(line);
        for (const QPointF &end : {line.p1(), line.p2()})
            painter->drawLine(QPointF(end.x() - CapHalfWidth, end.y()), QPointF(end.x() + CapHalfWidth, end.y()));
    }
    painter->restore();
}

} // namespace tess
