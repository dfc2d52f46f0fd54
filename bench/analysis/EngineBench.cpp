// Detection + labelling + sweeps + statistics + size filter of the engine, next to OpenCV's
// threshold + connectedComponentsWithStats (4-connected) + the same size filter, on the same
// synthetic pictures, single thread, decoding excluded.
#include "SyntheticImages.h"

#include "analysis/ComputeChannelStatistics.h"
#include "analysis/DetectAndLabel.h"
#include "analysis/PropagateLabels.h"

#include <benchmark/benchmark.h>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <map>

namespace tess::bench {
namespace {

enum Picture { Cells = 0, Bright = 1 };

const RgbRaster &picture(int kind, uint32_t side)
{
    static std::map<std::pair<int, uint32_t>, RgbRaster> cache;
    auto [it, added] = cache.try_emplace({kind, side});
    if (added)
        it->second = kind == Cells ? cellImage(side, side) : brightField(side, side);
    return it->second;
}

void setPixelCounter(benchmark::State &s, uint32_t side)
{
    s.counters["per_pixel"] = benchmark::Counter(double(side) * side,
                                                 benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Accepted range 10 < s < 997, as the sliders at positions 2304 and 6909 give it.
void Engine(benchmark::State &s)
{
    const int kind = int(s.range(0));
    const uint32_t side = uint32_t(s.range(1));
    const int passItem = int(s.range(2));
    const RgbRaster &input = picture(kind, side);
    AnalysisState state;
    RgbRaster rgb;
    // Allocated once, as OpenCV's output matrices are: both sides write every label each time.
    LabelRaster labels;
    labels.reshape(side, side);
    for (auto _ : s) {
        s.PauseTiming();
        rgb = input;
        s.ResumeTiming();
        state.resetImageCounters();
        state.LabelSizes.assign(1, 0);
        DetectAndLabel(state, rgb, labels, DetectionMode::Single, 0, 30);
        PropagateLabels(state, labels, passItem, false);
        state.MinCellSize = 10;
        state.MaxCellSize = 997;
        StatisticsSettings settings;
        ChannelStatistics out;
        ComputeChannelStatistics(state, labels, settings, out);
        benchmark::DoNotOptimize(labels.labels.data());
    }
    s.counters["cells"] = double(state.RedCellCount);
    setPixelCounter(s, side);
}

void OpenCV(benchmark::State &s)
{
    cv::setNumThreads(1);
    const int kind = int(s.range(0));
    const uint32_t side = uint32_t(s.range(1));
    const RgbRaster &input = picture(kind, side);
    const cv::Mat bgr{int(side), int(side), CV_8UC3, const_cast<uint8_t *>(input.pixels.data())};
    cv::Mat red, binary, labels, stats, centroids;
    int accepted = 0;
    for (auto _ : s) {
        cv::extractChannel(bgr, red, 2);
        cv::threshold(red, binary, 30, 255, cv::THRESH_BINARY);
        const int n = cv::connectedComponentsWithStats(binary, labels, stats, centroids, 4, CV_32S);
        std::vector<uint8_t> keep(size_t(n), 0);
        double sum = 0;
        accepted = 0;
        for (int i = 1; i < n; ++i) {
            const int area = stats.at<int>(i, cv::CC_STAT_AREA);
            if (10 < area && area < 997) {
                sum += area;
                ++accepted;
            }
            keep[size_t(i)] = area >= 10 && area <= 997;
        }
        for (int r = 0; r < labels.rows; ++r) {
            int *row = labels.ptr<int>(r);
            for (int c = 0; c < labels.cols; ++c)
                if (!keep[size_t(row[c])])
                    row[c] = 0;
        }
        benchmark::DoNotOptimize(sum);
    }
    s.counters["cells"] = accepted;
    setPixelCounter(s, side);
}

void arguments(benchmark::internal::Benchmark *b, bool withPasses)
{
    for (int side : {4096, 8192}) {
        if (withPasses) {
            b->Args({Cells, side, 2});
            b->Args({Cells, side, 4});
            b->Args({Bright, side, 2});
        } else {
            b->Args({Cells, side});
            b->Args({Bright, side});
        }
    }
    b->ArgNames(withPasses ? std::vector<std::string>{"picture", "side", "passItem"}
                           : std::vector<std::string>{"picture", "side"});
    b->Unit(benchmark::kMillisecond)->MinTime(2.0);
}

BENCHMARK(Engine)->Apply([](benchmark::internal::Benchmark *b) { arguments(b, true); });
BENCHMARK(OpenCV)->Apply([](benchmark::internal::Benchmark *b) { arguments(b, false); });

} // namespace
} // namespace tess::bench

BENCHMARK_MAIN();
