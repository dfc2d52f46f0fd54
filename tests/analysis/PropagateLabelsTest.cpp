#include "analysis/PropagateLabels.h"
#include "analysis/DetectAndLabel.h"
#include "support/TestImages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>

namespace tess {
namespace {

// The sizes of the cells left after labelling a pattern with a number of passes, largest first.
std::vector<uint32_t> cellSizes(const std::vector<std::string> &pattern, int passItem, LabelRaster *labelsOut = nullptr,
                                std::vector<uint32_t> *sizesOut = nullptr)
{
    RgbRaster rgb = test::redPattern(pattern);
    AnalysisState state;
    LabelRaster labels;
    test::prepare(state, labels, rgb.width, rgb.height);
    DetectAndLabel(state, rgb, labels, DetectionMode::Single, Channel::Red, 30);
    PropagateLabels(state, labels, passItem, false);
    EXPECT_EQ(test::countLabels(labels, state.LabelSizes.size()), state.LabelSizes);
    EXPECT_EQ(std::accumulate(state.LabelSizes.begin(), state.LabelSizes.end(), 0.0), state.RedPixelTotal);
    if (labelsOut)
        *labelsOut = labels;
    if (sizesOut)
        *sizesOut = state.LabelSizes;
    std::vector<uint32_t> cells;
    std::copy_if(state.LabelSizes.begin(), state.LabelSizes.end(), std::back_inserter(cells),
                 [](uint32_t s) { return s != 0; });
    std::sort(cells.rbegin(), cells.rend());
    return cells;
}

TEST(PropagateLabels, WorkedExamples)
{
    const std::vector<std::string> ring = {"1 1 0 1", "1 0 1 1", "1 1 1 0"};
    const std::vector<std::string> hook = {"0 1 0 1", "1 1 0 1", "1 0 1 1", "1 1 1 0"};
    const std::vector<std::string> wide = {"0 1 0 0 0 1 1", "1 1 0 1 1 1 1", "1 0 1 1 0 0 1", "1 1 1 0 1 1 0"};
    struct Case {
        const std::vector<std::string> *pattern;
        int passItem;
        std::vector<uint32_t> cells;
    };
    const Case cases[] = {
        {&ring, 0, {6, 3}}, {&ring, 1, {8, 1}}, {&ring, 2, {9}},  {&ring, 4, {9}},        {&hook, 0, {5, 4, 2}},
        {&hook, 1, {7, 4}}, {&hook, 2, {9, 2}}, {&hook, 3, {11}}, {&wide, 3, {14, 2, 2}}, {&wide, 4, {16, 2}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.pattern->front() << " item " << c.passItem);
        EXPECT_EQ(cellSizes(*c.pattern, c.passItem), c.cells);
    }
}

TEST(PropagateLabels, RastersOfTheExamples)
{
    LabelRaster labels;
    std::vector<uint32_t> sizes;
    cellSizes({"0 1", "1 1"}, 1, &labels, &sizes);
    EXPECT_EQ(labels, test::labels({"0 1", "1 1"}));
    EXPECT_EQ(sizes, (std::vector<uint32_t>{0, 3, 0}));

    cellSizes({"1 1 0 1", "1 0 1 1", "1 1 1 0"}, 1, &labels, &sizes);
    EXPECT_EQ(labels, test::labels({"1 1 0 2", "1 0 1 1", "1 1 1 0"}));
    cellSizes({"1 1 0 1", "1 0 1 1", "1 1 1 0"}, 2, &labels, &sizes);
    EXPECT_EQ(labels, test::labels({"1 1 0 1", "1 0 1 1", "1 1 1 0"}));
}

TEST(PropagateLabels, NothingRunsForOnePassOrFixedSizes)
{
    RgbRaster rgb = test::redPattern({"1 1 0 1", "1 0 1 1", "1 1 1 0"});
    AnalysisState state;
    LabelRaster labels;
    test::prepare(state, labels, rgb.width, rgb.height);
    DetectAndLabel(state, rgb, labels, DetectionMode::Single, Channel::Red, 30);
    const LabelRaster first = labels;
    const std::vector<uint32_t> firstSizes = state.LabelSizes;
    for (int item : {-1, 0})
        PropagateLabels(state, labels, item, false);
    for (int item : {1, 2, 4})
        PropagateLabels(state, labels, item, true);
    EXPECT_EQ(labels, first);
    EXPECT_EQ(state.LabelSizes, firstSizes);
}

} // namespace
} // namespace tess
