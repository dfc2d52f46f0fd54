#pragma once

#include <QObject>
#include <QRect>

#include <vector>

class QWidget;

namespace tess {

// How a control sits in its parent: stacked against the top, bottom or left edge, taking what the
// stacked ones leave (Fill), or kept at its own bounds (None).
enum class Align { None, Top, Bottom, Left, Fill };

// Places the aligned children of one parent the way the window design stacks them. Each aligned
// child has a logical extent (its height for Top and Bottom, its width for Left) that may be zero or
// negative; the layout works in signed integers and hands Qt a geometry clipped at 0, so a control
// with a negative extent shows nothing but still moves its neighbours. The children of each edge
// stack in the order they were added, starting at the parent's client rectangle, which lies inside
// a border of `inset` pixels. Re-placing runs whenever the parent is resized or an extent changes,
// and carries on into child panels that have their own DockLayout.
class DockLayout : public QObject {
    Q_OBJECT
public:
    DockLayout(QWidget *parent, int inset);

    void add(QWidget *child, Align align, const QRect &designBounds);

    // The logical bounds of an aligned child, as the layout last placed it (may be negative).
    QRect bounds(const QWidget *child) const;
    void setHeight(QWidget *child, int height);
    void setWidth(QWidget *child, int width);

    void realign();

    // The layout of a parent, if it has one.
    static DockLayout *of(const QWidget *parent);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Item {
        QWidget *widget;
        Align align;
        QRect bounds;
    };
    Item *find(const QWidget *child);
    const Item *find(const QWidget *child) const;

    QWidget *parentWidget;
    int inset;
    std::vector<Item> items;
};

} // namespace tess
