#include "SyntheticBiofilm.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace tess::test {
namespace {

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
    Painter(const BiofilmRecipe &recipe)
        : recipe(recipe), random(recipe.seed), occupied(size_t(recipe.width) * recipe.height, 0)
    {
    }

    // A cell shape at (x, y) with a random orientation and size.
    std::vector<size_t> shape(double x, double y)
    {
        std::uniform_real_distribution<double> angle(0, 3.14159265358979), unit(0, 1);
        if (!recipe.rods)
            return cellPixels(x, y, x, y, 3.6 + 0.8 * unit(random), recipe.width, recipe.height);
        const double half = 3.5 + 3.0 * unit(random), a = angle(random);
        const double ux = std::cos(a) * half, uy = std::sin(a) * half;
        return cellPixels(x - ux, y - uy, x + ux, y + uy, 3.0 + 0.6 * unit(random), recipe.width, recipe.height);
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

    void draw(const std::vector<size_t> &pixels, int owner)
    {
        for (const size_t p : pixels)
            occupied[p] = owner;
        area += double(pixels.size());
    }

    const BiofilmRecipe &recipe;
    std::mt19937 random;
    std::vector<int> occupied; // 0 background, 1.. the object (single or clump) a pixel belongs to
    double area = 0;
};

} // namespace

Biofilm makeBiofilm(const BiofilmRecipe &recipe)
{
    Painter painter(recipe);
    std::mt19937 &random = painter.random;
    std::uniform_real_distribution<double> xs(10, recipe.width - 10.0), ys(10, recipe.height - 10.0), unit(0, 1);
    Biofilm out;
    int owner = 0;

    // Clumps first, while there is room: each new cell touches one drawn before it.
    std::uniform_int_distribution<int> clumpSize(recipe.minClump, recipe.maxClump);
    for (int k = 0; k < recipe.clumps; ++k) {
        const int wanted = clumpSize(random);
        for (int attempt = 0; attempt < 200; ++attempt) {
            const int id = ++owner;
            std::vector<std::pair<double, double>> centres;
            const double x = xs(random), y = ys(random);
            std::vector<size_t> first = painter.shape(x, y);
            if (first.empty() || !painter.free(first, 3, id))
                continue;
            painter.draw(first, id);
            centres.push_back({x, y});
            for (int tries = 0; int(centres.size()) < wanted && tries < 400; ++tries) {
                const auto [cx, cy] = centres[size_t(unit(random) * double(centres.size())) % centres.size()];
                const double a = unit(random) * 6.2831853, d = recipe.rods ? 7.5 + 4 * unit(random) : 7.6;
                const double nx = cx + std::cos(a) * d, ny = cy + std::sin(a) * d;
                std::vector<size_t> cell = painter.shape(nx, ny);
                // Touching its clump but overlapping nothing, and clear of other objects.
                if (cell.empty() || !painter.free(cell, 0, -1) || !painter.free(cell, 3, id))
                    continue;
                bool touches = false;
                for (const size_t p : cell) {
                    const size_t r = p / recipe.width, c = p % recipe.width;
                    const size_t n[4] = {p - 1, p + 1, p - recipe.width, p + recipe.width};
                    for (int i = 0; i < 4 && !touches; ++i)
                        touches = (i > 1 || (i == 0 ? c > 0 : c + 1 < recipe.width)) &&
                                  (i < 2 || (i == 2 ? r > 0 : r + 1 < recipe.height)) && painter.occupied[n[i]] == id;
                    if (touches)
                        break;
                }
                if (!touches)
                    continue;
                painter.draw(cell, id);
                centres.push_back({nx, ny});
            }
            out.cells += int(centres.size());
            out.cellsInClumps += int(centres.size());
            break;
        }
    }
    for (int k = 0; k < recipe.singles; ++k) {
        for (int attempt = 0; attempt < 200; ++attempt) {
            const int id = ++owner;
            std::vector<size_t> cell = painter.shape(xs(random), ys(random));
            if (cell.empty() || !painter.free(cell, 3, id))
                continue;
            painter.draw(cell, id);
            ++out.cells;
            break;
        }
    }
    out.meanCellArea = out.cells > 0 ? painter.area / out.cells : 0;

    // Uneven background: red and green rise together towards one corner, with noise.
    RgbRaster &rgb = out.rgb;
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
    // Debris: small specks that are no cells; noise: single bright pixels.
    std::uniform_int_distribution<int> speck(1, 2);
    for (int k = 0; k < recipe.debris; ++k) {
        const double x = xs(random), y = ys(random);
        const std::vector<size_t> pixels =
            cellPixels(x, y, x, y, 0.9 + speck(random) * 0.5, recipe.width, recipe.height);
        if (!painter.free(pixels, 2, -1))
            continue;
        for (const size_t p : pixels)
            rgb.pixels[3 * p + 2] = 200;
    }
    std::uniform_int_distribution<size_t> anywhere(0, size_t(recipe.width) * recipe.height - 1);
    for (int k = 0; k < recipe.noisePixels; ++k) {
        const size_t p = anywhere(random);
        if (painter.occupied[p] == 0)
            rgb.pixels[3 * p + 2] = uint8_t(std::min(255, rgb.pixels[3 * p + 2] + 60));
    }
    return out;
}

} // namespace tess::test
