#pragma once

#include "intake/StackChoice.h"

#include <QWidget>

class QLabel;
class QSpinBox;

namespace tess {

// The slice and frame of the stack on show, over the bottom-left corner of the picture view: the
// user steps through a z-stack or a time series, or takes the maximum-intensity projection ("max",
// below slice 1). Hidden for pictures of one slice and frame. It computes nothing: the window reads
// the choice when it is asked to.
class SliceSelector : public QWidget {
    Q_OBJECT
public:
    explicit SliceSelector(QWidget *over);

    // The picture on show as it was read; the selector shows its slice and frame, or hides.
    void showPicture(const PictureFacts &facts);
    // The slice and frame now selected, as a choice of how to read the stack (its channel mapping
    // left unset).
    StackChoice choice() const;

signals:
    // The user moved to another slice or frame (not sent by showPicture).
    void chosen();

private:
    QSpinBox *slice, *frame;
    QLabel *slices, *frameLabel, *frames;
};

} // namespace tess
