#include "SyntheticBiofilm.h"

#include <vector>

namespace tess::test {
namespace {

// The 4-connected objects of a mask: 0 outside it, 1.. for each object, by a flood from each pixel
// not yet reached (a plain oracle, independent of the program's labelling).
std::vector<uint32_t> objects(const std::vector<bool> &mask, uint32_t width, uint32_t height)
{
    std::vector<uint32_t> label(mask.size(), 0);
    std::vector<size_t> stack;
    uint32_t next = 0;
    for (size_t start = 0; start < mask.size(); ++start) {
        if (!mask[start] || label[start] != 0)
            continue;
        label[start] = ++next;
        stack.push_back(start);
        while (!stack.empty()) {
            const size_t p = stack.back();
            stack.pop_back();
            const size_t r = p / width, c = p % width;
            const size_t neighbours[4] = {c > 0 ? p - 1 : p, c + 1 < width ? p + 1 : p, r > 0 ? p - width : p,
                                          r + 1 < height ? p + width : p};
            for (const size_t n : neighbours)
                if (mask[n] && label[n] == 0) {
                    label[n] = next;
                    stack.push_back(n);
                }
        }
    }
    return label;
}

} // namespace

bool detectsCompletely(const Biofilm &film, Channel channel, int threshold)
{
    const uint8_t species = channel == Channel::Green ? 2 : 1;
    const uint32_t width = film.rgb.width, height = film.rgb.height;
    std::vector<bool> cells(film.species.size()), detected(film.species.size());
    for (size_t p = 0; p < cells.size(); ++p) {
        const int red = film.rgb.pixels[3 * p + 2], green = film.rgb.pixels[3 * p + 1];
        detected[p] = (species == 1 ? red - green : green - red) > threshold;
        cells[p] = film.species[p] == species;
        if (cells[p] && !detected[p])
            return false;
    }
    // A cell standing alone must stay an object of its own: joined to another object it would pass
    // for a pair or a clump. Objects of touching cells joined to each other change no count.
    const std::vector<uint32_t> truth = objects(cells, width, height), found = objects(detected, width, height);
    std::vector<uint32_t> firstCell(truth.size() + 1, 0);
    std::vector<bool> alone(truth.size() + 1, true);
    for (size_t p = 0; p < truth.size(); ++p) {
        if (truth[p] == 0)
            continue;
        uint32_t &first = firstCell[truth[p]];
        if (first == 0)
            first = film.cellAt[p];
        else if (first != film.cellAt[p])
            alone[truth[p]] = false;
    }
    std::vector<uint32_t> holds(found.size() + 1, 0);
    for (size_t p = 0; p < truth.size(); ++p) {
        if (truth[p] == 0)
            continue;
        uint32_t &held = holds[found[p]];
        if (held != 0 && held != truth[p] && (alone[held] || alone[truth[p]]))
            return false;
        held = truth[p];
    }
    return true;
}

} // namespace tess::test
