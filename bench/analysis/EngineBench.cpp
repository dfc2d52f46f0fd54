// Detection + labelling + sweeps + statistics + size filter of the engine, next to OpenCV's
// threshold + connectedComponentsWithStats (4-connected) + the same size filter, on the same
// synthetic pictures, one thread each (cv::setNumThreads(1)), decoding excluded. Both sides keep their
// output rasters from one iteration to the next. With "9x" the engine must count OpenCV's cells.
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

// OpenCV's working matrices, kept from one iteration to the next as the engine keeps its rasters.
struct OpenCvMats {
    cv::Mat red, binary, labels, stats, centroids;
};

int openCvCells(const RgbRaster &input, OpenCvMats &m);

// The cells OpenCV counts on a picture, for the check that both sides count the same cells where they
// must: with "9x" the sweeps join every object of the cell pictures, as OpenCV's labelling does.
int openCvCellsOnce(int kind, uint32_t side)
{
    static std::map<std::pair<int, uint32_t>, int> counted;
    auto [it, added] = counted.try_emplace({kind, side}, 0);
    if (added) {
        OpenCvMats m;
        it->second = openCvCells(picture(kind, side), m);
    }
    return it->second;
}

void setPixelCounter(benchmark::State &s, uint32_t side)
{
    s.counters["per_pixel"] = benchmark::Counter(double(side) * side, benchmark::Counter::kIsIterationInvariantRate |
                                                                          benchmark::Counter::kInvert);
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
        DetectAndLabel(state, rgb, labels, DetectionMode::Single, Channel::Red, 30);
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
    if (passItem == 4 && int(state.RedCellCount) != openCvCellsOnce(kind, side))
        s.SkipWithError("the engine and OpenCV count different cells");
}

// Red channel, threshold, 4-connected components with statistics, sizes strictly between the bounds
// counted, objects outside the bounds (inclusive) blanked in the label image. Returns the cells.
int openCvCells(const RgbRaster &input, OpenCvMats &m)
{
    cv::setNumThreads(1);
    const cv::Mat bgr{int(input.height), int(input.width), CV_8UC3, const_cast<uint8_t *>(input.pixels.data())};
    cv::extractChannel(bgr, m.red, 2);
    cv::threshold(m.red, m.binary, 30, 255, cv::THRESH_BINARY);
    cv::Mat &labels = m.labels;
    const cv::Mat &stats = m.stats;
    const int n = cv::connectedComponentsWithStats(m.binary, m.labels, m.stats, m.centroids, 4, CV_32S);
    std::vector<uint8_t> keep(size_t(n), 0);
    double sum = 0;
    int accepted = 0;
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
    return accepted;
}

void OpenCV(benchmark::State &s)
{
    const int kind = int(s.range(0));
    const uint32_t side = uint32_t(s.range(1));
    const RgbRaster &input = picture(kind, side);
    OpenCvMats m;
    int accepted = 0;
    for (auto _ : s)
        accepted = openCvCells(input, m);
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
    b->Unit(benchmark::kMillisecond)->MinTime(1.0);
}

BENCHMARK(Engine)->Apply([](benchmark::internal::Benchmark *b) { arguments(b, true); });
BENCHMARK(OpenCV)->Apply([](benchmark::internal::Benchmark *b) { arguments(b, false); });

} // namespace
} // namespace tess::bench

BENCHMARK_MAIN();
