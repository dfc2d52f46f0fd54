#include "ComputeChannelStatistics.h"

#include "NumberText.h"

namespace tess {

void filterLabelsBySize(const AnalysisState &state, LabelRaster &labels)
{
    const uint32_t low = state.MinCellSize;
    const uint32_t high = state.MaxCellSize;
    const uint32_t *sizes = state.LabelSizes.data();
    const size_t labelSlots = state.LabelSizes.size();
    for (uint32_t r = 0; r < labels.height; ++r) {
        uint32_t *lab = labels.row(r);
        for (uint32_t c = 0; c < labels.width; ++c) {
            const uint32_t label = lab[c];
            if (label == 0)
                continue;
            const uint32_t s = label < labelSlots ? sizes[label] : 0;
            if (s < low || s > high)
                lab[c] = 0;
        }
    }
}

void writeEffectiveTexts(double pixelTotal, double mean, QChar decimalSeparator, ChannelStatistics &out)
{
    if (mean == 0) {
        out.effectiveText = QString();
        return;
    }
    const long double effective = static_cast<long double>(pixelTotal) / static_cast<long double>(mean);
    out.effectiveText = generalText(effective, decimalSeparator);
    out.tableText = tableText(effective, decimalSeparator);
}

void ComputeChannelStatistics(AnalysisState &state, LabelRaster &labels, const StatisticsSettings &settings,
                              ChannelStatistics &out)
{
    out = ChannelStatistics{};
    if (settings.channel < 0 || settings.channel > 2)
        return;
    out.ran = true;
    out.channel = Channel(settings.channel);
    ChannelRefs ch = state.channel(out.channel);
    const QChar separator = settings.decimalSeparator;

    if (settings.fixedModeMayApply && settings.fixedSizes) {
        out.totalText = generalText(ch.PixelTotal, separator);
        ch.MeanCellSize = double(textToFloat(settings.fixedMeanText, separator));
    } else {
        // Acceptance is strict at both bounds; the filter below keeps objects equal to a bound.
        const uint32_t low = state.MinCellSize;
        const uint32_t high = state.MaxCellSize;
        ch.CellSizes.clear();
        double sum = 0.0;
        for (const uint32_t s : state.LabelSizes) {
            if (s != 0 && low < s && s < high) {
                ch.CellSizes.push_back(s);
                sum += double(s);
            }
        }
        ch.CellCount = uint32_t(ch.CellSizes.size());
        ch.MeanCellSize = ch.CellCount > 0 ? sum / double(ch.CellCount) : 0.0;
        out.totalText = generalText(ch.PixelTotal, separator);
        out.countText = generalText(ch.CellCount, separator);
        out.meanText = generalText(ch.MeanCellSize, separator);
        filterLabelsBySize(state, labels);
        out.filtered = true;
    }
    writeEffectiveTexts(ch.PixelTotal, ch.MeanCellSize, separator, out);
}

} // namespace tess
