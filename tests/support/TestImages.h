#pragma once

#include "analysis/AnalysisState.h"
#include "analysis/Rasters.h"

#include <QImage>
#include <QString>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace tess::test {

// A raster from rows of digits or labels separated by blanks: {"1 0 2", "1 1 1"}.
LabelRaster labels(const std::vector<std::string> &rows);

// An image whose pixels marked 1 in the rows are bright red (200, 0, 0) and the others black,
// so that every detection mode detects exactly the marked pixels on the red channel at T = 30.
RgbRaster redPattern(const std::vector<std::string> &rows);

// A random image of red blobs on a noisy dark background; density steers how much is detected.
RgbRaster randomCells(uint32_t width, uint32_t height, double density, std::mt19937 &random);

// A QImage of the raster's pixels.
QImage toImage(const RgbRaster &rgb);

// State and rasters prepared as loading an image of this size would leave them.
void prepare(AnalysisState &state, LabelRaster &labels, uint32_t width, uint32_t height);

// The number of pixels that carry each label, counted from the raster.
std::vector<uint32_t> countLabels(const LabelRaster &labels, size_t labelSlots);

} // namespace tess::test
