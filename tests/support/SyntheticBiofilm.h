#pragma once

#include "analysis/AnalysisState.h"
#include "analysis/Rasters.h"

#include <cstdint>
#include <vector>

namespace tess::test {

// What a generated biofilm picture is made of. Cells are bright in red over green, so the red
// channel in the difference mode at threshold 30 finds them; the background is uneven and noisy.
// The fields after seed make the further kinds of picture of BiofilmKinds.h; at their defaults
// every picture is pixel for pixel what the fields before them always made.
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

    // Shapes: rods of one to two cell lengths (12 to 24 pixels end to end, a growing culture), and
    // cocci of diameters from minDiameter to maxDiameter pixels (0: about 8).
    bool dividing = false;
    double minDiameter = 0;
    double maxDiameter = 0;
    // Arrangements besides clumps and singles, all at least gap pixels from other objects:
    int gap = 3;
    int chains = 0; // lines of minChain to maxChain cells, each touching the one before
    int minChain = 2;
    int maxChain = 10;
    int filaments = 0; // straight rods of 5 to 20 cell lengths, drawn before anything else
    // A monolayer over the whole field: rods side by side in rows, each place taken with this share.
    double monolayer = 0;
    // The share of the objects of a second species, bright in green over red instead.
    double greenShare = 0;

    // How the cells are lit and seen. With any of these set, or a second species, every cell has one
    // brightness of its own over the background, from minLevel to maxLevel (both 0: 91 to 154, the
    // ordinary cells' range), instead of a brightness drawn per pixel.
    double minLevel = 0;
    double maxLevel = 0;
    double blur = 0;            // sigma in pixels of a Gaussian point spread, applied before the noise
    double cornerLight = 1;     // vignetting: the brightness at the corners relative to the middle
    double bleed = 0;           // share of each species' light seen in the other species' channel
    double backgroundLow = 20;  // the background's level at the top-left corner ...
    double backgroundHigh = 80; // ... rising to this at the bottom-right one
    double redLift = 8;         // and red this much over green
    // Photon counts with Poisson noise instead of Gaussian noise: a 12-bit camera at 64 units a
    // photon (about 4 steps of 8 bits), kept as samples for a 16-bit PNG.
    bool shotNoise = false;
};

// What one species truly holds, as the channel that shows it should count it.
struct SpeciesTruth {
    // Cells drawn, alone or touching others. A filament counts as its length in cell lengths, the
    // mean end-to-end length of the single rods (16.6 pixels).
    int cells = 0;
    double meanCellArea = 0; // pixels of all cells over cells
    // Whether the difference mode at threshold 30 detects every pixel of every cell and joins no
    // cell standing alone to another object (by blur or noise): only then does a count's error
    // come from the size model alone.
    bool complete = false;
};

// A generated picture and what it truly holds.
struct Biofilm {
    RgbRaster rgb;           // for shot noise: the picture as the intake scales the samples
    int cells = 0;           // every cell drawn, alone or in a clump
    int cellsInClumps = 0;   // and of them in clumps and chains
    double meanCellArea = 0; // pixels per cell drawn
    SpeciesTruth red, green;
    // With shot noise: red, green and blue samples of 12 bits, to be written as a 16-bit PNG with
    // an sBIT chunk of 12 bits.
    std::vector<uint16_t> samples;
    static constexpr int SignificantBits = 12;
    // Per pixel: 0 background or debris, 1 a cell of the red species, 2 one of the green species;
    // and the cell, numbered from 1.
    std::vector<uint8_t> species;
    std::vector<uint32_t> cellAt;
};

Biofilm makeBiofilm(const BiofilmRecipe &recipe);

// Whether the difference mode at this threshold detects every pixel of the channel's species
// (red or green) and keeps each of its cells standing alone an object of its own.
bool detectsCompletely(const Biofilm &film, Channel channel, int threshold);

} // namespace tess::test
