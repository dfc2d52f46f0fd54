#include "ThresholdSplits.h"

#include "SuggestThreshold.h"

#include <algorithm>
#include <vector>

namespace tess {
namespace {

// Sets of runs joined into objects, each set's root keeping its pixels.
class RunSets {
public:
    uint32_t add(uint32_t pixels)
    {
        parent_.push_back(uint32_t(parent_.size()));
        pixels_.push_back(pixels);
        return uint32_t(parent_.size() - 1);
    }
    uint32_t root(uint32_t run)
    {
        while (parent_[run] != run) {
            parent_[run] = parent_[parent_[run]];
            run = parent_[run];
        }
        return run;
    }
    void join(uint32_t a, uint32_t b)
    {
        a = root(a);
        b = root(b);
        if (a == b)
            return;
        if (b < a)
            std::swap(a, b);
        parent_[b] = a;
        pixels_[a] += pixels_[b];
    }
    uint64_t pixels(uint32_t root) const { return pixels_[root]; }
    size_t size() const { return parent_.size(); }

private:
    std::vector<uint32_t> parent_;
    std::vector<uint64_t> pixels_;
};

double median(std::vector<uint64_t> &values)
{
    if (values.empty())
        return 0;
    const auto middle = values.begin() + std::ptrdiff_t(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    return double(*middle);
}

struct Run {
    uint32_t begin, end; // columns [begin, end)
    uint32_t set;
};

// The runs of values above the threshold in one row, each a new set joined to the runs of the row
// above that it touches (sharing a column).
void runsOfRow(const int16_t *values, uint32_t width, int threshold, const std::vector<Run> &above, RunSets &sets,
               std::vector<Run> &out)
{
    out.clear();
    size_t a = 0;
    for (uint32_t c = 0; c < width;) {
        if (values[c] <= threshold) {
            ++c;
            continue;
        }
        const uint32_t begin = c;
        while (c < width && values[c] > threshold)
            ++c;
        const Run run{begin, c, sets.add(c - begin)};
        while (a < above.size() && above[a].end <= begin)
            ++a;
        for (size_t k = a; k < above.size() && above[k].begin < c; ++k)
            sets.join(run.set, above[k].set);
        out.push_back(run);
    }
}

} // namespace

std::vector<RowBand> sampleBands(const RgbRaster &rgb, uint64_t samplePixels)
{
    const uint64_t pixels = uint64_t(rgb.width) * rgb.height;
    if (pixels <= samplePixels)
        return {{0, rgb.height}};
    constexpr uint32_t Bands = 8;
    const uint32_t rows = uint32_t(std::max<uint64_t>(1, samplePixels / Bands / std::max<uint32_t>(rgb.width, 1)));
    std::vector<RowBand> bands;
    for (uint32_t b = 0; b < Bands; ++b) {
        // Centred in eighths of the picture.
        const uint64_t middle = (uint64_t(2 * b + 1) * rgb.height) / (2 * Bands);
        const uint32_t first = uint32_t(middle >= rows / 2 ? middle - rows / 2 : 0);
        bands.push_back({first, std::min(rgb.height, first + rows)});
    }
    return bands;
}

std::vector<ThresholdSplits> thresholdSplits(const RgbRaster &rgb, const std::vector<RowBand> &bands,
                                             DetectionMode mode, Channel channel,
                                             const std::vector<std::pair<int, int>> &pairs, uint32_t leastSize)
{
    std::vector<int> levels;
    for (const auto &[upper, lower] : pairs)
        levels.insert(levels.end(), {upper, lower});
    std::sort(levels.begin(), levels.end());
    levels.erase(std::unique(levels.begin(), levels.end()), levels.end());
    const auto levelOf = [&](int threshold) {
        return size_t(std::lower_bound(levels.begin(), levels.end(), threshold) - levels.begin());
    };
    // Per level: its sets of runs and the runs of the row above and of this row.
    struct Level {
        RunSets sets;
        std::vector<Run> above, row;
    };
    std::vector<Level> ofLevel(levels.size());
    // Per pair: for each run of its upper threshold, the run of its lower one that holds it (every
    // pixel above a threshold is above the lower ones).
    std::vector<std::vector<uint32_t>> lowerOf(pairs.size());
    std::vector<int16_t> values(rgb.width);
    for (const RowBand &band : bands) {
        for (Level &level : ofLevel)
            level.above.clear();
        for (uint32_t r = band.first; r < band.last; ++r) {
            detectionValues(rgb.row(r), rgb.width, mode, channel, values.data());
            for (size_t k = 0; k < levels.size(); ++k)
                runsOfRow(values.data(), rgb.width, levels[k], ofLevel[k].above, ofLevel[k].sets, ofLevel[k].row);
            for (size_t p = 0; p < pairs.size(); ++p) {
                const std::vector<Run> &upper = ofLevel[levelOf(pairs[p].first)].row;
                const std::vector<Run> &lower = ofLevel[levelOf(pairs[p].second)].row;
                size_t l = 0;
                for (const Run &run : upper) {
                    while (lower[l].end <= run.begin)
                        ++l;
                    lowerOf[p].push_back(lower[l].set);
                }
            }
            for (Level &level : ofLevel)
                std::swap(level.above, level.row);
        }
    }
    std::vector<ThresholdSplits> out;
    for (size_t p = 0; p < pairs.size(); ++p) {
        Level &upper = ofLevel[levelOf(pairs[p].first)], &lower = ofLevel[levelOf(pairs[p].second)];
        // The objects of the upper threshold held by each object of the lower one.
        std::vector<uint32_t> held(lower.sets.size(), 0);
        ThresholdSplits splits;
        splits.upper = pairs[p].first;
        splits.lower = pairs[p].second;
        for (uint32_t run = 0; run < upper.sets.size(); ++run)
            if (upper.sets.root(run) == run && upper.sets.pixels(run) >= leastSize) {
                ++splits.objects;
                ++held[lower.sets.root(lowerOf[p][run])];
            }
        std::vector<uint64_t> wholeSizes, joinedSizes;
        for (uint32_t set = 0; set < held.size(); ++set) {
            if (held[set] == 1)
                wholeSizes.push_back(lower.sets.pixels(set));
            if (held[set] >= 2) {
                splits.pieces += held[set];
                ++splits.joined;
                joinedSizes.push_back(lower.sets.pixels(set));
            }
        }
        splits.wholeSize = median(wholeSizes);
        splits.joinedSize = median(joinedSizes);
        out.push_back(splits);
    }
    return out;
}

} // namespace tess
