#include "SyntheticBiofilm.h"

#include "BiofilmLight.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace tess::test {
namespace {

// The mean end-to-end length of the ordinary rods: segments of 7 to 13 pixels, caps of radius 3 to 3.6.
constexpr double RodLength = 16.6;
constexpr double RodRadius = 3.3;

// The pixels of one cell: a capsule from (x0, y0) to (x1, y1) of the given radius (a disc when both
// ends coincide).
std::vector<size_t> cellPixels(double x0, double y0, double x1, double y1, double radius, uint32_t width,
                               uint32_t height)
{
    std::vector<size_t> pixels;
    const int left = int(std::floor(std::min(x0, x1) - radius)), right = int(std::ceil(std::max(x0, x1) + radius));
    const int top = int(std::floor(std::min(y0, y1) - radius)), bottom = int(std::ceil(std::max(y0, y1) + radius));
    const double dx = x1 - x0, dy = y1 - y0, length2 = dx * dx + dy * dy;
    for (int r = top; r <= bottom; ++r)
        for (int c = left; c <= right; ++c) {
            if (r < 0 || c < 0 || r >= int(height) || c >= int(width))
                return {}; // cells are drawn whole or not at all
            const double px = c + 0.5, py = r + 0.5;
            double t = length2 > 0 ? ((px - x0) * dx + (py - y0) * dy) / length2 : 0;
            t = std::clamp(t, 0.0, 1.0);
            const double ex = px - (x0 + t * dx), ey = py - (y0 + t * dy);
            if (ex * ex + ey * ey <= radius * radius)
                pixels.push_back(size_t(r) * width + size_t(c));
        }
    return pixels;
}

class Painter {
public:
    Painter(const BiofilmRecipe &wanted)
        : recipe(wanted), random(wanted.seed), occupied(size_t(wanted.width) * wanted.height, 0),
          cellAt(occupied.size(), 0)
    {
    }

    // A cell shape at (x, y) with a random orientation and size.
    std::vector<size_t> shape(double x, double y)
    {
        std::uniform_real_distribution<double> angle(0, 3.14159265358979), unit(0, 1);
        if (!recipe.rods && recipe.maxDiameter > 0) {
            const double diameter = recipe.minDiameter + (recipe.maxDiameter - recipe.minDiameter) * unit(random);
            return cellPixels(x, y, x, y, diameter / 2, recipe.width, recipe.height);
        }
        if (!recipe.rods)
            return cellPixels(x, y, x, y, 3.6 + 0.8 * unit(random), recipe.width, recipe.height);
        if (recipe.dividing) {
            // From a newborn cell of 12 pixels to one about to divide at twice that.
            const double radius = 3.0 + 0.6 * unit(random), length = 12 * (1 + unit(random)), a = angle(random);
            const double half = length / 2 - radius, ux = std::cos(a) * half, uy = std::sin(a) * half;
            return cellPixels(x - ux, y - uy, x + ux, y + uy, radius, recipe.width, recipe.height);
        }
        const double half = 3.5 + 3.0 * unit(random), a = angle(random);
        const double ux = std::cos(a) * half, uy = std::sin(a) * half;
        return cellPixels(x - ux, y - uy, x + ux, y + uy, 3.0 + 0.6 * unit(random), recipe.width, recipe.height);
    }

    // How far from a cell of a clump the centre of the next one is tried.
    double neighbourDistance(std::uniform_real_distribution<double> &unit)
    {
        if (recipe.rods && recipe.dividing)
            return 6.5 + 10 * unit(random); // side by side up to end to end
        if (!recipe.rods && recipe.maxDiameter > 0)
            return recipe.minDiameter + (recipe.maxDiameter - recipe.minDiameter) * unit(random);
        return recipe.rods ? 7.5 + 4 * unit(random) : 7.6;
    }

