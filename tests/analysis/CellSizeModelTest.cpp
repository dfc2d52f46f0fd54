// The size model of single cells and clumps, on object sizes drawn from populations whose single-cell
// mean and count are known: the fitted mean, the count of the suggested range, the interval's coverage.
#include "analysis/CellSizeModel.h"
#include "analysis/CountInterval.h"
#include "analysis/SuggestCellRange.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>

namespace tess {
namespace {

enum class Cells { NarrowCocci, CocciByAThird, DividingRods };

// Object sizes of a field: single cells, clumps of touching cells (sizes add up), debris specks.
struct Field {
    std::vector<uint32_t> sizes{0}; // label 0 is no object
    double pixels = 0;              // of the cells, alone or in clumps
    int cells = 0;
};

struct Population {
    const char *name;
    Cells kind;
    int singles;
    int clumps;
    int minClump, maxClump;
    bool squaredClumpSizes; // clumps of few cells much more common than large ones
};

double cellSize(Cells kind, std::mt19937 &random)
{
    std::uniform_real_distribution<double> unit(0, 1);
    switch (kind) {
    case Cells::NarrowCocci: {
        const double r = 3.6 + 0.8 * unit(random);
        return std::numbers::pi * r * r;
    }
    case Cells::CocciByAThird: {
        const double d = 7.5 + 2.5 * unit(random);
        return std::numbers::pi * d * d / 4;
    }
    case Cells::DividingRods:
        break;
    }
    // A capsule 7 pixels wide whose length runs from 15 to 30 pixels, as cells grow to divide.
    const double length = 15 * (1 + unit(random));
    return 7 * (length - 7) + std::numbers::pi * 3.5 * 3.5;
}

// Cells scaled by a factor (in area) keep the debris as it is: at 0.2 to 0.3 the cells are of 10 to 30
// pixels, about twice the debris.
Field makeField(const Population &p, unsigned seed, double scale = 1)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> unit(0, 1);
    Field f;
    const auto cell = [&] {
        const auto s = uint32_t(std::lround(scale * cellSize(p.kind, random)));
        f.pixels += s;
        ++f.cells;
        return s;
    };
    for (int i = 0; i < p.singles; ++i)
        f.sizes.push_back(cell());
    for (int i = 0; i < p.clumps; ++i) {
        const double u = p.squaredClumpSizes ? unit(random) * unit(random) : unit(random);
        const int k = p.minClump + int(u * (p.maxClump - p.minClump + 1));
        uint32_t s = 0;
        for (int j = 0; j < k; ++j)
            s += cell();
        f.sizes.push_back(s);
    }
    for (int i = 0; i < 40; ++i)
        f.sizes.push_back(uint32_t(3 + unit(random) * 10));
    return f;
}

const Population Populations[] = {
    {"narrow cocci, clumps of 2 to 21", Cells::NarrowCocci, 300, 60, 2, 21, true},
    {"cocci varying by a third, clumps of 2 to 21", Cells::CocciByAThird, 300, 60, 2, 21, true},
    {"dividing rods, clumps of 2 to 21", Cells::DividingRods, 300, 60, 2, 21, true},
    {"chains of 2 to 10 cocci", Cells::CocciByAThird, 300, 60, 2, 10, false},
    {"250 cocci, no clumps", Cells::CocciByAThird, 250, 0, 2, 2, false},
    {"dividing rods, pairs outnumbering nothing but themselves", Cells::DividingRods, 300, 200, 2, 2, false},
    {"pairs three times as common as single cells", Cells::CocciByAThird, 100, 300, 2, 2, false},
    {"sparse: 30 cocci", Cells::CocciByAThird, 24, 3, 2, 3, false},
};

// The effective count of the suggested range: all cell pixels over the mean of the objects inside.
double suggestedCount(const Field &f, const SuggestedCellRange &range)
{
    double sum = 0, n = 0;
    for (const uint32_t s : f.sizes)
        if (s > range.minSize && s < range.maxSize)
            sum += s, ++n;
    return f.pixels * n / sum;
}

std::vector<uint32_t> insideRange(const Field &f, const SuggestedCellRange &range)
{
    std::vector<uint32_t> inside;
    for (const uint32_t s : f.sizes)
        if (s > range.minSize && s < range.maxSize)
            inside.push_back(s);
    return inside;
}

TEST(CellSizeModel, CountsOrdinaryPopulationsWithinAFewPercent)
{
    std::vector<double> errors;
    for (const Population &p : Populations) {
        for (unsigned seed = 1; seed <= 3; ++seed) {
            SCOPED_TRACE(std::string(p.name) + ", seed " + std::to_string(seed));
            const Field f = makeField(p, seed);
            const CellRangeSuggestion s = suggestCellRange(f.sizes);
            ASSERT_TRUE(s.range) << s.failure.toStdString();
            ASSERT_TRUE(s.model);
            const double error = suggestedCount(f, *s.range) / f.cells - 1;
            errors.push_back(std::abs(error));
            EXPECT_NEAR(error, 0, 0.05);
            EXPECT_NEAR(f.pixels / s.model->meanCellSize() / f.cells, 1.0, 0.05);
            // The debris lies outside the range.
            EXPECT_GT(s.range->minSize, 12u);
        }
    }
    std::nth_element(errors.begin(), errors.begin() + long(errors.size() / 2), errors.end());
    EXPECT_LT(errors[errors.size() / 2], 0.02);
}

TEST(CellSizeModel, SmallCellsAreToldFromDebrisOfHalfTheirSize)
{
    // The debris is no population of its own: neither the cells taken for specks (and their clumps for
    // cells, 85 % low) nor the debris taken for cells (and the cells for its pairs, twice too many).
    // A sparse field with more debris than cells is beyond telling and left out.
    for (const Population &p : Populations) {
        if (p.singles < 100)
            continue;
        for (const double scale : {0.3, 0.2}) {
            for (unsigned seed = 1; seed <= 3; ++seed) {
                SCOPED_TRACE(std::string(p.name) + ", scale " + std::to_string(scale) + ", seed " +
                             std::to_string(seed));
                const Field f = makeField(p, seed, scale);
                const CellRangeSuggestion s = suggestCellRange(f.sizes);
                ASSERT_TRUE(s.range) << s.failure.toStdString();
                EXPECT_NEAR(suggestedCount(f, *s.range) / f.cells, 1.0, 0.05);
            }
        }
    }
}

TEST(CellSizeModel, IntervalHoldsTheTruthInMostFields)
{
    int inside = 0, fields = 0;
    for (const Population &p : Populations) {
        for (unsigned seed = 11; seed <= 16; ++seed) {
            const Field f = makeField(p, seed);
            const CellRangeSuggestion s = suggestCellRange(f.sizes);
            ASSERT_TRUE(s.range) << p.name;
            const auto interval = effectiveCountInterval(f.pixels, insideRange(f, *s.range), &*s.model);
            ASSERT_TRUE(interval);
            EXPECT_LT(interval->low, interval->high);
            ++fields;
            inside += interval->low <= f.cells && f.cells <= interval->high;
        }
    }
    EXPECT_GE(inside, fields * 85 / 100) << inside << " of " << fields;
}

TEST(CellSizeModel, ClumpsAreNoSinglesAndSpecksAreNoCells)
{
    // 300 cocci and 60 clumps: the clumps hold most of the pixels, and the model says so.
    const Field f = makeField(Populations[1], 3);
    const CellSizeFit fit = fitCellSizeModel(f.sizes);
    ASSERT_TRUE(fit.model);
    EXPECT_GT(fit.model->clumpPixelShare, 0.5);
    EXPECT_NEAR(fit.model->singleCells, 300, 20);
    // Without clumps nothing is taken for one, and the cells are not taken for clumps of the specks.
    const Field alone = makeField(Populations[4], 3);
    const CellSizeFit single = fitCellSizeModel(alone.sizes);
    ASSERT_TRUE(single.model);
    EXPECT_LT(single.model->clumpPixelShare, 0.02);
    EXPECT_NEAR(single.model->meanCellSize(), alone.pixels / alone.cells, 1.5);
}

TEST(CellSizeModel, TellsWhyThereIsNoModel)
{
    EXPECT_EQ(fitCellSizeModel({}).failure, "there are no objects of more than 4 pixels");
    EXPECT_EQ(fitCellSizeModel({0, 1, 4, 3}).failure, "there are no objects of more than 4 pixels");
    EXPECT_EQ(fitCellSizeModel({0, 80, 81, 4, 90, 3}).failure, "there are fewer than 5 objects of more than 4 pixels");
    // Sizes spread evenly over three orders of magnitude hold no population of single cells.
    std::vector<uint32_t> even{0};
    for (int i = 0; i < 200; ++i)
        even.push_back(uint32_t(std::lround(20 * std::pow(1000.0, i / 199.0))));
    const CellSizeFit fit = fitCellSizeModel(even);
    EXPECT_FALSE(fit.model);
    EXPECT_FALSE(fit.failure.isEmpty());
}

TEST(CountInterval, FromTheSpreadOfTheSizesAndTheModelsDifference)
{
    // Sizes 90, 100, 110: mean 100, SD 10, standard error 10 / sqrt(3).
    const std::vector<uint32_t> sizes{90, 100, 110};
    const auto plain = effectiveCountInterval(1000, sizes, nullptr);
    ASSERT_TRUE(plain);
    const double half = 1.96 * 10 / std::sqrt(3.0);
    EXPECT_DOUBLE_EQ(plain->meanLow, 100 - half);
    EXPECT_DOUBLE_EQ(plain->meanHigh, 100 + half);
    EXPECT_DOUBLE_EQ(plain->low, 1000 / (100 + half));
    EXPECT_DOUBLE_EQ(plain->high, 1000 / (100 - half));
    // A model whose single cell is 80 pixels, with a standard error of 80 * 0.1 / sqrt(16) = 2 from its
    // 16 single cells, adds that error and the difference of 20.
    CellSizeModel model;
    model.logMean = std::log(80.0) - 0.005;
    model.logSpread = 0.1;
    model.singleCells = 16 * (1 + 0.005);
    const auto withModel = effectiveCountInterval(1000, sizes, &model);
    ASSERT_TRUE(withModel);
    EXPECT_NEAR(withModel->meanHigh, 100 + std::sqrt(half * half + 1.96 * 1.96 * 4 + 400), 1e-9);
    // Pixels of objects below the range may be specks: the lower bound leaves them out.
    EXPECT_DOUBLE_EQ(effectiveCountInterval(1000, sizes, nullptr, 200)->low, 800 / (100 + half));
    EXPECT_DOUBLE_EQ(effectiveCountInterval(1000, sizes, nullptr, 200)->high, plain->high);
    // A mean that could be 0 leaves the count without an upper bound; one size gives no interval.
    model.logMean = std::log(0.5);
    model.logSpread = 0;
    EXPECT_TRUE(std::isinf(effectiveCountInterval(1000, sizes, &model)->high));
    EXPECT_FALSE(effectiveCountInterval(1000, {100}, nullptr));
}

} // namespace
} // namespace tess
