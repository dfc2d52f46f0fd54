#include "SizeScale.h"

#include "Error.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

namespace tess {

uint32_t sizeForPosition(int position)
{
    // The power is truncated, not rounded: positions 0 to 693 all stand for 1 pixel. Positions past
    // every 32-bit size (a slider never gets there, a typed position may) stand for the largest size.
    const long double size = std::pow(1.001L, static_cast<long double>(std::max(position, 0)));
    if (size >= 4294967295.0L)
        return UINT32_MAX;
    return static_cast<uint32_t>(size);
}

int positionForMinSize(uint32_t minSize, int highest)
{
    // The sizes never fall as the position grows, so the first position reaching minSize is found
    // by halving the interval.
    int low = 0;
    int high = std::max(highest, 0);
    if (sizeForPosition(high) < minSize)
        return high;
    while (low < high) {
        const int middle = low + (high - low) / 2;
        if (sizeForPosition(middle) >= minSize)
            high = middle;
        else
            low = middle + 1;
    }
    return low;
}

std::optional<int> positionForMaxSize(uint32_t maxSize, int highest)
{
    if (sizeForPosition(0) > maxSize)
        return std::nullopt;
    int low = 0;
    int high = std::max(highest, 0);
    while (low < high) {
        const int middle = low + (high - low + 1) / 2;
        if (sizeForPosition(middle) <= maxSize)
            low = middle;
        else
            high = middle - 1;
    }
    return low;
}

int scaleMaximum(uint32_t width, uint32_t height)
{
    const uint32_t n = width * height; // wraps like the 32-bit product it stands for
    if (n <= 1)
        return 0;
    // Both logarithms in double precision, their quotient in extended precision.
    const long double quotient = static_cast<long double>(std::log(double(n))) / std::log(1.001);
    return static_cast<int>(quotient);
}

PlainSlider::PlainSlider(int maximum, int position, int frequency)
    : max(std::max(maximum, 0)), pos(std::clamp(position, 0, std::max(maximum, 0))), freq(frequency)
{
}

void PlainSlider::setPosition(int position)
{
    const int clamped = std::clamp(position, 0, max);
    if (clamped == pos)
        return;
    pos = clamped;
    if (onChange)
        onChange(pos);
}

void PlainSlider::setMaximum(int maximum)
{
    if (maximum < 0)
        return;
    max = maximum;
    setPosition(pos);
}

void UpdateSizeScale(AnalysisState &state, SizeSlider &lower, SizeSlider &upper)
{
    const int top = scaleMaximum(state.ImageWidth, state.ImageHeight);
    if (lower.position() == 0) {
        lower.setMaximum(top);
        lower.setFrequency(1);
    }
    if (upper.position() == upper.maximum()) {
        upper.setMaximum(top);
        upper.setFrequency(1);
        upper.setPosition(top);
    }
    state.MinCellSize = sizeForPosition(lower.position());
    state.MaxCellSize = sizeForPosition(upper.position());
}

TypedSize readTypedSize(const QString &text, QChar decimalSeparator)
{
    QString plain = text.trimmed();
    plain.replace(decimalSeparator, QLatin1Char('.'));
    bool ok = false;
    const double value = plain.toDouble(&ok);
    if (!ok || !std::isfinite(value))
        throw Error(QStringLiteral("'%1' is not a size in pixels: type a whole number of pixels, such as 27.")
                        .arg(text.trimmed()));
    const double whole = std::round(value);
    if (whole < 1)
        throw Error(QStringLiteral("'%1' is no size: an object has 1 pixel or more.").arg(text.trimmed()));
    if (whole > double(UINT32_MAX))
        throw Error(QStringLiteral("'%1' pixels are more than any picture holds (at most %2).")
                        .arg(text.trimmed())
                        .arg(UINT32_MAX));
    return {uint32_t(whole), whole != value};
}

} // namespace tess
