#pragma once

#include "analysis/SizeScale.h"

class QSlider;

namespace tess {

// A size slider of the cell-size range over a real QSlider. QSlider already clamps its position and
// announces every change of it (also from code) through valueChanged; what it lacks is ignoring a
// maximum below 0, which it would take as a new minimum.
class TrackBarSlider : public SizeSlider {
public:
    explicit TrackBarSlider(QSlider *bar) : slider(bar) {}
    int position() const override;
    int maximum() const override;
    void setPosition(int position) override;
    void setMaximum(int maximum) override;
    void setFrequency(int frequency) override;

private:
    QSlider *slider;
};

} // namespace tess
