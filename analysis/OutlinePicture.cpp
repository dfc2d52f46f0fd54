#include "OutlinePicture.h"

#include "ObjectTable.h"

#include <cassert>
#include <cstring>
#include <vector>

namespace tess {

QImage outlinePicture(const RgbRaster &picture, const AnalysisState &state, const LabelRaster &unfiltered)
{
    assert(picture.width == unfiltered.width && picture.height == unfiltered.height);
    QImage image(int(picture.width), int(picture.height), QImage::Format_RGB888);
    // The colour of each label, worked out once, so the pixel loop reads a table.
    const QRgb colours[] = {AcceptedOutline, TooSmallOutline, TooLargeOutline, RemovedOutline};
    std::vector<QRgb> colourOf(state.LabelSizes.size());
    for (size_t label = 1; label < colourOf.size(); ++label)
        colourOf[label] = colours[int(classifyObject(state.LabelSizes[label], state.MinCellSize, state.MaxCellSize))];
    const uint32_t width = picture.width, height = picture.height;
    for (uint32_t r = 0; r < height; ++r) {
        const uint8_t *source = picture.row(r);
        uint8_t *target = image.scanLine(int(r));
        // The raster keeps blue, green, red; the picture red, green, blue.
        for (uint32_t c = 0; c < width; ++c) {
            target[3 * c] = source[3 * c + 2];
            target[3 * c + 1] = source[3 * c + 1];
            target[3 * c + 2] = source[3 * c];
        }
        const uint32_t *lab = unfiltered.row(r);
        const uint32_t *above = r > 0 ? unfiltered.row(r - 1) : nullptr;
        const uint32_t *below = r + 1 < height ? unfiltered.row(r + 1) : nullptr;
        for (uint32_t c = 0; c < width; ++c) {
            const uint32_t label = lab[c];
            if (label == 0 || label >= colourOf.size())
                continue;
            const bool inside = c > 0 && lab[c - 1] == label && c + 1 < width && lab[c + 1] == label && above &&
                                above[c] == label && below && below[c] == label;
            if (inside)
                continue;
            const QRgb colour = colourOf[label];
            target[3 * c] = uint8_t(qRed(colour));
            target[3 * c + 1] = uint8_t(qGreen(colour));
            target[3 * c + 2] = uint8_t(qBlue(colour));
        }
    }
    return image;
}

} // namespace tess
