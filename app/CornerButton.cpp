#include "CornerButton.h"

#include <QEvent>

#include <algorithm>

namespace tess {

CornerButton::CornerButton(QWidget *parent) : QPushButton(parent)
{
    parent->installEventFilter(this);
    setCursor(Qt::ArrowCursor);
}

void CornerButton::setCornerText(const QString &text)
{
    setText(text);
    adjustSize();
    place();
}

bool CornerButton::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parent() && event->type() == QEvent::Resize)
        place();
    return QPushButton::eventFilter(watched, event);
}

void CornerButton::place()
{
    const QWidget *over = parentWidget();
    resize(std::min(sizeHint().width(), over->width()), sizeHint().height());
    move(std::max(0, over->width() - width()), 0);
}

} // namespace tess
