#include "ComputeChannelStatistics.h"

#include "Error.h"

#include <algorithm>

namespace tess {
namespace {

// Pixels the size filter tests for background at once.
constexpr uint32_t FilterChunk = 16;

// The mean the effective number of cells divides by, and that number.
void takeMean(double mean, ChannelStatistics &out)
{
    out.meanCellSize = mean;
    if (mean != 0)
        out.effectiveCells = static_cast<long double>(out.pixelTotal) / static_cast<long double>(mean);
}

} // namespace

void filterLabelsBySize(const AnalysisState &state, LabelRaster &labels, LabelRaster *unfilteredCopy)
{
    filterLabelsBySize(labels, state.LabelSizes, state.MinCellSize, state.MaxCellSize, unfilteredCopy);
}

void filterLabelsBySize(LabelRaster &labels, const std::vector<uint32_t> &labelSizes, uint32_t low, uint32_t high,
                        LabelRaster *unfilteredCopy)
{
    const uint32_t *sizes = labelSizes.data();
    const size_t labelSlots = labelSizes.size();
    if (unfilteredCopy)
        unfilteredCopy->reshape(labels.width, labels.height);
    for (uint32_t r = 0; r < labels.height; ++r) {
        uint32_t *lab = labels.row(r);
        uint32_t *kept = unfilteredCopy ? unfilteredCopy->row(r) : nullptr;
        if (kept)
            std::copy(lab, lab + labels.width, kept);
        // Chunks of one label (background, or the inside of a large object) are decided once at
        // vector speed; inside the others no branch per pixel (background keeps 0 whatever its size
        // says), as the borders between objects and background would mislead a branch predictor.
        for (uint32_t begin = 0; begin < labels.width; begin += FilterChunk) {
            const uint32_t end = std::min(begin + FilterChunk, labels.width);
            const uint32_t first = lab[begin];
            uint32_t others = 0;
            for (uint32_t c = begin; c < end; ++c)
                others |= lab[c] ^ first;
            if (others == 0) {
                const uint32_t s = first < labelSlots ? sizes[first] : 0;
                if (first != 0 && (s < low || s > high))
                    std::fill(lab + begin, lab + end, 0u);
                continue;
            }
            for (uint32_t c = begin; c < end; ++c) {
                const uint32_t label = lab[c];
                const uint32_t s = label < labelSlots ? sizes[label] : 0;
                lab[c] = (s < low || s > high) ? 0 : label;
            }
        }
    }
}

void ComputeChannelStatistics(AnalysisState &state, LabelRaster &labels, const StatisticsSettings &settings,
                              ChannelStatistics &out, LabelRaster *unfilteredCopy)
{
    out = ChannelStatistics{};
    const bool channelKnown = settings.channel.has_value();
    const bool fixedMode = settings.fixedModeMayApply && settings.fixedSizes;
    // The copy is made in the pass of the size filter when there is one.
    if (unfilteredCopy && (!channelKnown || fixedMode)) {
        unfilteredCopy->reshape(labels.width, labels.height);
        std::copy(labels.labels.begin(), labels.labels.end(), unfilteredCopy->labels.begin());
    }
    if (!channelKnown)
        return;
    out.ran = true;
    out.channel = *settings.channel;
    ChannelRefs ch = state.channel(out.channel);
    out.pixelTotal = ch.PixelTotal;

    if (fixedMode) {
        if (!settings.readFixedMean)
            throw Error(QStringLiteral("No mean cell size is given for the fixed cell sizes"));
        ch.MeanCellSize = settings.readFixedMean();
    } else {
        // Acceptance is strict at both bounds; the filter below keeps objects equal to a bound.
        const uint32_t low = state.MinCellSize;
        const uint32_t high = state.MaxCellSize;
        ch.CellSizes.clear();
        double sum = 0.0;
        // The pixels of objects below the range, for the interval's lower bound: they may be specks.
        double pixelsBelow = 0.0;
        for (const uint32_t s : state.LabelSizes) {
            if (s != 0 && low < s && s < high) {
                ch.CellSizes.push_back(s);
                sum += double(s);
            } else if (s <= low) {
                pixelsBelow += double(s);
            }
        }
        ch.CellCount = uint32_t(ch.CellSizes.size());
        ch.MeanCellSize = ch.CellCount > 0 ? sum / double(ch.CellCount) : 0.0;
        out.counted = true;
        out.cellCount = ch.CellCount;
        if (settings.filterRaster)
            filterLabelsBySize(state, labels, unfilteredCopy);
        else if (unfilteredCopy)
            *unfilteredCopy = labels;
        out.filtered = true;
        const auto &model = state.SizeFit.model;
        out.interval = effectiveCountInterval(ch.PixelTotal, ch.CellSizes, model ? &*model : nullptr, pixelsBelow);
    }
    takeMean(ch.MeanCellSize, out);
}

} // namespace tess
