#include "AnalyseImage.h"

#include "LoadWorkingImage.h"
#include "PropagateLabels.h"
#include "SteadyThreshold.h"
#include "SuggestThreshold.h"

#include <QDir>

#include <future>

namespace tess {

bool isGrey(const RgbRaster &rgb)
{
    for (uint32_t r = 0; r < rgb.height; ++r) {
        const uint8_t *row = rgb.row(r);
        for (uint32_t c = 0; c < rgb.width; ++c)
            if (row[3 * c] != row[3 * c + 1] || row[3 * c + 1] != row[3 * c + 2])
                return false;
    }
    return true;
}

QString greyInDifferenceModeNotice(const QString &path)
{
    return QStringLiteral("\"%1\" is a grey picture: the colour-difference mode \"R-G,G-R > T\" detects nothing in "
                          "it. Choose the mode \"R,G,B > T\" (batch command: --mode single) to detect its bright "
                          "cells.")
        .arg(QDir::toNativeSeparators(path));
}

namespace {

void noteGreyInDifferenceMode(const QString &path, WorkingBitmaps &bitmaps)
{
    const QString notice = greyInDifferenceModeNotice(path);
    bitmaps.PictureWarning =
        bitmaps.PictureWarning.isEmpty() ? notice : bitmaps.PictureWarning + QLatin1Char('\n') + notice;
}

void takeSuggestion(AnalysisState &state, const ThresholdSuggestion &suggestion)
{
    state.SuggestedThreshold = suggestion.threshold;
    state.SuggestedThresholdSource = QString::fromLatin1(thresholdSourceName(suggestion.method));
    state.SuggestedThresholdNote = suggestion.note;
}

// The stages from detection on, for the picture in the working bitmaps.
void analyseStages(AnalysisState &state, WorkingBitmaps &bitmaps, const QString &path, const AnalysisSettings &settings,
                   SizeSlider &lower, SizeSlider &upper, const AnalysisHooks &hooks, ChannelStatistics &out)
{
    // Told once per picture, also when several channels of it are counted.
    if (settings.mode == DetectionMode::Difference &&
        !bitmaps.PictureWarning.contains(QLatin1String("is a grey picture")) && isGrey(bitmaps.RgbBitmap))
        noteGreyInDifferenceMode(path, bitmaps);
    state.SuggestedThreshold.reset();
    state.SuggestedThresholdSource.clear();
    state.SuggestedThresholdNote.clear();
    state.ThresholdCutNote.clear();
    state.SteadyThreshold.reset();
    state.ThresholdUsed = settings.threshold;
    if (!settings.channel)
        throw unknownDetectionSetting(settings.mode, settings.channel);
    const Channel channel = *settings.channel;
    // The background of the detection values: the whole picture's when a threshold is suggested,
    // otherwise a sample's.
    ThresholdSuggestion background;
    // A suggestion that is only shown, not detected at, has its objects checked (steadySuggestion) on
    // a copy of the rows the check reads, on a thread of its own while the picture is detected.
    std::future<ThresholdSuggestion> shownSuggestion;
    if (settings.suggestThreshold || settings.autoThreshold) {
        ThresholdSuggestion suggestion =
            suggestThreshold(detectionHistogram(bitmaps.RgbBitmap, settings.mode, channel));
        // The check moves only the threshold and its note: the background stays.
        background = suggestion;
        if (settings.autoThreshold) {
            steadySuggestion(bitmaps.RgbBitmap, settings.mode, channel, suggestion);
            takeSuggestion(state, suggestion);
            // Without a suggestion the given threshold stays.
            if (suggestion.threshold)
                state.ThresholdUsed = *suggestion.threshold;
        } else {
            shownSuggestion = std::async(std::launch::async, [sample = sampledRows(bitmaps.RgbBitmap),
                                                              mode = settings.mode, channel, suggestion]() mutable {
                steadySuggestion(sample, mode, channel, suggestion);
                return suggestion;
            });
        }
    } else {
        background = suggestThreshold(sampledHistogram(bitmaps.RgbBitmap, settings.mode, channel));
    }
    // Checked before the detection blackens what it does not detect.
    const ThresholdCuts cuts =
        thresholdCuts(bitmaps.RgbBitmap, settings.mode, channel, state.ThresholdUsed, background, 0);
    if (cuts.cellsCutApart()) {
        state.ThresholdCutNote = thresholdCutNote(cuts);
        state.SteadyThreshold = cuts.steady;
    }
    DetectAndLabel(state, bitmaps.RgbBitmap, bitmaps.LabelBitmap, settings.mode, channel, state.ThresholdUsed,
                   hooks.progress);
    PropagateLabels(state, bitmaps.LabelBitmap, settings.passItem, settings.fixedSizes, hooks.progress);
    if (hooks.thresholded)
        hooks.thresholded();
    UpdateSizeScale(state, lower, upper);
    // Sizes of pieces tell no single cell's size.
    state.SizeFit = state.ThresholdCutNote.isEmpty() ? fitCellSizeModel(state.LabelSizes)
                                                     : CellSizeFit{std::nullopt, state.ThresholdCutNote};
    if (shownSuggestion.valid())
        takeSuggestion(state, shownSuggestion.get());
    if (hooks.sized)
        hooks.sized(state);
    StatisticsSettings statistics;
    statistics.channel = channel;
    statistics.fixedModeMayApply = true;
    statistics.fixedSizes = settings.fixedSizes;
    statistics.readFixedMean = settings.readFixedMean;
    statistics.filterRaster = settings.filterLabels;
    ComputeChannelStatistics(state, bitmaps.LabelBitmap, statistics, out,
                             settings.keepUnfilteredLabels ? &bitmaps.LabelCopyBitmap : nullptr);
}

} // namespace

void AnalyseImage(AnalysisState &state, WorkingBitmaps &bitmaps, const QString &path, const AnalysisSettings &settings,
                  SizeSlider &lower, SizeSlider &upper, const AnalysisHooks &hooks, ChannelStatistics &out,
                  const StackChoice &choice)
{
    out = ChannelStatistics{};
    state.resetImageCounters();
    LoadWorkingImage(state, bitmaps, path, choice);
    if (hooks.loaded)
        hooks.loaded(bitmaps.RgbBitmap);
    analyseStages(state, bitmaps, path, settings, lower, upper, hooks, out);
}

void AnalyseLoadedImage(AnalysisState &state, WorkingBitmaps &bitmaps, const AnalysisSettings &settings,
                        SizeSlider &lower, SizeSlider &upper, const AnalysisHooks &hooks, ChannelStatistics &out)
{
    out = ChannelStatistics{};
    state.resetImageCounters();
    if (hooks.loaded)
        hooks.loaded(bitmaps.RgbBitmap);
    analyseStages(state, bitmaps, state.CurrentFileName, settings, lower, upper, hooks, out);
}

} // namespace tess
