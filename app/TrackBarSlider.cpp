#include "TrackBarSlider.h"

#include <QSlider>

namespace tess {

int TrackBarSlider::position() const
{
    return slider->value();
}

int TrackBarSlider::maximum() const
{
    return slider->maximum();
}

void TrackBarSlider::setPosition(int position)
{
    slider->setValue(position);
}

void TrackBarSlider::setMaximum(int maximum)
{
    if (maximum < slider->minimum())
        return;
    slider->setMaximum(maximum);
}

void TrackBarSlider::setFrequency(int frequency)
{
    slider->setTickInterval(frequency);
}

} // namespace tess
