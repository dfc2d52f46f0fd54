#pragma once

#include <QFrame>

namespace tess {

class DockLayout;

// The bar between the results side and the image side. Dragging it changes the width of the control
// on its left; neither that control nor the one filling the right may become narrower than minSize.
// moved() is raised once the user lets go of the left button, if the drag changed the width.
class SplitterBar : public QFrame {
    Q_OBJECT
public:
    SplitterBar(QWidget *leftControl, DockLayout *layout, int minSize, QWidget *parent);

    // Gives the left control this width, within the minimum sizes, as a drag there would.
    void dragTo(int leftWidth);
    int minSize() const { return minimum; }

signals:
    void moved();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QWidget *left;
    DockLayout *layout;
    int minimum;
    bool dragging = false;
    int grabOffset = 0;
    int widthAtPress = 0;
};

} // namespace tess
