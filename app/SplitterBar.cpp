#include "SplitterBar.h"

#include "DockLayout.h"

#include <QMouseEvent>

#include <algorithm>

namespace tess {

SplitterBar::SplitterBar(QWidget *leftControl, DockLayout *layout, int minSize, QWidget *parent)
    : QFrame(parent), left(leftControl), layout(layout), minimum(minSize)
{
    setCursor(Qt::SplitHCursor);
    setFrameStyle(QFrame::Panel | QFrame::Raised);
}

void SplitterBar::dragTo(int leftWidth)
{
    const int leftEdge = layout->bounds(left).x();
    const int available = parentWidget()->width() - leftEdge - width();
    const int widest = std::max(available - minimum, minimum);
    layout->setWidth(left, std::clamp(leftWidth, minimum, widest));
}

void SplitterBar::mousePressEvent(QMouseEvent *event)
{
    dragging = true;
    grabOffset = event->position().toPoint().x();
}

void SplitterBar::mouseMoveEvent(QMouseEvent *event)
{
    if (!dragging)
        return;
    const int x = mapToParent(event->position().toPoint()).x() - grabOffset;
    dragTo(x - layout->bounds(left).x());
}

void SplitterBar::mouseReleaseEvent(QMouseEvent *)
{
    if (!dragging)
        return;
    dragging = false;
    emit moved();
}

} // namespace tess
