#include "AnalyseImage.h"

#include "LoadWorkingImage.h"
#include "PropagateLabels.h"

namespace tess {

namespace {

void analyseStages(AnalysisState &state, WorkingBitmaps &bitmaps, const AnalysisSettings &settings, SizeSlider &lower,
                   SizeSlider &upper, const AnalysisHooks &hooks, ChannelStatistics &out)
{
    DetectAndLabel(state, bitmaps.RgbBitmap, bitmaps.LabelBitmap, settings.mode, settings.channel, settings.threshold,
                   hooks.progress);
    PropagateLabels(state, bitmaps.LabelBitmap, settings.passItem, settings.fixedSizes, hooks.progress);
    if (hooks.thresholded)
        hooks.thresholded();
    UpdateSizeScale(state, lower, upper);
    StatisticsSettings statistics;
    statistics.channel = settings.channel;
    statistics.fixedModeMayApply = true;
    statistics.fixedSizes = settings.fixedSizes;
    statistics.fixedMeanText = settings.fixedMeanText;
    statistics.decimalSeparator = settings.decimalSeparator;
    ComputeChannelStatistics(state, bitmaps.LabelBitmap, statistics, out,
                             settings.keepUnfilteredLabels ? &bitmaps.LabelCopyBitmap : nullptr);
}

} // namespace

void AnalyseImage(AnalysisState &state, WorkingBitmaps &bitmaps, const QString &path, const AnalysisSettings &settings,
                  SizeSlider &lower, SizeSlider &upper, const AnalysisHooks &hooks, ChannelStatistics &out)
{
    out = ChannelStatistics{};
    state.resetImageCounters();
    LoadWorkingImage(state, bitmaps, path);
    analyseStages(state, bitmaps, settings, lower, upper, hooks, out);
}

void AnalyseLoadedImage(AnalysisState &state, WorkingBitmaps &bitmaps, const AnalysisSettings &settings,
                        SizeSlider &lower, SizeSlider &upper, const AnalysisHooks &hooks, ChannelStatistics &out)
{
    out = ChannelStatistics{};
    state.resetImageCounters();
    analyseStages(state, bitmaps, settings, lower, upper, hooks, out);
}

} // namespace tess
