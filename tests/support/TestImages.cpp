#include "TestImages.h"

#include <sstream>

namespace tess::test {

LabelRaster labels(const std::vector<std::string> &rows)
{
    LabelRaster raster;
    std::vector<uint32_t> values;
    uint32_t width = 0;
    for (const std::string &row : rows) {
        std::istringstream in(row);
        uint32_t v = 0;
        uint32_t count = 0;
        while (in >> v) {
            values.push_back(v);
            ++count;
        }
        width = count;
    }
    raster.width = width;
    raster.height = uint32_t(rows.size());
    raster.labels.assign(values.begin(), values.end());
    return raster;
}

RgbRaster redPattern(const std::vector<std::string> &rows)
{
    const LabelRaster marks = labels(rows);
    RgbRaster rgb;
    rgb.resize(marks.width, marks.height);
    for (size_t i = 0; i < marks.labels.size(); ++i)
        if (marks.labels[i] != 0)
            rgb.pixels[3 * i + 2] = 200;
    return rgb;
}

RgbRaster randomCells(uint32_t width, uint32_t height, double density, std::mt19937 &random)
{
    RgbRaster rgb;
    rgb.resize(width, height);
    std::uniform_int_distribution<int> noise(0, 25);
    for (uint8_t &byte : rgb.pixels)
        byte = uint8_t(noise(random));
    const double area = double(width) * height;
    const int blobs = int(area * density / 12.0) + 1;
    std::uniform_real_distribution<double> x(0, width), y(0, height), radius(0.5, 3.5);
    for (int b = 0; b < blobs; ++b) {
        const double cx = x(random), cy = y(random), rr = radius(random);
        for (int r = int(cy - rr); r <= int(cy + rr); ++r)
            for (int c = int(cx - rr); c <= int(cx + rr); ++c) {
                if (r < 0 || c < 0 || r >= int(height) || c >= int(width))
                    continue;
                if ((r - cy) * (r - cy) + (c - cx) * (c - cx) > rr * rr)
                    continue;
                uint8_t *p = rgb.row(uint32_t(r)) + 3 * c;
                p[2] = uint8_t(120 + noise(random) * 4);
                p[1] = uint8_t(noise(random) * 2);
            }
    }
    return rgb;
}

QImage toImage(const RgbRaster &rgb)
{
    QImage image(int(rgb.width), int(rgb.height), QImage::Format_RGB32);
    for (uint32_t r = 0; r < rgb.height; ++r)
        for (uint32_t c = 0; c < rgb.width; ++c) {
            const uint8_t *p = rgb.row(r) + 3 * c;
            image.setPixel(int(c), int(r), qRgb(p[2], p[1], p[0]));
        }
    return image;
}

void prepare(AnalysisState &state, LabelRaster &raster, uint32_t width, uint32_t height)
{
    state.resetImageCounters();
    state.ImageWidth = width;
    state.ImageHeight = height;
    state.LabelSizes.assign(1, 0);
    raster.resize(width, height);
}

std::vector<uint32_t> countLabels(const LabelRaster &raster, size_t labelSlots)
{
    std::vector<uint32_t> counts(labelSlots, 0);
    for (uint32_t label : raster.labels)
        if (label != 0)
            ++counts.at(label);
    return counts;
}

} // namespace tess::test
