#include "CGauge.h"

#include <QPainter>

namespace tess {

CGauge::CGauge(QWidget *parent) : QWidget(parent) {}

int CGauge::percentDone() const
{
    if (max <= 0)
        return 0;
    return int(qint64(value) * 100 / max);
}

void CGauge::setMaxValue(int maxValue)
{
    max = maxValue;
    showChange();
}

void CGauge::setProgress(int progress)
{
    value = progress;
    showChange();
}

void CGauge::showChange()
{
    const int percent = percentDone();
    if (percent == shownPercent)
        return;
    shownPercent = percent;
    // A frame of a 60 Hz screen.
    constexpr qint64 FrameMs = 16;
    if (percent < 100 && sincePainted.isValid() && sincePainted.elapsed() < FrameMs) {
        update();
        return;
    }
    ++repaints;
    repaint();
}

void CGauge::paintEvent(QPaintEvent *)
{
    sincePainted.start();
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    const int filled = int(qint64(width()) * qBound(0, shownPercent, 100) / 100);
    painter.fillRect(0, 0, filled, height(), Qt::black);
    // The text is white over the bar and black beside it.
    const QString text = QString::number(shownPercent) + QLatin1Char('%');
    painter.setPen(Qt::black);
    painter.drawText(rect(), Qt::AlignCenter, text);
    painter.setClipRect(0, 0, filled, height());
    painter.setPen(Qt::white);
    painter.drawText(rect(), Qt::AlignCenter, text);
}

} // namespace tess
