#include "CornerPlacement.h"

#include <QEvent>
#include <QWidget>

#include <algorithm>

namespace tess {
namespace {

// Follows the parent's resizes; a child of the control, so that it goes with it.
class CornerKeeper : public QObject {
public:
    CornerKeeper(QWidget *placed, Qt::Corner at) : QObject(placed), control(placed), corner(at)
    {
        placed->parentWidget()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == control->parentWidget() && event->type() == QEvent::Resize)
            placeAtCorner(control, corner);
        return false;
    }

private:
    QWidget *control;
    Qt::Corner corner;
};

} // namespace

void keepAtCorner(QWidget *control, Qt::Corner corner)
{
    new CornerKeeper(control, corner);
    placeAtCorner(control, corner);
}

void placeAtCorner(QWidget *control, Qt::Corner corner)
{
    const QWidget *over = control->parentWidget();
    control->resize(std::min(control->sizeHint().width(), over->width()), control->sizeHint().height());
    const bool right = corner == Qt::TopRightCorner || corner == Qt::BottomRightCorner;
    const bool bottom = corner == Qt::BottomLeftCorner || corner == Qt::BottomRightCorner;
    control->move(right ? std::max(0, over->width() - control->width()) : 0,
                  bottom ? std::max(0, over->height() - control->height()) : 0);
}

} // namespace tess