    // Whether the pixels keep a gap of `gap` pixels to everything drawn (0: may touch, not overlap).
    bool free(const std::vector<size_t> &pixels, int gap, int owner) const
    {
        for (const size_t p : pixels) {
            const int r = int(p / recipe.width), c = int(p % recipe.width);
            for (int dr = -gap; dr <= gap; ++dr)
                for (int dc = -gap; dc <= gap; ++dc) {
                    const int rr = r + dr, cc = c + dc;
                    if (rr < 0 || cc < 0 || rr >= int(recipe.height) || cc >= int(recipe.width))
                        continue;
                    const int o = occupied[size_t(rr) * recipe.width + size_t(cc)];
                    if (o != 0 && o != owner)
                        return false;
                }
        }
        return true;
    }

    // Whether a pixel of the cell has a pixel of the object as a 4-neighbour.
    bool touches(const std::vector<size_t> &cell, int owner) const
    {
        for (const size_t p : cell) {
            const size_t r = p / recipe.width, c = p % recipe.width;
            if ((c > 0 && occupied[p - 1] == owner) || (c + 1 < recipe.width && occupied[p + 1] == owner) ||
                (r > 0 && occupied[p - recipe.width] == owner) ||
                (r + 1 < recipe.height && occupied[p + recipe.width] == owner))
                return true;
        }
        return false;
    }

    // Draws a cell of the object; weight is the number of cells it stands for (a filament's length).
    void draw(const std::vector<size_t> &pixels, int owner, int weight = 1)
    {
        cellGreen.push_back(green);
        cellWeight.push_back(weight);
        for (const size_t p : pixels) {
            occupied[p] = owner;
            cellAt[p] = int(cellGreen.size());
        }
        area += double(pixels.size());
    }

    // Starts a new object and decides its species.
    int newObject(int &owner)
    {
        if (recipe.greenShare > 0)
            green = std::uniform_real_distribution<double>(0, 1)(random) < recipe.greenShare;
        return ++owner;
    }

