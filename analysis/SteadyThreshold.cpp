#include "SteadyThreshold.h"

#include <algorithm>
#include <cmath>

namespace tess {
namespace {

// Objects smaller than the size model's least object are noise to the check as well.
constexpr uint32_t LeastObject = 5;

QString percent(double share)
{
    return QString::number(int(std::lround(100 * share)));
}

// How far below a threshold its objects are looked at: a background SD, at least a step of the values.
int depthOf(const ThresholdSuggestion &background)
{
    return std::max({1, background.step, int(std::lround(background.background.sd))});
}

} // namespace

DetectionHistogram sampledHistogram(const RgbRaster &rgb, DetectionMode mode, Channel channel)
{
    DetectionHistogram out;
    std::vector<int16_t> values(rgb.width);
    for (const RowBand &band : sampleBands(rgb, SteadinessSamplePixels))
        for (uint32_t r = band.first; r < band.last; ++r) {
            detectionValues(rgb.row(r), rgb.width, mode, channel, values.data());
            for (const int16_t v : values)
                ++out.counts[size_t(v - DetectionHistogram::Lowest)];
        }
    return out;
}

QString thresholdCutNote(const ThresholdCuts &cuts)
{
    const QString seen = QStringLiteral("%1 % of the objects at threshold %2 are pieces of one object at threshold %3: "
                                        "the threshold cuts cells apart, and their sizes tell no single cell's size")
                             .arg(percent(cuts.splits.share()))
                             .arg(cuts.splits.upper)
                             .arg(cuts.splits.lower);
    return cuts.steady ? seen + QStringLiteral("; at threshold %1 the objects stay whole").arg(*cuts.steady) : seen;
}

namespace {

ThresholdCuts cutsInBands(const RgbRaster &rgb, const std::vector<RowBand> &bands, DetectionMode mode, Channel channel,
                          int threshold, const ThresholdSuggestion &background, int upTo)
{
    const int depth = depthOf(background);
    ThresholdCuts out;
    out.splits = thresholdSplits(rgb, bands, mode, channel, {{threshold, threshold - depth}}, LeastObject).front();
    if (!out.cut())
        return out;
    // The thresholds in reach, in steps of the values from the one checked.
    const int lowest = std::max(0, int(std::floor(background.background.peak + SpreadSds * background.background.sd)));
    const int highest = std::min(255, threshold + std::max(0, upTo));
    const int step = std::max(1, background.step);
    std::vector<std::pair<int, int>> pairs;
    for (int t = threshold - step * ((threshold - lowest) / step); t <= highest; t += step)
        if (t != threshold && t >= lowest)
            pairs.emplace_back(t, t - depth);
    if (pairs.empty())
        return out;
    const std::vector<ThresholdSplits> splits = thresholdSplits(rgb, bands, mode, channel, pairs, LeastObject);
    // The nearest steady threshold below and above. Below, dim cells cut apart are whole again; above,
    // neighbours that a threshold close to the background joins are apart. Where both are found, the
    // one with more objects: the joined neighbours are fewer objects, as are the pieces whole again.
    const ThresholdSplits *below = nullptr, *above = nullptr;
    for (const ThresholdSplits &s : splits) {
        if (s.share() > MostPiecesShare)
            continue;
        if (s.upper < threshold && (!below || s.upper > below->upper))
            below = &s;
        if (s.upper > threshold && (!above || s.upper < above->upper))
            above = &s;
    }
    if (below && above)
        out.steady = above->objects > below->objects ? above->upper : below->upper;
    else if (below || above)
        out.steady = (below ? below : above)->upper;
    return out;
}

void steadyInBands(const RgbRaster &rgb, const std::vector<RowBand> &bands, DetectionMode mode, Channel channel,
                   ThresholdSuggestion &suggestion)
{
    if (!suggestion.threshold)
        return;
    const int threshold = *suggestion.threshold;
    const int depth = depthOf(suggestion);
    const ThresholdCuts cuts = cutsInBands(rgb, bands, mode, channel, threshold, suggestion, 3 * depth);
    if (!cuts.cut())
        return;
    const QString seen = QStringLiteral("%1 % of the objects at threshold %2 are pieces of one object at %3, so it "
                                        "detects cells in pieces or joined")
                             .arg(percent(cuts.splits.share()))
                             .arg(threshold)
                             .arg(threshold - depth);
    const QString before = suggestion.note.isEmpty() ? QString() : suggestion.note + QStringLiteral("; ");
    if (!cuts.steady) {
        suggestion.note = before + seen + QStringLiteral(", and no threshold near it keeps them as they are");
        return;
    }
    suggestion.threshold = *cuts.steady;
    suggestion.method = ThresholdMethod::SteadyObjects;
    suggestion.note = before + seen + QStringLiteral(": threshold %1 keeps the objects as they are").arg(*cuts.steady);
}

} // namespace

ThresholdCuts thresholdCuts(const RgbRaster &rgb, DetectionMode mode, Channel channel, int threshold,
                            const ThresholdSuggestion &background, int upTo)
{
    return cutsInBands(rgb, sampleBands(rgb, SteadinessSamplePixels), mode, channel, threshold, background, upTo);
}

void steadySuggestion(const RgbRaster &rgb, DetectionMode mode, Channel channel, ThresholdSuggestion &suggestion)
{
    steadyInBands(rgb, sampleBands(rgb, SteadinessSamplePixels), mode, channel, suggestion);
}

SampledRows sampledRows(const RgbRaster &rgb)
{
    SampledRows sample;
    uint32_t height = 0;
    const std::vector<RowBand> bands = sampleBands(rgb, SteadinessSamplePixels);
    for (const RowBand &band : bands)
        height += band.last - band.first;
    sample.rows.resize(rgb.width, height);
    uint32_t at = 0;
    for (const RowBand &band : bands) {
        const size_t bytes = size_t(band.last - band.first) * rgb.width * 3;
        std::copy_n(rgb.row(band.first), bytes, sample.rows.row(at));
        sample.bands.push_back({at, at + (band.last - band.first)});
        at += band.last - band.first;
    }
    return sample;
}

void steadySuggestion(const SampledRows &sample, DetectionMode mode, Channel channel, ThresholdSuggestion &suggestion)
{
    steadyInBands(sample.rows, sample.bands, mode, channel, suggestion);
}

} // namespace tess
