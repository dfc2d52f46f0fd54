// What the window adds to every analysis for the size distribution view, on the cell pictures of the
// engine benchmark: the detection histogram and its triangle threshold (one pass over the picture),
// and the size distribution, the suggested single-cell range and the clump check (passes over the
// label sizes). Next to them, the analysis they ride on: detection, labelling, "5x" and statistics.
#include "SyntheticImages.h"

#include "analysis/CellSizeModel.h"
#include "analysis/ComputeChannelStatistics.h"
#include "analysis/DetectAndLabel.h"
#include "analysis/PropagateLabels.h"
#include "analysis/SizeDistribution.h"
#include "analysis/SizeScale.h"
#include "analysis/SteadyThreshold.h"
#include "analysis/SuggestCellRange.h"
#include "analysis/SuggestThreshold.h"

#include <benchmark/benchmark.h>

#include <map>

namespace tess::bench {
namespace {

struct Analysed {
    RgbRaster picture;
    AnalysisState state;
};

const Analysed &analysed(uint32_t side)
{
    static std::map<uint32_t, Analysed> cache;
    auto [it, added] = cache.try_emplace(side);
    if (added) {
        Analysed &a = it->second;
        a.picture = cellImage(side, side);
        RgbRaster rgb = a.picture;
        LabelRaster labels;
        labels.resize(side, side);
        a.state.ImageWidth = a.state.ImageHeight = side;
        a.state.LabelSizes.assign(1, 0);
        DetectAndLabel(a.state, rgb, labels, DetectionMode::Difference, Channel::Red, 30);
        PropagateLabels(a.state, labels, 2, false);
        PlainSlider lower(255, 0), upper(255, 255);
        UpdateSizeScale(a.state, lower, upper);
    }
    return it->second;
}

void Analysis(benchmark::State &s)
{
    const uint32_t side = uint32_t(s.range(0));
    const RgbRaster &picture = analysed(side).picture;
    RgbRaster rgb;
    LabelRaster labels;
    for (auto _ : s) {
        rgb = picture;
        AnalysisState state;
        state.ImageWidth = state.ImageHeight = side;
        state.LabelSizes.assign(1, 0);
        labels.reshape(side, side);
        DetectAndLabel(state, rgb, labels, DetectionMode::Difference, Channel::Red, 30);
        PropagateLabels(state, labels, 2, false);
        PlainSlider lower(255, 0), upper(255, 255);
        UpdateSizeScale(state, lower, upper);
        StatisticsSettings settings;
        ChannelStatistics out;
        ComputeChannelStatistics(state, labels, settings, out);
        benchmark::DoNotOptimize(out);
    }
}

void ThresholdSuggestion(benchmark::State &s)
{
    const RgbRaster &picture = analysed(uint32_t(s.range(0))).picture;
    for (auto _ : s)
        benchmark::DoNotOptimize(
            triangleThreshold(detectionHistogram(picture, DetectionMode::Difference, Channel::Red)));
}

void SizeViewFacts(benchmark::State &s)
{
    const AnalysisState &state = analysed(uint32_t(s.range(0))).state;
    for (auto _ : s) {
        const CellRangeSuggestion suggestion = suggestCellRange(state.LabelSizes);
        benchmark::DoNotOptimize(acceptedClumps(state, suggestion));
        benchmark::DoNotOptimize(sizeDistribution(state.LabelSizes, 0, 15000, 50));
    }
    s.counters["objects"] = double(state.LabelSizes.size());
}

// The check every analysis now makes that its threshold cuts no cells apart: the background from a
// sampled histogram, and the sample labelled at the threshold and a background SD below it.
void ThresholdCheck(benchmark::State &s)
{
    const RgbRaster &picture = analysed(uint32_t(s.range(0))).picture;
    for (auto _ : s) {
        const tess::ThresholdSuggestion background =
            suggestThreshold(sampledHistogram(picture, DetectionMode::Difference, Channel::Red));
        benchmark::DoNotOptimize(thresholdCuts(picture, DetectionMode::Difference, Channel::Red, 30, background, 0));
    }
}

// The fit of the object sizes as single cells and clumps, which every analysis now makes.
void SizeModel(benchmark::State &s)
{
    const AnalysisState &state = analysed(uint32_t(s.range(0))).state;
    for (auto _ : s)
        benchmark::DoNotOptimize(fitCellSizeModel(state.LabelSizes));
    s.counters["objects"] = double(state.LabelSizes.size());
}

BENCHMARK(Analysis)->Arg(8192)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ThresholdCheck)->Arg(8192)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(SizeModel)->Arg(8192)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ThresholdSuggestion)->Arg(8192)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(SizeViewFacts)->Arg(8192)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
} // namespace tess::bench

BENCHMARK_MAIN();