    const BiofilmRecipe &recipe;
    std::mt19937 random;
    std::vector<int> occupied; // 0 background, 1.. the object (single or clump) a pixel belongs to
    std::vector<int> cellAt;   // 0 background, 1.. the cell a pixel belongs to
    std::vector<bool> cellGreen;
    std::vector<int> cellWeight;
    bool green = false; // the species of the object being drawn
    double area = 0;
};

// Straight rods of 5 to 20 cell lengths at random places, clear of each other.
int drawFilaments(Painter &painter, int &owner)
{
    const BiofilmRecipe &recipe = painter.recipe;
    std::uniform_real_distribution<double> xs(0, recipe.width), ys(0, recipe.height), angle(0, 3.14159265358979);
    std::uniform_int_distribution<int> lengths(5, 20);
    int cells = 0;
    for (int k = 0; k < recipe.filaments; ++k) {
        const int length = lengths(painter.random);
        for (int attempt = 0; attempt < 200; ++attempt) {
            const int id = painter.newObject(owner);
            const double a = angle(painter.random), half = length * RodLength / 2 - RodRadius;
            const double x = xs(painter.random), y = ys(painter.random);
            const double ux = std::cos(a) * half, uy = std::sin(a) * half;
            const std::vector<size_t> cell =
                cellPixels(x - ux, y - uy, x + ux, y + uy, RodRadius, recipe.width, recipe.height);
            if (cell.empty() || !painter.free(cell, recipe.gap, id))
                continue;
            painter.draw(cell, id, length);
            cells += length;
            break;
        }
    }
    return cells;
}

// Chains: each cell touches the one before it, a little off the line of the chain.
int drawChains(Painter &painter, int &owner)
{
    const BiofilmRecipe &recipe = painter.recipe;
    std::mt19937 &random = painter.random;
    std::uniform_real_distribution<double> xs(10, recipe.width - 10.0), ys(10, recipe.height - 10.0), unit(0, 1);
    std::normal_distribution<double> turn(0, 0.25);
    std::uniform_int_distribution<int> chainLength(recipe.minChain, recipe.maxChain);
    int cells = 0;
    for (int k = 0; k < recipe.chains; ++k) {
        const int wanted = chainLength(random);
        for (int attempt = 0; attempt < 200; ++attempt) {
            const int id = painter.newObject(owner);
            double x = xs(random), y = ys(random), heading = unit(random) * 6.2831853;
            const std::vector<size_t> first = painter.shape(x, y);
            if (first.empty() || !painter.free(first, recipe.gap, id))
                continue;
            painter.draw(first, id);
            int drawn = 1;
            for (int tries = 0; drawn < wanted && tries < 100; ++tries) {
                const double a = heading + turn(random), d = painter.neighbourDistance(unit);
                const double nx = x + std::cos(a) * d, ny = y + std::sin(a) * d;
                const std::vector<size_t> cell = painter.shape(nx, ny);
                if (cell.empty() || !painter.free(cell, 0, -1) || !painter.free(cell, recipe.gap, id) ||
                    !painter.touches(cell, id))
                    continue;
                painter.draw(cell, id);
                x = nx, y = ny, heading = a;
                ++drawn;
            }
            cells += drawn;
            break;
        }
    }
    return cells;
}

// A monolayer: rods end to end in rows side by side across the whole field, in one direction as
// in a confluent layer, each place taken with the recipe's share so that some holes and a few cells
// alone remain.
int drawMonolayer(Painter &painter, int &owner)
{
    const BiofilmRecipe &recipe = painter.recipe;
    if (recipe.monolayer <= 0)
        return 0;
    std::mt19937 &random = painter.random;
    std::uniform_real_distribution<double> unit(0, 1);
    const double a = unit(random) * 3.14159265358979, ux = std::cos(a), uy = std::sin(a);
    // Rows across a square around the field that covers it in every direction.
    const double midX = recipe.width / 2.0, midY = recipe.height / 2.0, reach = std::hypot(midX, midY);
    const double spacing = 7.3; // a little over the widest rods side by side
    int cells = 0;
    for (double across = -reach; across < reach; across += spacing) {
        for (double along = -reach + unit(random) * 10; along < reach;) {
            const double radius = 3.0 + 0.6 * unit(random);
            const double length = recipe.dividing ? 12 * (1 + unit(random)) : 2 * (3.5 + 3.0 * unit(random) + radius);
            const double middle = along + length / 2, shift = (unit(random) - 0.5) * 0.6;
            along += length + unit(random) * 1.5;
            if (unit(random) >= recipe.monolayer)
                continue;
            const double x = midX + ux * middle - uy * (across + shift), y = midY + uy * middle + ux * (across + shift);
            const double half = length / 2 - radius;
            const std::vector<size_t> cell = cellPixels(x - ux * half, y - uy * half, x + ux * half, y + uy * half,
                                                        radius, recipe.width, recipe.height);
            if (cell.empty() || !painter.free(cell, 0, -1))
                continue;
            painter.draw(cell, painter.newObject(owner));
            ++cells;
        }
    }
    return cells;
}

// The bright specks that are no cells: their pixels, clear of the cells.
std::vector<std::vector<size_t>> placeDebris(Painter &painter)
{
    const BiofilmRecipe &recipe = painter.recipe;
    std::uniform_real_distribution<double> xs(10, recipe.width - 10.0), ys(10, recipe.height - 10.0);
    std::uniform_int_distribution<int> speck(1, 2);
    std::vector<std::vector<size_t>> specks;
    for (int k = 0; k < recipe.debris; ++k) {
        const double x = xs(painter.random), y = ys(painter.random);
        std::vector<size_t> pixels =
            cellPixels(x, y, x, y, 0.9 + speck(painter.random) * 0.5, recipe.width, recipe.height);
        if (painter.free(pixels, 2, -1))
            specks.push_back(std::move(pixels));
    }
    return specks;
}

// The picture as it always was: uneven background, a brightness drawn for every cell pixel, noise,
// debris and bright noise pixels painted over it.
void paintOrdinary(const BiofilmRecipe &recipe, Painter &painter, RgbRaster &rgb)
{
    std::mt19937 &random = painter.random;
    rgb.resize(recipe.width, recipe.height);
    std::normal_distribution<double> noise(0, 4);
    std::uniform_int_distribution<int> bright(130, 220);
    for (uint32_t r = 0; r < recipe.height; ++r) {
        uint8_t *px = rgb.row(r);
        for (uint32_t c = 0; c < recipe.width; ++c) {
            const double base = 20 + 60.0 * (double(r) + double(c)) / double(recipe.width + recipe.height);
            const double red = base + 8 + noise(random), green = base + noise(random);
            const bool cell = painter.occupied[size_t(r) * recipe.width + c] != 0;
            px[3 * c + 2] = uint8_t(std::clamp(cell ? red + bright(random) * 0.7 : red, 0.0, 255.0));
            px[3 * c + 1] = uint8_t(std::clamp(green, 0.0, 255.0));
            px[3 * c + 0] = uint8_t(std::clamp(base * 0.5 + noise(random), 0.0, 255.0));
        }
    }
    for (const std::vector<size_t> &pixels : placeDebris(painter))
        for (const size_t p : pixels)
            rgb.pixels[3 * p + 2] = 200;
    std::uniform_int_distribution<size_t> anywhere(0, size_t(recipe.width) * recipe.height - 1);
    for (int k = 0; k < recipe.noisePixels; ++k) {
        const size_t p = anywhere(random);
        if (painter.occupied[p] == 0)
            rgb.pixels[3 * p + 2] = uint8_t(std::min(255, rgb.pixels[3 * p + 2] + 60));
    }
}

// Whether the recipe asks for one brightness per cell and the optics and camera of BiofilmLight.h.
bool photographed(const BiofilmRecipe &recipe)
{
    return recipe.maxLevel > 0 || recipe.blur > 0 || recipe.cornerLight != 1 || recipe.bleed > 0 || recipe.shotNoise ||
           recipe.greenShare > 0 || recipe.backgroundLow != 20 || recipe.backgroundHigh != 80 || recipe.redLift != 8;
}

// The light of every cell at its own level, and of the debris, before the optics and the camera.
Light cellLight(const BiofilmRecipe &recipe, Painter &painter)
{
    Light light;
    light.red.assign(painter.occupied.size(), 0.0f);
    light.green.assign(painter.occupied.size(), 0.0f);
    // The ordinary cells' mean brightness when no levels are given.
    const double low = recipe.maxLevel > 0 ? recipe.minLevel : 91, high = recipe.maxLevel > 0 ? recipe.maxLevel : 154;
    std::uniform_real_distribution<double> level(low, high);
    std::vector<float> levels(painter.cellGreen.size());
    for (float &l : levels)
        l = float(level(painter.random));
    for (size_t p = 0; p < painter.cellAt.size(); ++p)
        if (const int cell = painter.cellAt[p]; cell != 0)
            (painter.cellGreen[size_t(cell - 1)] ? light.green : light.red)[p] = levels[size_t(cell - 1)];
    for (const std::vector<size_t> &pixels : placeDebris(painter))
        for (const size_t p : pixels)
            light.red[p] = 150;
    return light;
}

SpeciesTruth truthOf(const Painter &painter, bool green)
{
    SpeciesTruth truth;
    size_t pixels = 0;
    for (size_t k = 0; k < painter.cellGreen.size(); ++k)
        if (painter.cellGreen[k] == green)
            truth.cells += painter.cellWeight[k];
    for (const int cell : painter.cellAt)
        pixels += cell != 0 && painter.cellGreen[size_t(cell - 1)] == green;
    truth.meanCellArea = truth.cells > 0 ? double(pixels) / truth.cells : 0;
    return truth;
}

} // namespace

