#pragma once

#include <QPushButton>

namespace tess {

// A small button that keeps to the top-right corner of the widget it lies on, over its content,
// so that it moves no control of the design.
class CornerButton : public QPushButton {
    Q_OBJECT
public:
    explicit CornerButton(QWidget *parent);
    // Takes a new text and fits its size to it.
    void setCornerText(const QString &text);
};

} // namespace tess
