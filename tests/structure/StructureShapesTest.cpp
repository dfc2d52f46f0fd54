// The structure parameters against shapes whose true values are known in closed form or can be
// counted exactly, and against a whole-stack model written from the definitions.

#include "StructureModel.h"

#include "structure/BitVolume.h"
#include "structure/CellsInVolume.h"
#include "structure/MeasureStack.h"
#include "structure/StructureAccumulator.h"
#include "structure/VoxelObjects.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <random>

namespace tess {
namespace {

using test::Voxels;

StructureParameters measured(const Voxels &s, VoxelSize voxel, bool connectedOnly)
{
    if (connectedOnly) {
        BitVolume volume(s.w, s.h, s.d);
        for (uint32_t z = 0; z < s.d; ++z)
            volume.setSlice(z, s.slice(z));
        return measureConnected(volume, voxel);
    }
    StructureAccumulator accumulator(s.w, s.h, voxel);
    for (uint32_t z = 0; z < s.d; ++z)
        accumulator.addSlice(s.slice(z));
    return accumulator.result();
}

void fillBox(Voxels &s, uint32_t x0, uint32_t x1, uint32_t y0, uint32_t y1, uint32_t z0, uint32_t z1)
{
    for (uint32_t z = z0; z < z1; ++z)
        for (uint32_t y = y0; y < y1; ++y)
            for (uint32_t x = x0; x < x1; ++x)
                s.at(x, y, z) = 1;
}

// Voxels whose centres lie within radius r (in voxels) of the point (cx, cy) on the substratum, up to
// height slices: a cylinder, or with a spherical bound a hemisphere.
Voxels standing(uint32_t w, uint32_t d, double r, uint32_t height, bool sphere)
{
    Voxels s(w, w, d);
    const double c = w / 2.0;
    for (uint32_t z = 0; z < height; ++z)
        for (uint32_t y = 0; y < w; ++y)
            for (uint32_t x = 0; x < w; ++x) {
                const double dx = x + 0.5 - c, dy = y + 0.5 - c, dz = sphere ? z + 0.5 : 0;
                if (dx * dx + dy * dy + dz * dz <= r * r)
                    s.at(x, y, z) = 1;
            }
    return s;
}

// Columns covered at the same height h over a share p of the substratum: mean p h, and the mean
// deviation p (1 - p) h + (1 - p) p h, so Ra* = 2 (1 - p).
double twoLevelRoughness(double p)
{
    return 2 * (1 - p);
}

TEST(StructureShapes, KnownGeometry)
{
    const double pi = std::numbers::pi;
    struct Case {
        const char *name;
        std::function<Voxels()> make;
        VoxelSize voxel;
        bool connectedOnly;
        std::function<void(const StructureParameters &)> check;
    };
    const Case cases[] = {
        {"box 10 x 12 x 6 on the substratum",
         [] {
             Voxels s(40, 40, 10);
             fillBox(s, 5, 15, 8, 20, 0, 6);
             return s;
         },
         {0.2, 0.25, 0.5},
         false,
         [](const StructureParameters &p) {
             EXPECT_EQ(p.voxels, 720u);
             EXPECT_DOUBLE_EQ(p.biovolume, 720 * 0.2 * 0.25 * 0.5);
             EXPECT_DOUBLE_EQ(p.biomass, 720 * 0.5 / 1600);
             EXPECT_DOUBLE_EQ(p.substratumCoverage, 120.0 / 1600);
             EXPECT_DOUBLE_EQ(p.maxThickness, 3.0);
             EXPECT_DOUBLE_EQ(p.meanThickness, 120 * 3.0 / 1600);
             EXPECT_NEAR(*p.roughness, twoLevelRoughness(120.0 / 1600), 1e-12);
             // Two sides of 12 x 6 faces along x, two of 10 x 6 along y, the top's 10 x 12; none on the substratum.
             EXPECT_EQ(p.facesX, 144u);
             EXPECT_EQ(p.facesY, 120u);
             EXPECT_EQ(p.facesZ, 120u);
             EXPECT_DOUBLE_EQ(p.surface, 144 * 0.25 * 0.5 + 120 * 0.2 * 0.5 + 120 * 0.2 * 0.25);
             ASSERT_EQ(p.layerArea.size(), 10u);
             EXPECT_DOUBLE_EQ(p.layerArea[5], 120 * 0.05);
             EXPECT_DOUBLE_EQ(p.layerArea[6], 0);
         }},
        {"cylinder of radius 15 and height 8",
         [] { return standing(48, 12, 15, 8, false); },
         {0.1, 0.1, 0.3},
         false,
         [&](const StructureParameters &p) {
             const double discShare = pi * 15 * 15 / (48.0 * 48);
             EXPECT_NEAR(p.biovolume / (pi * 1.5 * 1.5 * 8 * 0.3), 1, 0.02);
             EXPECT_NEAR(p.substratumCoverage / discShare, 1, 0.02);
             EXPECT_DOUBLE_EQ(p.maxThickness, 8 * 0.3);
             EXPECT_NEAR(*p.roughness, twoLevelRoughness(discShare), 0.02);
             EXPECT_NEAR(*p.roughness, twoLevelRoughness(p.substratumCoverage), 1e-12);
             EXPECT_EQ(p.facesZ, uint64_t(std::lround(p.layerArea[0] / 0.01))); // the top, one face a column
         }},
        {"hemisphere of radius 16",
         [] { return standing(40, 20, 16, 20, true); },
         {0.5, 0.5, 0.5},
         false,
         [&](const StructureParameters &p) {
             EXPECT_NEAR(p.biovolume / (2.0 / 3 * pi * std::pow(16 * 0.5, 3)), 1, 0.03);
             EXPECT_NEAR(p.substratumCoverage / (pi * 16 * 16 / 1600), 1, 0.02);
             EXPECT_DOUBLE_EQ(p.maxThickness, 16 * 0.5);
             // Without overhangs every column is full up to its top: thickness sums to the volume.
             EXPECT_DOUBLE_EQ(p.meanThickness * 1600 * 0.25, p.biovolume);
         }},
        {"layer 4 slices thick with 64 pores and a void",
         [] {
             Voxels s(40, 40, 6);
             fillBox(s, 0, 40, 0, 40, 0, 4);
             for (uint32_t y = 2; y < 40; y += 5)
                 for (uint32_t x = 2; x < 40; x += 5)
                     for (uint32_t z = 0; z < 4; ++z)
                         s.at(x, y, z) = 0;
             s.at(3, 3, 1) = 0;
             return s;
         },
         {0.2, 0.2, 1.0},
         false,
         [](const StructureParameters &p) {
             EXPECT_EQ(p.voxels, 1536u * 4 - 1);
             EXPECT_DOUBLE_EQ(p.substratumCoverage, 1536.0 / 1600);
             EXPECT_DOUBLE_EQ(p.meanThickness, 4 * 1536.0 / 1600); // the void below the top counts as biomass
             EXPECT_DOUBLE_EQ(p.maxThickness, 4);
             EXPECT_NEAR(*p.roughness, twoLevelRoughness(1536.0 / 1600), 1e-12);
             // Each pore four walls a slice; the void six faces; the layer's top.
             EXPECT_EQ(p.facesX, 64u * 2 * 4 + 2);
             EXPECT_EQ(p.facesY, 64u * 2 * 4 + 2);
             EXPECT_EQ(p.facesZ, 1536u + 2);
         }},
        {"arch with a hanging part, and a floating blob, filtered",
         [] {
             Voxels s(30, 10, 12);
             fillBox(s, 2, 4, 2, 4, 0, 10);   // pillar: 40
             fillBox(s, 2, 20, 2, 4, 10, 11); // bar across its top: 36
             fillBox(s, 18, 20, 2, 4, 4, 10); // hanging from the bar's end, short of the substratum: 24
             fillBox(s, 24, 28, 5, 9, 3, 6);  // floating: 48
             return s;
         },
         {1, 1, 1},
         true,
         [](const StructureParameters &p) {
             EXPECT_EQ(p.voxels, 100u);
             EXPECT_EQ(p.removedVoxels, 48u);
             EXPECT_DOUBLE_EQ(p.maxThickness, 11);
             EXPECT_DOUBLE_EQ(p.substratumCoverage, 4.0 / 300);
         }},
        {"the same unfiltered",
         [] {
             Voxels s(30, 10, 12);
             fillBox(s, 2, 4, 2, 4, 0, 10);
             fillBox(s, 2, 20, 2, 4, 10, 11);
             fillBox(s, 18, 20, 2, 4, 4, 10);
             fillBox(s, 24, 28, 5, 9, 3, 6);
             return s;
         },
         {1, 1, 1},
         false,
         [](const StructureParameters &p) {
             EXPECT_EQ(p.voxels, 148u);
             EXPECT_EQ(p.removedVoxels, 0u);
             EXPECT_EQ(p.thicknessMap[6 * 30 + 25], 6); // the floating blob's top
         }},
        {"nothing detected",
         [] { return Voxels(9, 7, 3); },
         {1, 1, 1},
         true,
         [](const StructureParameters &p) {
             EXPECT_EQ(p.voxels, 0u);
             EXPECT_EQ(p.roughness, std::nullopt);
             EXPECT_EQ(p.surfaceToBiovolume, std::nullopt);
             EXPECT_EQ(p.meanThickness, 0);
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Voxels s = c.make();
        const StructureParameters p = measured(s, c.voxel, c.connectedOnly);
        c.check(p);
        if (p.voxels > 0) {
            EXPECT_DOUBLE_EQ(*p.surfaceToBiovolume, p.surface / p.biovolume);
        }
    }
}

// Counts agree exactly; quantities the model sums in another order to within rounding.
void expectSame(const StructureParameters &a, const StructureParameters &b)
{
    const auto near = [](double x, double y) { EXPECT_NEAR(x, y, 1e-12 * std::max(1.0, std::abs(y))); };
    EXPECT_EQ(a.voxels, b.voxels);
    EXPECT_EQ(a.facesX, b.facesX);
    EXPECT_EQ(a.facesY, b.facesY);
    EXPECT_EQ(a.facesZ, b.facesZ);
    EXPECT_EQ(a.thicknessMap, b.thicknessMap);
    EXPECT_EQ(a.layerArea, b.layerArea);
    near(a.biovolume, b.biovolume);
    near(a.biomass, b.biomass);
    near(a.meanThickness, b.meanThickness);
    near(a.maxThickness, b.maxThickness);
    near(a.substratumCoverage, b.substratumCoverage);
    near(a.surface, b.surface);
    ASSERT_EQ(a.roughness.has_value(), b.roughness.has_value());
    if (a.roughness)
        near(*a.roughness, *b.roughness);
    ASSERT_EQ(a.surfaceToBiovolume.has_value(), b.surfaceToBiovolume.has_value());
    if (a.surfaceToBiovolume)
        near(*a.surfaceToBiovolume, *b.surfaceToBiovolume);
}

// Random balls and boxes, some touching the substratum, some floating, and scattered voxels; widths
// below, at and across the 64 voxels of a word of the bit volume.
TEST(StructureShapes, SliceBySliceAgreesWithTheWholeStackModel)
{
    struct Size {
        uint32_t w, h, d;
    };
    const Size sizes[] = {{70, 33, 7}, {130, 9, 12}, {64, 64, 5}, {1, 1, 4}, {17, 3, 1}};
    std::mt19937 random(2000);
    for (const Size &size : sizes)
        for (int round = 0; round < 3; ++round) {
            SCOPED_TRACE(testing::Message() << size.w << " x " << size.h << " x " << size.d << ", round " << round);
            Voxels s(size.w, size.h, size.d);
            const auto below = [&](uint32_t n) { return uint32_t(random() % n); };
            for (int k = 0; k < 6; ++k) {
                const uint32_t x = below(size.w), y = below(size.h), z = below(size.d), r = 1 + below(5);
                for (uint32_t zz = 0; zz < size.d; ++zz)
                    for (uint32_t yy = 0; yy < size.h; ++yy)
                        for (uint32_t xx = 0; xx < size.w; ++xx) {
                            const int dx = int(xx) - int(x), dy = int(yy) - int(y), dz = int(zz) - int(z);
                            const bool inside = k % 2 ? dx * dx + dy * dy + dz * dz <= int(r * r)
                                                      : std::abs(dx) <= int(r) && std::abs(dy) <= int(r) / 2 &&
                                                            std::abs(dz) <= int(r) / 2;
                            if (inside)
                                s.at(xx, yy, zz) = 1;
                        }
            }
            for (uint8_t &v : s.v)
                if (random() % 23 == 0)
                    v ^= 1;
            const VoxelSize voxel{0.13, 0.17, 0.4};
            {
                SCOPED_TRACE("objects");
                VoxelObjects objects(s.w, s.h);
                for (uint32_t z = 0; z < s.d; ++z)
                    objects.addSlice(s.slice(z));
                std::vector<uint64_t> volumes = objects.volumes();
                std::sort(volumes.begin(), volumes.end());
                EXPECT_EQ(volumes, test::objectVolumes(s));
            }
            {
                SCOPED_TRACE("all voxels");
                expectSame(measured(s, voxel, false), test::modelParameters(s, voxel));
            }
            {
                SCOPED_TRACE("connected to the substratum");
                const Voxels kept = test::connectedToSubstratum(s);
                const StructureParameters p = measured(s, voxel, true);
                expectSame(p, test::modelParameters(kept, voxel));
                EXPECT_EQ(p.voxels + p.removedVoxels, test::modelParameters(s, voxel).voxels);
            }
        }
}

// Objects joined only at their top (an arch's pillars) are one object.
TEST(StructureShapes, ObjectsJoinedAboveAreOne)
{
    Voxels s(12, 3, 4);
    fillBox(s, 1, 3, 1, 2, 0, 3);  // pillar: 6
    fillBox(s, 8, 10, 1, 2, 0, 3); // pillar: 6
    fillBox(s, 1, 10, 1, 2, 3, 4); // the bar on both: 9
    s.at(5, 0, 0) = 1;             // alone
    VoxelObjects objects(s.w, s.h);
    for (uint32_t z = 0; z < s.d; ++z)
        objects.addSlice(s.slice(z));
    EXPECT_EQ(objects.volumes(), (std::vector<uint64_t>{1, 21})); // the one met first, first
}

// Cells in 3-D: single cells of about 30 voxels, pairs and triples of them, and specks; the size model
// of the 2-D count suggests the range, and the effective count divides all voxels by the singles' mean.
TEST(StructureShapes, CellsCountedByTheirVolumes)
{
    std::mt19937 random(11);
    std::normal_distribution<double> single(30, 3);
    std::vector<uint64_t> volumes;
    uint64_t total = 0, cells = 0;
    const auto add = [&](int k) {
        double v = 0;
        for (int i = 0; i < k; ++i)
            v += single(random);
        volumes.push_back(uint64_t(std::lround(v)));
        total += volumes.back();
        cells += uint64_t(k);
    };
    for (int i = 0; i < 300; ++i)
        add(1);
    for (int i = 0; i < 60; ++i)
        add(2);
    for (int i = 0; i < 15; ++i)
        add(3);
    const VolumeCells suggested = cellsInVolume(volumes, total, std::nullopt);
    ASSERT_TRUE(suggested.minVoxels) << suggested.failure.toStdString();
    EXPECT_EQ(suggested.rangeSource, QStringLiteral("suggested"));
    EXPECT_LT(*suggested.minVoxels, 25u);
    EXPECT_GT(*suggested.maxVoxels, 36u);
    EXPECT_LT(*suggested.maxVoxels, 55u);
    ASSERT_TRUE(suggested.effectiveCells && suggested.interval);
    EXPECT_NEAR(*suggested.effectiveCells / double(cells), 1, 0.03);
    EXPECT_LE(suggested.interval->low, double(cells));
    EXPECT_GE(suggested.interval->high, double(cells));

    const VolumeCells given = cellsInVolume({8, 8, 16, 8, 2, 24}, 66, std::pair<uint64_t, uint64_t>{4, 12});
    EXPECT_EQ(given.objects, 6u);
    EXPECT_EQ(given.cells, 3u);
    EXPECT_EQ(given.meanCellVoxels, 8.0);
    EXPECT_EQ(given.effectiveCells, 66.0 / 8);
    EXPECT_EQ(given.rangeSource, QStringLiteral("given"));
}

} // namespace
} // namespace tess