Biofilm makeBiofilm(const BiofilmRecipe &recipe)
{
    Painter painter(recipe);
    std::mt19937 &random = painter.random;
    std::uniform_real_distribution<double> xs(10, recipe.width - 10.0), ys(10, recipe.height - 10.0), unit(0, 1);
    Biofilm out;
    int owner = 0;

    // Filaments first, as they need the most room.
    out.cells += drawFilaments(painter, owner);
    // Clumps while there is room: each new cell touches one drawn before it.
    std::uniform_int_distribution<int> clumpSize(recipe.minClump, recipe.maxClump);
    for (int k = 0; k < recipe.clumps; ++k) {
        const int wanted = clumpSize(random);
        for (int attempt = 0; attempt < 200; ++attempt) {
            const int id = painter.newObject(owner);
            std::vector<std::pair<double, double>> centres;
            const double x = xs(random), y = ys(random);
            std::vector<size_t> first = painter.shape(x, y);
            if (first.empty() || !painter.free(first, recipe.gap, id))
                continue;
            painter.draw(first, id);
            centres.push_back({x, y});
            for (int tries = 0; int(centres.size()) < wanted && tries < 400; ++tries) {
                const auto [cx, cy] = centres[size_t(unit(random) * double(centres.size())) % centres.size()];
                const double a = unit(random) * 6.2831853, d = painter.neighbourDistance(unit);
                const double nx = cx + std::cos(a) * d, ny = cy + std::sin(a) * d;
                std::vector<size_t> cell = painter.shape(nx, ny);
                // Touching its clump but overlapping nothing, and clear of other objects.
                if (cell.empty() || !painter.free(cell, 0, -1) || !painter.free(cell, recipe.gap, id) ||
                    !painter.touches(cell, id))
                    continue;
                painter.draw(cell, id);
                centres.push_back({nx, ny});
            }
            out.cells += int(centres.size());
            out.cellsInClumps += int(centres.size());
            break;
        }
    }
    const int chained = drawChains(painter, owner);
    out.cells += chained;
    out.cellsInClumps += chained;
    out.cells += drawMonolayer(painter, owner);
    for (int k = 0; k < recipe.singles; ++k) {
        for (int attempt = 0; attempt < 200; ++attempt) {
            const int id = painter.newObject(owner);
            // The draws in a fixed order (arguments are evaluated in an order each compiler chooses):
            // y first, as the pictures of known truth were first drawn.
            const double y = ys(random);
            const double x = xs(random);
            std::vector<size_t> cell = painter.shape(x, y);
            if (cell.empty() || !painter.free(cell, recipe.gap, id))
                continue;
            painter.draw(cell, id);
            ++out.cells;
            break;
        }
    }
    out.meanCellArea = out.cells > 0 ? painter.area / out.cells : 0;

    out.species.assign(painter.cellAt.size(), 0);
    out.cellAt.assign(painter.cellAt.size(), 0);
    for (size_t p = 0; p < painter.cellAt.size(); ++p)
        if (const int cell = painter.cellAt[p]; cell != 0) {
            out.species[p] = painter.cellGreen[size_t(cell - 1)] ? 2 : 1;
            out.cellAt[p] = uint32_t(cell);
        }
    if (photographed(recipe))
        photograph(recipe, cellLight(recipe, painter), random, out);
    else
        paintOrdinary(recipe, painter, out.rgb);
    out.red = truthOf(painter, false);
    out.green = truthOf(painter, true);
    out.red.complete = out.red.cells > 0 && detectsCompletely(out, Channel::Red, 30);
    out.green.complete = out.green.cells > 0 && detectsCompletely(out, Channel::Green, 30);
    return out;
}

} // namespace tess::test
