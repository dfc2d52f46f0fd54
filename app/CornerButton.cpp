#include "CornerButton.h"

#include "CornerPlacement.h"

namespace tess {

CornerButton::CornerButton(QWidget *parent) : QPushButton(parent)
{
    setCursor(Qt::ArrowCursor);
    keepAtCorner(this, Qt::TopRightCorner);
}

void CornerButton::setCornerText(const QString &text)
{
    setText(text);
    adjustSize();
    placeAtCorner(this, Qt::TopRightCorner);
}

} // namespace tess
