#include "PropagateLabels.h"

#include <algorithm>
#include <vector>

namespace tess {
namespace {

// n replaces m when n is a label (not 0) below m; m is never 0. With unsigned wrap-around,
// n - 1 < m - 1 says both at once.
inline uint32_t smaller(uint32_t m, uint32_t n)
{
    return n - 1u < m - 1u ? n : m;
}

// Every sweep ends each pixel at the smallest non-zero label of itself and the neighbours it reads,
// whatever the order they are applied in; the count moves once, in effect, from the old label to the
// new one.
inline void settle(uint32_t *pixel, uint32_t smallest, std::vector<uint32_t> &sizes)
{
    const uint32_t current = *pixel;
    if (smallest != current) {
        *pixel = smallest;
        --sizes[current];
        ++sizes[smallest];
    }
}

// Whether a labelled pixel (m not 0) would take the neighbour label n.
inline uint32_t takes(uint32_t m, uint32_t n)
{
    return uint32_t(m != 0) & uint32_t(n - 1u < m - 1u);
}

// Whether any pixel of the span [begin, end) of a row would change, judged from the labels as they are
// in memory now: the pixels of the span against their vertical neighbours (the row visited before and,
// for column sweeps, the row after) and against their left and right neighbours, including the pixels
// just outside the span. When none would, the sweep leaves the span as it is: the first pixel it
// visits in the span reads only labels that are already as the test saw them and does not change, so
// the next pixel's neighbour along the row keeps its label too, and so on. The test has no chain from
// pixel to pixel, so it vectorises; most spans pass it, and only the others are visited pixel by pixel.
template <bool AllFour>
bool spanMayChange(const uint32_t *lab, const uint32_t *visited, const uint32_t *other, uint32_t begin, uint32_t end,
                   uint32_t width)
{
    uint32_t change = 0;
    for (uint32_t c = begin; c < end; ++c) {
        change |= takes(lab[c], visited[c]);
        if constexpr (AllFour)
            change |= takes(lab[c], other[c]);
    }
    const uint32_t from = begin > 0 ? begin - 1 : 0;
    const uint32_t to = std::min(end + 1, width);
    for (uint32_t c = from; c + 1 < to; ++c)
        change |= takes(lab[c], lab[c + 1]) | takes(lab[c + 1], lab[c]);
    return change != 0;
}

// Pixels per span of the test above: small enough that a changing object costs little to visit,
// large enough for the test to run at vector speed.
constexpr uint32_t SpanWidth = 64;

// The backward sweeps visit rows from the bottom and pixels from the right. The row sweep reads the
// right and lower neighbours; the column sweep all four. A column sweep reads its four neighbours and
// writes only the pixel itself, and when it reaches a pixel, its lower and right neighbours are already
// visited and its upper and left ones are not; the same holds in row order. So the column sweep run in
// row order gives the same raster, and reads the memory in the order it lies in.
template <bool AllFour>
void backwardSweep(LabelRaster &labels, std::vector<uint32_t> &sizes, const uint32_t *zeroRow,
                   const Progress &progress)
{
    const uint32_t width = labels.width;
    const uint32_t height = labels.height;
    for (uint32_t r = height; r-- > 0;) {
        uint32_t *lab = labels.row(r);
        const uint32_t *below = r + 1 < height ? labels.row(r + 1) : zeroRow;
        const uint32_t *above = r > 0 ? labels.row(r - 1) : zeroRow;
        for (uint32_t end = width; end > 0;) {
            const uint32_t begin = end > SpanWidth ? end - SpanWidth : 0;
            if (spanMayChange<AllFour>(lab, below, above, begin, end, width)) {
                for (uint32_t c = end; c-- > begin;) {
                    const uint32_t current = lab[c];
                    if (current == 0)
                        continue;
                    uint32_t m = smaller(current, below[c]);
                    if (c + 1 < width)
                        m = smaller(m, lab[c + 1]);
                    if constexpr (AllFour) {
                        m = smaller(m, above[c]);
                        if (c > 0)
                            m = smaller(m, lab[c - 1]);
                    }
                    settle(lab + c, m, sizes);
                }
            }
            end = begin;
        }
        report(progress, r, height);
    }
}

// The forward sweeps visit rows from the top and pixels from the left, reading the upper and left
// neighbours, and for the column sweep also the lower and right ones (same argument as above).
template <bool AllFour>
void forwardSweep(LabelRaster &labels, std::vector<uint32_t> &sizes, const uint32_t *zeroRow,
                  const Progress &progress)
{
    const uint32_t width = labels.width;
    const uint32_t height = labels.height;
    for (uint32_t r = 0; r < height; ++r) {
        uint32_t *lab = labels.row(r);
        const uint32_t *above = r > 0 ? labels.row(r - 1) : zeroRow;
        const uint32_t *below = r + 1 < height ? labels.row(r + 1) : zeroRow;
        for (uint32_t begin = 0; begin < width; begin += SpanWidth) {
            const uint32_t end = std::min(begin + SpanWidth, width);
            if (!spanMayChange<AllFour>(lab, above, below, begin, end, width))
                continue;
            for (uint32_t c = begin; c < end; ++c) {
                const uint32_t current = lab[c];
                if (current == 0)
                    continue;
                uint32_t m = smaller(current, above[c]);
                if (c > 0)
                    m = smaller(m, lab[c - 1]);
                if constexpr (AllFour) {
                    m = smaller(m, below[c]);
                    if (c + 1 < width)
                        m = smaller(m, lab[c + 1]);
                }
                settle(lab + c, m, sizes);
            }
        }
        report(progress, r, height);
    }
}

} // namespace

void PropagateLabels(AnalysisState &state, LabelRaster &labels, int passItem, bool fixedSizes,
                     const Progress &progress)
{
    if (fixedSizes || passItem < 1 || labels.empty())
        return;
    std::vector<uint32_t> &sizes = state.LabelSizes;
    const std::vector<uint32_t> zeroRow(labels.width, 0);
    backwardSweep<false>(labels, sizes, zeroRow.data(), progress);
    forwardSweep<false>(labels, sizes, zeroRow.data(), progress);
    for (int pair = 2; pair <= passItem && pair <= 4; ++pair) {
        backwardSweep<true>(labels, sizes, zeroRow.data(), progress);
        forwardSweep<true>(labels, sizes, zeroRow.data(), progress);
    }
}

} // namespace tess
