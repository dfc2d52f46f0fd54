#pragma once

#include "analysis/AnalysisState.h"

#include <QChar>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

namespace tess {

// The cell-size scale: slider position p stands for trunc(1.001^p) pixels.
uint32_t sizeForPosition(int position);

// The slider positions for sizes in pixels, searched in 0..highest: the smallest position that
// stands for at least minSize pixels, and the largest that stands for at most maxSize pixels (none
// when even position 0 stands for more).
int positionForMinSize(uint32_t minSize, int highest);
std::optional<int> positionForMaxSize(uint32_t maxSize, int highest);

// A size typed in pixels: the whole number of pixels, and whether the text had to be rounded to it.
struct TypedSize {
    uint32_t pixels = 0;
    bool rounded = false;
};
// Reads a typed size with either decimal separator (or in exponent form), rounded to the nearest
// whole pixel. A text that is not a number, or a size below 1 or beyond 4294967295 pixels, throws
// tess::Error with the user's message.
TypedSize readTypedSize(const QString &text, QChar decimalSeparator);

// The highest useful slider position for an image: trunc(ln(n) / ln(1.001)) with n = width x height
// in unsigned 32-bit arithmetic; 0 for images of 0 or 1 pixels.
int scaleMaximum(uint32_t width, uint32_t height);

// What UpdateSizeScale needs of a size slider. Setting the maximum or the position clamps the
// position into 0..maximum, a maximum below 0 is ignored, and every real change of the position,
// from the user or from code, is announced by the slider itself.
class SizeSlider {
public:
    virtual ~SizeSlider() = default;
    virtual int position() const = 0;
    virtual int maximum() const = 0;
    virtual void setPosition(int position) = 0;
    virtual void setMaximum(int maximum) = 0;
    virtual void setFrequency(int frequency) = 0;
};

// A slider held as plain values, for the batch command and the tests.
class PlainSlider : public SizeSlider {
public:
    PlainSlider(int maximum, int position, int frequency = 16);
    int position() const override { return pos; }
    int maximum() const override { return max; }
    int frequency() const { return freq; }
    void setPosition(int position) override;
    void setMaximum(int maximum) override;
    void setFrequency(int frequency) override { freq = frequency; }

    std::function<void(int)> onChange; // runs with the new position whenever it changes

private:
    int max;
    int pos;
    int freq;
};

// Fits the sliders to the image of the state: a lower slider at 0 gets the image's maximum, an upper
// slider at its right end moves to the image's maximum; then MinCellSize and MaxCellSize follow the
// positions.
void UpdateSizeScale(AnalysisState &state, SizeSlider &lower, SizeSlider &upper);

} // namespace tess
