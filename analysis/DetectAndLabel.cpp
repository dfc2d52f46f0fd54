#include "DetectAndLabel.h"

#include "DetectionValues.h"
#include "Error.h"

#include <algorithm>

namespace tess {
namespace {

template <class Detect>
void detectAndLabel(AnalysisState &state, RgbRaster &rgb, LabelRaster &labels, Detect detect, const Progress &progress)
{
    const uint32_t height = rgb.height;
    const uint32_t width = rgb.width;
    std::vector<uint32_t> &sizes = state.LabelSizes;
    uint32_t newest = state.LabelCount;
    if (sizes.size() < size_t(newest) + 1)
        sizes.resize(size_t(newest) + 1, 0);
    uint64_t detected = 0;
    // Pixels given the same label one after the other are counted in a register and added to
    // LabelSizes together, instead of one increment in memory per pixel.
    uint32_t countedLabel = 0;
    uint32_t counted = 0;
    const auto flush = [&] {
        sizes[countedLabel] += counted;
        counted = 0;
    };

    for (uint32_t r = 0; r < height; ++r) {
        uint8_t *px = rgb.row(r);
        uint32_t *lab = labels.row(r);
        const uint32_t *above = r > 0 ? labels.row(r - 1) : nullptr;
        // The first pass walks back from a merging pixel along its run, turning the newest label
        // into the merge target, but never reaches column 0 unless it starts there. Within one run
        // the newest label cannot change (a new label is issued only at a run's start), so the
        // pixels a walk would still find with it are exactly those since the run's start (from
        // column 1) or since the last merge: they wait in [pending, c). Relabelling them at once
        // gives the walk's result with every pixel touched at most once.
        uint32_t pending = 1;
        // The label last written, lab[c - 1]: held in a register, as reading it back from memory
        // would put a store-to-load delay on the chain from pixel to pixel. No walk changes it, as a
        // walk relabels only pixels before the one it starts from.
        uint32_t left = 0;
        for (uint32_t c = 0; c < width; ++c) {
            uint8_t *p = px + 3 * size_t(c);
            if (!detect(p[0], p[1], p[2])) {
                p[0] = p[1] = p[2] = 0;
                lab[c] = 0;
                left = 0;
                continue;
            }
            ++detected;
            const uint32_t up = above ? above[c] : 0;
            if (left == 0) {
                pending = std::max(c, 1u);
                if (up == 0) {
                    flush();
                    ++newest;
                    sizes.push_back(0);
                }
            }
            uint32_t target = newest;
            if (above) {
                if (left != 0 && left < target)
                    target = left;
                if (up != 0 && up < target)
                    target = up;
            }
            lab[c] = target;
            left = target;
            if (target != countedLabel) {
                flush();
                countedLabel = target;
            }
            ++counted;
            if (target == newest)
                continue;
            if (pending < c) {
                for (uint32_t k = pending; k < c; ++k)
                    lab[k] = target;
                const uint32_t moved = c - pending;
                flush();
                sizes[newest] -= moved;
                sizes[target] += moved;
            }
            pending = c + 1;
        }
        report(progress, r, height);
    }
    flush();
    state.LabelCount = newest;
    state.RedPixelTotal += double(detected);
    state.GreenPixelTotal += double(detected);
    state.BluePixelTotal += double(detected);
}

// The detector of the mode and channel at threshold t, handed to visit.
template <class Visit> void withDetector(DetectionMode mode, Channel channel, int t, Visit visit)
{
    detection::withValue(
        mode, channel, [&](auto value) { visit([value, t](int b, int g, int r) { return value.above(b, g, r, t); }); });
}

} // namespace

Error unknownDetectionSetting(DetectionMode mode, std::optional<Channel> channel)
{
    return Error(QStringLiteral("Unknown detection setting (mode %1, channel %2)")
                     .arg(int(mode))
                     .arg(channel ? int(*channel) : -1));
}

bool isDetected(DetectionMode mode, Channel channel, int threshold, uint8_t r, uint8_t g, uint8_t b)
{
    bool detected = false;
    withDetector(mode, channel, threshold, [&](auto detect) { detected = detect(b, g, r); });
    return detected;
}

void DetectAndLabel(AnalysisState &state, RgbRaster &rgb, LabelRaster &labels, DetectionMode mode, Channel channel,
                    int threshold, const Progress &progress)
{
    withDetector(mode, channel, threshold, [&](auto detect) { detectAndLabel(state, rgb, labels, detect, progress); });
}

} // namespace tess
