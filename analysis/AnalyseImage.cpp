#include "AnalyseImage.h"

#include "LoadWorkingImage.h"
#include "PropagateLabels.h"
#include "SuggestThreshold.h"

namespace tess {

void AnalyseImage(AnalysisState &state, WorkingBitmaps &bitmaps, const QString &path, const AnalysisSettings &settings,
                  SizeSlider &lower, SizeSlider &upper, const AnalysisHooks &hooks, ChannelStatistics &out)
{
    out = ChannelStatistics{};
    state.resetImageCounters();
    LoadWorkingImage(state, bitmaps, path);
    if (hooks.loaded)
        hooks.loaded(bitmaps.RgbBitmap);
    state.SuggestedThreshold.reset();
    state.ThresholdUsed = settings.threshold;
    if (settings.suggestThreshold || settings.autoThreshold) {
        state.SuggestedThreshold =
            triangleThreshold(detectionHistogram(bitmaps.RgbBitmap, settings.mode, settings.channel));
        if (settings.autoThreshold)
            state.ThresholdUsed = *state.SuggestedThreshold;
    }
    DetectAndLabel(state, bitmaps.RgbBitmap, bitmaps.LabelBitmap, settings.mode, settings.channel, state.ThresholdUsed,
                   hooks.progress);
    PropagateLabels(state, bitmaps.LabelBitmap, settings.passItem, settings.fixedSizes, hooks.progress);
    if (hooks.thresholded)
        hooks.thresholded();
    UpdateSizeScale(state, lower, upper);
    if (hooks.sized)
        hooks.sized(state);
    StatisticsSettings statistics;
    statistics.channel = settings.channel;
    statistics.fixedModeMayApply = true;
    statistics.fixedSizes = settings.fixedSizes;
    statistics.fixedMeanText = settings.fixedMeanText;
    statistics.decimalSeparator = settings.decimalSeparator;
    ComputeChannelStatistics(state, bitmaps.LabelBitmap, statistics, out,
                             settings.keepUnfilteredLabels ? &bitmaps.LabelCopyBitmap : nullptr);
}

} // namespace tess
