#include "PropagateLabels.h"

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

namespace tess {
namespace {

// n replaces m when n is a label (not 0) below m; m is never 0. With unsigned wrap-around,
// n - 1 < m - 1 says both at once.
inline uint32_t smaller(uint32_t m, uint32_t n)
{
    return n - 1u < m - 1u ? n : m;
}

// Whether a labelled pixel (m not 0) would take the neighbour label n.
inline uint32_t takes(uint32_t m, uint32_t n)
{
    return uint32_t(m != 0) & uint32_t(n - 1u < m - 1u);
}

// Pixels per span: small enough that a changing object costs little to visit, large enough for the
// tests below to run at vector speed.
constexpr uint32_t SpanWidth = 64;

// What a test of one span of a row finds, judged from the labels as they are in memory now.
struct SpanTest {
    bool sweepMayChange; // some pixel could take a label from a neighbour this sweep reads
    bool settled;        // no pixel has a smaller non-zero label among any of its four neighbours
};

// Whether two neighbouring pixels carry different labels, neither of them background.
inline uint32_t differ(uint32_t a, uint32_t b)
{
    return uint32_t(a != 0) & uint32_t(b != 0) & uint32_t(a != b);
}

// A quick test first: a span whose labelled pixels all agree with their labelled neighbours is
// settled, which is most spans of separate cells; only the others need the ordered comparisons.
inline bool agreesWithNeighbours(const uint32_t *lab, const uint32_t *visited, const uint32_t *other, uint32_t begin,
                                 uint32_t end, uint32_t width)
{
    uint32_t differs = 0;
    for (uint32_t c = begin; c < end; ++c)
        differs |= differ(lab[c], visited[c]) | differ(lab[c], other[c]);
    const uint32_t from = begin > 0 ? begin - 1 : 0;
    const uint32_t to = std::min(end + 1, width);
    for (uint32_t c = from; c + 1 < to; ++c)
        differs |= differ(lab[c], lab[c + 1]);
    return differs == 0;
}

// Tests the span [begin, end) of a row against its vertical neighbours (the row visited before and
// the row after) and its left and right neighbours, including the pixels just outside the span.
// When the sweep could change no pixel, it leaves the span as it is: the first pixel it visits in the
// span reads only labels that are already as the test saw them and does not change, so the next
// pixel's neighbour along the row keeps its label too, and so on. The test has no chain from pixel to
// pixel, so it vectorises. A row sweep reads only the row visited before; the other row still counts
// for whether the span is settled.
template <bool AllFour>
SpanTest testSpan(const uint32_t *lab, const uint32_t *visited, const uint32_t *other, uint32_t begin, uint32_t end,
                  uint32_t width)
{
    uint32_t fromVisited = 0;
    uint32_t fromOther = 0;
    for (uint32_t c = begin; c < end; ++c) {
        fromVisited |= takes(lab[c], visited[c]);
        fromOther |= takes(lab[c], other[c]);
    }
    uint32_t alongRow = 0;
    const uint32_t from = begin > 0 ? begin - 1 : 0;
    const uint32_t to = std::min(end + 1, width);
    for (uint32_t c = from; c + 1 < to; ++c)
        alongRow |= takes(lab[c], lab[c + 1]) | takes(lab[c + 1], lab[c]);
    const bool sweep = (fromVisited | alongRow | (AllFour ? fromOther : 0u)) != 0;
    return {sweep, (fromVisited | alongRow | fromOther) == 0};
}

// Which spans of the raster may still change. A settled span stays settled until one of its pixels
// or one of their four neighbours changes; every visit that changes pixels marks the spans around
// them again. The first sweep tests every span; later sweeps test only the marked ones, so once most
// objects are joined a sweep costs little more than the walk over the marks.
class UnsettledSpans {
public:
    UnsettledSpans(uint32_t width, uint32_t rows)
        : perRow((width + SpanWidth - 1) / SpanWidth), height(rows), marks(size_t(perRow) * rows, 1)
    {
    }
    bool marked(uint32_t r, uint32_t span) const { return marks[size_t(r) * perRow + span] != 0; }
    void settle(uint32_t r, uint32_t span) { marks[size_t(r) * perRow + span] = 0; }
    // Pixels first..last of row r changed: their row and the rows above and below may change again.
    void changed(uint32_t r, uint32_t first, uint32_t last)
    {
        const uint32_t from = (first > 0 ? first - 1 : 0) / SpanWidth;
        const uint32_t to = std::min((last + 1) / SpanWidth, perRow - 1);
        for (uint32_t row = r > 0 ? r - 1 : 0; row <= r + 1 && row < height; ++row)
            std::fill(marks.begin() + ptrdiff_t(size_t(row) * perRow + from),
                      marks.begin() + ptrdiff_t(size_t(row) * perRow + to + 1), uint8_t(1));
    }

private:
    uint32_t perRow;
    uint32_t height;
    std::vector<uint8_t> marks;
};

// Visits the span [begin, end) of a row if it is marked and its test says the sweep may change it;
// visitPixels visits its pixels in the sweep's order and returns the first and last changed columns
// (first > last when none changed).
template <bool AllFour, class VisitPixels>
void visitSpan(UnsettledSpans &spans, uint32_t r, uint32_t begin, uint32_t end, const uint32_t *lab,
               const uint32_t *visited, const uint32_t *other, uint32_t width, VisitPixels visitPixels)
{
    const uint32_t span = begin / SpanWidth;
    if (!spans.marked(r, span))
        return;
    if (agreesWithNeighbours(lab, visited, other, begin, end, width)) {
        spans.settle(r, span);
        return;
    }
    const SpanTest test = testSpan<AllFour>(lab, visited, other, begin, end, width);
    if (test.settled) {
        spans.settle(r, span);
        return;
    }
    if (!test.sweepMayChange)
        return;
    const auto [first, last] = visitPixels();
    if (first <= last)
        spans.changed(r, first, last);
}

// Moves the pixel's count to its new label and widens the range of changed columns.
inline void settle(uint32_t *lab, uint32_t c, uint32_t smallest, std::vector<uint32_t> &sizes, uint32_t &first,
                   uint32_t &last)
{
    const uint32_t current = lab[c];
    if (smallest != current) {
        lab[c] = smallest;
        --sizes[current];
        ++sizes[smallest];
        first = std::min(first, c);
        last = std::max(last, c);
    }
}

// The backward sweeps visit rows from the bottom and pixels from the right. The row sweep reads the
// right and lower neighbours; the column sweep all four. A column sweep reads its four neighbours and
// writes only the pixel itself, and when it reaches a pixel, its lower and right neighbours are already
// visited and its upper and left ones are not; the same holds in row order. So the column sweep run in
// row order gives the same raster, and reads the memory in the order it lies in.
template <bool AllFour>
void backwardSweep(LabelRaster &labels, std::vector<uint32_t> &sizes, UnsettledSpans &spans, const uint32_t *zeroRow,
                   const Progress &progress)
{
    const uint32_t width = labels.width;
    const uint32_t height = labels.height;
    for (uint32_t r = height; r-- > 0;) {
        uint32_t *lab = labels.row(r);
        const uint32_t *below = r + 1 < height ? labels.row(r + 1) : zeroRow;
        const uint32_t *above = r > 0 ? labels.row(r - 1) : zeroRow;
        const uint32_t lastSpanBegin = (width - 1) / SpanWidth * SpanWidth;
        for (uint32_t begin = lastSpanBegin;; begin -= SpanWidth) {
            const uint32_t end = std::min(begin + SpanWidth, width);
            visitSpan<AllFour>(spans, r, begin, end, lab, below, above, width, [&] {
                uint32_t first = UINT32_MAX, last = 0;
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
                    settle(lab, c, m, sizes, first, last);
                }
                return std::pair{first, last};
            });
            if (begin == 0)
                break;
        }
        report(progress, r, height);
    }
}

// The forward sweeps visit rows from the top and pixels from the left, reading the upper and left
// neighbours, and for the column sweep also the lower and right ones (same argument as above).
template <bool AllFour>
void forwardSweep(LabelRaster &labels, std::vector<uint32_t> &sizes, UnsettledSpans &spans, const uint32_t *zeroRow,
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
            visitSpan<AllFour>(spans, r, begin, end, lab, above, below, width, [&] {
                uint32_t first = UINT32_MAX, last = 0;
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
                    settle(lab, c, m, sizes, first, last);
                }
                return std::pair{first, last};
            });
        }
        report(progress, r, height);
    }
}

} // namespace

void PropagateLabels(AnalysisState &state, LabelRaster &labels, int passItem, bool fixedSizes, const Progress &progress)
{
    if (fixedSizes || passItem < 1 || labels.empty())
        return;
    std::vector<uint32_t> &sizes = state.LabelSizes;
    const std::vector<uint32_t> zeroRow(labels.width, 0);
    UnsettledSpans spans(labels.width, labels.height);
    backwardSweep<false>(labels, sizes, spans, zeroRow.data(), progress);
    forwardSweep<false>(labels, sizes, spans, zeroRow.data(), progress);
    for (int pair = 2; pair <= passItem && pair <= 4; ++pair) {
        backwardSweep<true>(labels, sizes, spans, zeroRow.data(), progress);
        forwardSweep<true>(labels, sizes, spans, zeroRow.data(), progress);
    }
}

} // namespace tess
