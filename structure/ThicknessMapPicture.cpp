#include "ThicknessMapPicture.h"

#include <QColor>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace tess {
namespace {

// The scale bar's width and the gap before it, in pixels.
constexpr int GapWidth = 4, BarWidth = 12;

} // namespace

uint32_t thicknessColour(double share)
{
    static constexpr std::array<std::array<double, 3>, 5> stops = {
        {{0, 0, 255}, {0, 255, 255}, {0, 255, 0}, {255, 255, 0}, {255, 0, 0}}};
    const double s = std::clamp(share, 0.0, 1.0) * 4;
    const auto k = std::min<size_t>(size_t(s), 3);
    const double f = s - double(k);
    uint32_t colour = 0;
    for (size_t c = 0; c < 3; ++c)
        colour = colour << 8 | uint32_t(std::lround(stops[k][c] + (stops[k + 1][c] - stops[k][c]) * f));
    return colour;
}

QImage thicknessMapPicture(const StructureParameters &p)
{
    const int w = int(p.width), h = int(p.height);
    QImage picture(w + GapWidth + BarWidth, h, QImage::Format_RGB32);
    picture.fill(QColor(128, 128, 128));
    // One colour per thickness in slices, looked up per column.
    std::vector<uint32_t> colours(size_t(p.slices) + 1, 0);
    for (uint32_t t = 1; t <= p.slices; ++t)
        colours[t] = 0xff000000u | thicknessColour(double(t) / p.slices);
    for (int y = 0; y < h; ++y) {
        auto *row = reinterpret_cast<uint32_t *>(picture.scanLine(y));
        const uint16_t *t = p.thicknessMap.data() + size_t(y) * p.width;
        for (int x = 0; x < w; ++x)
            row[x] = t[x] == 0 ? 0xff000000u : colours[t[x]];
        const uint32_t bar = 0xff000000u | thicknessColour(h > 1 ? double(h - 1 - y) / (h - 1) : 1.0);
        std::fill(row + w + GapWidth, row + w + GapWidth + BarWidth, bar);
    }
    return picture;
}

} // namespace tess
