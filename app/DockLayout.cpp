#include "DockLayout.h"

#include <QEvent>
#include <QWidget>

#include <algorithm>

namespace tess {

DockLayout::DockLayout(QWidget *parent, int borderInset) : QObject(parent), parentWidget(parent), inset(borderInset)
{
    parent->installEventFilter(this);
}

void DockLayout::add(QWidget *child, Align align, const QRect &designBounds)
{
    items.push_back({child, align, designBounds});
    realign();
}

DockLayout::Item *DockLayout::find(const QWidget *child)
{
    auto it = std::find_if(items.begin(), items.end(), [child](const Item &item) { return item.widget == child; });
    return it == items.end() ? nullptr : &*it;
}

const DockLayout::Item *DockLayout::find(const QWidget *child) const
{
    return const_cast<DockLayout *>(this)->find(child);
}

QRect DockLayout::bounds(const QWidget *child) const
{
    const Item *item = find(child);
    return item ? item->bounds : child->geometry();
}

void DockLayout::setHeight(QWidget *child, int height)
{
    if (Item *item = find(child)) {
        item->bounds.setHeight(height);
        realign();
    } else {
        child->resize(child->width(), std::max(height, 0));
    }
}

void DockLayout::setWidth(QWidget *child, int width)
{
    if (Item *item = find(child)) {
        item->bounds.setWidth(width);
        realign();
    } else {
        child->resize(std::max(width, 0), child->height());
    }
}

DockLayout *DockLayout::of(const QWidget *parent)
{
    return parent->findChild<DockLayout *>(QString(), Qt::FindDirectChildrenOnly);
}

void DockLayout::realign()
{
    // The free client rectangle, as signed edges; each aligned child takes a strip off one edge.
    int left = inset;
    int top = inset;
    int right = parentWidget->width() - inset;
    int bottom = parentWidget->height() - inset;

    // Top, then bottom, then left children, each group in the order added; the fill child takes the rest.
    const Align order[] = {Align::Top, Align::Bottom, Align::Left, Align::Fill};
    for (const Align pass : order) {
        for (Item &item : items) {
            if (item.align != pass)
                continue;
            const int h = item.bounds.height();
            const int w = item.bounds.width();
            switch (pass) {
            case Align::Top:
                item.bounds = QRect(left, top, right - left, h);
                top += h;
                break;
            case Align::Bottom:
                item.bounds = QRect(left, bottom - h, right - left, h);
                bottom -= h;
                break;
            case Align::Left:
                item.bounds = QRect(left, top, w, bottom - top);
                left += w;
                break;
            case Align::Fill:
                item.bounds = QRect(left, top, right - left, bottom - top);
                break;
            case Align::None:
                break;
            }
        }
    }
    for (const Item &item : items) {
        if (item.align == Align::None)
            continue;
        const QRect &b = item.bounds;
        item.widget->setGeometry(b.x(), b.y(), std::max(b.width(), 0), std::max(b.height(), 0));
        if (DockLayout *inner = of(item.widget))
            inner->realign();
    }
}

bool DockLayout::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget && event->type() == QEvent::Resize)
        realign();
    return QObject::eventFilter(watched, event);
}

} // namespace tess
