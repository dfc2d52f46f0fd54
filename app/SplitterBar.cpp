#include "SplitterBar.h"

#include "DockLayout.h"

#include <QMouseEvent>

#include <algorithm>

namespace tess {

SplitterBar::SplitterBar(QWidget *leftControl, DockLayout *formLayout, int minSize, QWidget *parent)
    : QFrame(parent), left(leftControl), layout(formLayout), minimum(minSize)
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
    if (event->button() != Qt::LeftButton)
        return;
    dragging = true;
    grabOffset = event->position().toPoint().x();
    widthAtPress = layout->bounds(left).width();
}

void SplitterBar::mouseMoveEvent(QMouseEvent *event)
{
    if (!dragging)
        return;
    const int x = mapToParent(event->position().toPoint()).x() - grabOffset;
    dragTo(x - layout->bounds(left).x());
}

void SplitterBar::mouseReleaseEvent(QMouseEvent *event)
{
    if (!dragging || event->button() != Qt::LeftButton)
        return;
    dragging = false;
    // A click that moved nothing is no move.
    if (layout->bounds(left).width() != widthAtPress)
        emit moved();
}

} // namespace tess
