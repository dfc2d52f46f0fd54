#include "BiofilmKinds.h"

#include <random>

namespace tess::test {

const char *kindName(BiofilmKind kind)
{
    switch (kind) {
    case BiofilmKind::Mixed:
        return "mixed";
    case BiofilmKind::DividingRods:
        return "dividing-rods";
    case BiofilmKind::VariedCocci:
        return "varied-cocci";
    case BiofilmKind::CocciChains:
        return "cocci-chains";
    case BiofilmKind::Monolayer:
        return "monolayer";
    case BiofilmKind::Sparse:
        return "sparse";
    case BiofilmKind::DimCells:
        return "dim-cells";
    case BiofilmKind::ShotNoise:
        return "shot-noise";
    case BiofilmKind::Blurred:
        return "blurred";
    case BiofilmKind::Vignetted:
        return "vignetted";
    case BiofilmKind::BleedThrough:
        return "bleed-through";
    case BiofilmKind::Filaments:
        return "filaments";
    case BiofilmKind::NoClumps:
        return "no-clumps";
    }
    return "?";
}

BiofilmRecipe kindRecipe(BiofilmKind kind, unsigned seed)
{
    // A picture of 512 x 512 pixels holds about 40 % of the cells of the recipe's default 768 x 768.
    BiofilmRecipe r;
    r.seed = seed;
    r.width = r.height = 512;
    r.singles = 140;
    r.clumps = 14;
    r.maxClump = 12;
    r.debris = 20;
    r.noisePixels = 150;
    switch (kind) {
    case BiofilmKind::Mixed:
        r.width = r.height = 640;
        r.singles = 200;
        r.clumps = 20;
        r.maxClump = 30;
        break;
    case BiofilmKind::DividingRods:
        r.dividing = true;
        break;
    case BiofilmKind::VariedCocci:
        r.rods = false;
        r.minDiameter = 7.5;
        r.maxDiameter = 10;
        // The dimmest cells still at twice the threshold over the background's red lift.
        r.minLevel = 55;
        r.maxLevel = 150;
        r.singles = 220;
        r.clumps = 20;
        r.maxClump = 10;
        break;
    case BiofilmKind::CocciChains:
        r.rods = false;
        r.singles = 60;
        r.clumps = 0;
        r.chains = 70;
        break;
    case BiofilmKind::Monolayer:
        r.dividing = true;
        r.singles = r.clumps = 0;
        r.monolayer = 0.95;
        r.minLevel = 91;
        r.maxLevel = 154;
        // The many gaps of a pixel between cells: with red lifted over green, now and then one
        // background pixel among them would pass threshold 30 and join a cell to its neighbour.
        r.redLift = 0;
        break;
    case BiofilmKind::Sparse: {
        std::mt19937 random(seed);
        const int cells = std::uniform_int_distribution<int>(5, 15)(random);
        r.clumps = cells >= 8 ? 1 : 0;
        r.minClump = r.maxClump = 2;
        r.singles = cells - 2 * r.clumps;
        r.debris = 3;
        r.noisePixels = 20;
        break;
    }
    case BiofilmKind::DimCells:
        // Red over green 8 + 24 to 34 against noise of 5.7 in the difference: threshold 30 misses a
        // few pixels of nearly every cell.
        r.minLevel = 24;
        r.maxLevel = 34;
        break;
    case BiofilmKind::ShotNoise:
        // 2 to 4 photons of background, 35 to 43 more in the cells: at threshold 30 (8 photons of
        // red over green) a background pixel is rarely detected and a cell pixel nearly always.
        r.shotNoise = true;
        r.backgroundLow = 8;
        r.backgroundHigh = 16;
        r.redLift = 0;
        r.minLevel = 140;
        r.maxLevel = 170;
        break;
    case BiofilmKind::Blurred:
        // The spread reaches about 4 pixels; objects keep 5 apart so that it joins none.
        r.blur = 1.3;
        r.gap = 5;
        break;
    case BiofilmKind::Vignetted:
        r.cornerLight = 0.6;
        break;
    case BiofilmKind::BleedThrough:
        r.greenShare = 0.5;
        r.bleed = 0.2;
        r.singles = 220;
        r.clumps = 20;
        break;
    case BiofilmKind::Filaments:
        r.filaments = 5;
        r.singles = 120;
        r.clumps = 10;
        break;
    case BiofilmKind::NoClumps:
        r.rods = false;
        r.singles = 250;
        r.clumps = 0;
        break;
    }
    return r;
}

} // namespace tess::test
