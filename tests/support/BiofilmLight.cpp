#include "BiofilmLight.h"

#include "intake/SampleScale.h"

#include <algorithm>
#include <cmath>

namespace tess::test {
namespace {

// A 12-bit camera at 64 units a photon: a photon is 64 * 255 / 4095, about 4 steps of the 8-bit
// picture the program makes of the samples.
constexpr uint32_t SampleMaximum = (1u << Biofilm::SignificantBits) - 1;
constexpr uint32_t UnitsPerPhoton = 64;
constexpr double StepsPerPhoton = double(UnitsPerPhoton) * 255.0 / SampleMaximum;

// A Gaussian point spread, along the rows and then along the columns, the edges repeated outward.
void blur(std::vector<float> &plane, uint32_t width, uint32_t height, double sigma)
{
    const int reach = int(std::ceil(3 * sigma));
    std::vector<double> kernel(size_t(2 * reach + 1));
    double *const centre = kernel.data() + reach; // centre[k] for k in [-reach, reach]
    double sum = 0;
    for (int k = -reach; k <= reach; ++k)
        sum += centre[k] = std::exp(-0.5 * k * k / (sigma * sigma));
    for (double &k : kernel)
        k /= sum;
    std::vector<float> out(plane.size());
    const auto pass = [&](uint32_t lines, uint32_t length, size_t along, size_t across) {
        for (uint32_t l = 0; l < lines; ++l)
            for (uint32_t i = 0; i < length; ++i) {
                double v = 0;
                for (int k = -reach; k <= reach; ++k) {
                    const int j = std::clamp(int(i) + k, 0, int(length) - 1);
                    v += centre[k] * plane[l * across + size_t(j) * along];
                }
                out[l * across + i * along] = float(v);
            }
        plane.swap(out);
    };
    pass(height, width, 1, width);
    pass(width, height, width, 1);
}

uint8_t byte(double value)
{
    return uint8_t(std::lround(std::clamp(value, 0.0, 255.0)));
}

} // namespace

void photograph(const BiofilmRecipe &recipe, Light light, std::mt19937 &random, Biofilm &film)
{
    const uint32_t width = recipe.width, height = recipe.height;
    if (recipe.blur > 0) {
        blur(light.red, width, height, recipe.blur);
        blur(light.green, width, height, recipe.blur);
    }
    film.rgb.resize(width, height);
    if (recipe.shotNoise)
        film.samples.assign(size_t(width) * height * 3, 0);
    std::normal_distribution<double> noise(0, 4);
    const auto photons = [&](double level) {
        const int n = std::poisson_distribution<int>(std::max(level, 0.0) / StepsPerPhoton)(random);
        return uint16_t(std::min<uint32_t>(uint32_t(n) * UnitsPerPhoton, SampleMaximum));
    };
    // Vignetting falls with the square of the distance from the middle to cornerLight at the corners.
    const double midX = width / 2.0, midY = height / 2.0, far = midX * midX + midY * midY;
    for (uint32_t r = 0; r < height; ++r) {
        uint8_t *px = film.rgb.row(r);
        for (uint32_t c = 0; c < width; ++c) {
            const size_t p = size_t(r) * width + c;
            const double dx = c + 0.5 - midX, dy = r + 0.5 - midY;
            const double lit = 1 - (1 - recipe.cornerLight) * (dx * dx + dy * dy) / far;
            const double base = recipe.backgroundLow + (recipe.backgroundHigh - recipe.backgroundLow) *
                                                           (double(r) + double(c)) / double(width + height);
            const double red = lit * (base + recipe.redLift + light.red[p] + recipe.bleed * light.green[p]);
            const double green = lit * (base + light.green[p] + recipe.bleed * light.red[p]);
            const double blue = lit * base * 0.5;
            if (recipe.shotNoise) {
                uint16_t *s = &film.samples[3 * p];
                s[0] = photons(red), s[1] = photons(green), s[2] = photons(blue);
                px[3 * c + 2] = SampleScale::scaled(s[0], SampleMaximum);
                px[3 * c + 1] = SampleScale::scaled(s[1], SampleMaximum);
                px[3 * c + 0] = SampleScale::scaled(s[2], SampleMaximum);
            } else {
                px[3 * c + 2] = byte(red + noise(random));
                px[3 * c + 1] = byte(green + noise(random));
                px[3 * c + 0] = byte(blue + noise(random));
            }
        }
    }
    // Bright noise pixels (hot pixels of the camera) in the red channel, off the cells and their
    // edges: one there would join two cells a pixel apart, which no optics does.
    std::uniform_int_distribution<size_t> anywhere(0, size_t(width) * height - 1);
    const auto nearCell = [&](size_t p) {
        const size_t r = p / width, c = p % width;
        return film.species[p] != 0 || (c > 0 && film.species[p - 1] != 0) ||
               (c + 1 < width && film.species[p + 1] != 0) || (r > 0 && film.species[p - width] != 0) ||
               (r + 1 < height && film.species[p + width] != 0);
    };
    for (int k = 0; k < recipe.noisePixels; ++k) {
        const size_t p = anywhere(random);
        if (nearCell(p))
            continue;
        if (recipe.shotNoise) {
            uint16_t &s = film.samples[3 * p];
            s = uint16_t(std::min<uint32_t>(s + 15 * UnitsPerPhoton, SampleMaximum));
            film.rgb.pixels[3 * p + 2] = SampleScale::scaled(s, SampleMaximum);
        } else {
            film.rgb.pixels[3 * p + 2] = uint8_t(std::min(255, film.rgb.pixels[3 * p + 2] + 60));
        }
    }
}

} // namespace tess::test
