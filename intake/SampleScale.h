#pragma once

#include <QString>

#include <cstdint>
#include <vector>

namespace tess {

// Maps samples of up to 16 bits to the 8-bit values of the image being analysed: a sample v of the
// range 0 to maximum becomes (v * 255 + maximum / 2) / maximum, that is v * 255 / maximum rounded to
// the nearest integer (halves up); samples above the maximum become 255. With the full 16-bit range
// (maximum 65535) this is the value divided by 257 and rounded, as for any 16-bit picture before.
class SampleScale {
public:
    explicit SampleScale(uint32_t maximum);

    // One sample scaled by the rule above, without a table.
    static uint8_t scaled(uint32_t sample, uint32_t maximum);

    uint32_t maximum() const { return top; }
    uint8_t operator()(uint32_t sample) const { return table[sample < table.size() ? sample : table.size() - 1]; }

    // The largest sample seen through note(); kept by the readers for the dark-picture warning.
    void note(uint32_t sample)
    {
        if (sample > brightest)
            brightest = sample;
    }
    uint32_t brightestSample() const { return brightest; }

private:
    uint32_t top;
    uint32_t brightest = 0;
    std::vector<uint8_t> table;
};

// The range of samples of a picture of more than 8 bits and where it came from: the file's own
// declaration, or the full range of its sample size when the file declares none.
struct SampleRange {
    uint32_t maximum = 65535;
    QString declaredBy; // e.g. "the PNG sBIT chunk (12 bits)"; empty for the full range
};

// The warning for a picture of more than 8 bits whose brightest sample lies below 1/16 of its range
// (so that the 8-bit picture holds values 0 to 15 or less); empty when the picture is bright enough.
// With a channel (1-based), the warning is about that channel of a stack.
QString darkPictureWarning(const QString &path, uint32_t brightest, const SampleRange &range, int channel = 0);

} // namespace tess
