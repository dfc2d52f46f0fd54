#include "SliceSelector.h"

#include "CornerPlacement.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QSpinBox>

#include <algorithm>

namespace tess {

SliceSelector::SliceSelector(QWidget *over) : QWidget(over)
{
    setObjectName(QStringLiteral("SliceSelector"));
    setAutoFillBackground(true);
    setCursor(Qt::ArrowCursor);
    slice = new QSpinBox(this);
    slice->setObjectName(QStringLiteral("SliceNumber"));
    // Below slice 1, the projection of every slice of the frame.
    slice->setSpecialValueText(QStringLiteral("max"));
    slice->setToolTip(QStringLiteral("The slice of the stack analysed; \"max\" (below 1) is the brightest sample of "
                                     "every slice. A new slice is analysed at once into the selected cell."));
    frame = new QSpinBox(this);
    frame->setObjectName(QStringLiteral("FrameNumber"));
    frame->setToolTip(QStringLiteral("The frame (time point) of the stack analysed."));
    // Typing "12" analyses slice 12, not slice 1 first.
    for (QSpinBox *box : {slice, frame})
        box->setKeyboardTracking(false);
    slices = new QLabel(this);
    frameLabel = new QLabel(QStringLiteral("Frame"), this);
    frames = new QLabel(this);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->setSpacing(4);
    layout->addWidget(new QLabel(QStringLiteral("Slice"), this));
    layout->addWidget(slice);
    layout->addWidget(slices);
    layout->addSpacing(6);
    layout->addWidget(frameLabel);
    layout->addWidget(frame);
    layout->addWidget(frames);
    connect(slice, &QSpinBox::valueChanged, this, &SliceSelector::chosen);
    connect(frame, &QSpinBox::valueChanged, this, &SliceSelector::chosen);
    keepAtCorner(this, Qt::BottomLeftCorner);
    hide();
}

void SliceSelector::showPicture(const PictureFacts &facts)
{
    if (facts.slices <= 1 && facts.frames <= 1) {
        hide();
        return;
    }
    const QSignalBlocker quietSlice(slice), quietFrame(frame);
    slice->setRange(facts.slices > 1 ? 0 : 1, std::max(1, facts.slices));
    slice->setEnabled(facts.slices > 1);
    // "max" for the projection; an ordinary picture read from its first slice shows 1.
    slice->setValue(facts.slice == QLatin1String("max") ? 0 : std::max(1, facts.slice.toInt()));
    slices->setText(QStringLiteral("of %1").arg(facts.slices));
    frame->setRange(1, std::max(1, facts.frames));
    frame->setValue(std::max(1, facts.frame.toInt()));
    frames->setText(QStringLiteral("of %1").arg(facts.frames));
    for (QWidget *w :
         {static_cast<QWidget *>(frame), static_cast<QWidget *>(frameLabel), static_cast<QWidget *>(frames)})
        w->setVisible(facts.frames > 1);
    adjustSize();
    placeAtCorner(this, Qt::BottomLeftCorner);
    show();
    raise();
}

StackChoice SliceSelector::choice() const
{
    StackChoice c;
    c.planes = slice->value() == 0 ? StackChoice::Planes::MaxProjection : StackChoice::Planes::Slice;
    c.slice = std::max(1, slice->value());
    c.frame = frame->value();
    return c;
}

} // namespace tess
