#pragma once

#include "analysis/Rasters.h"

#include <cstdint>

namespace tess::test {

// What a generated biofilm picture is made of. Cells are bright in red over green, so the red
// channel in the difference mode at threshold 30 finds them; the background is uneven and noisy.
struct BiofilmRecipe {
    uint32_t width = 768;
    uint32_t height = 768;
    bool rods = true;  // rods (capsules of about 7 x 15 pixels) or cocci (discs of about 8 pixels across)
    int singles = 300; // cells standing alone
    int clumps = 30;   // clumps of minClump to maxClump touching cells
    int minClump = 2;
    int maxClump = 30;
    int debris = 40;       // small bright specks of 3 to 12 pixels that are no cells
    int noisePixels = 300; // isolated bright pixels
    unsigned seed = 1;
};

// A generated picture and what it truly holds.
struct Biofilm {
    RgbRaster rgb;
    int cells = 0; // every cell drawn, alone or in a clump
    int cellsInClumps = 0;
    double meanCellArea = 0; // pixels per cell drawn
};

Biofilm makeBiofilm(const BiofilmRecipe &recipe);

} // namespace tess::test
