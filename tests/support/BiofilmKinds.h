#pragma once

#include "SyntheticBiofilm.h"

namespace tess::test {

// The ordinary kinds of biofilm picture a count must get right, each a recipe of its own.
enum class BiofilmKind {
    Mixed,        // rods alone and in clumps of up to 30, as the recipe's defaults make them
    DividingRods, // rods of one to two cell lengths, some in clumps
    VariedCocci,  // cocci of 7.5 to 10 pixels across, each of its own brightness
    CocciChains,  // many chains of 2 to 10 cocci
    Monolayer,    // most of the field covered by touching rods: large objects, few alone
    Sparse,       // 5 to 15 cells in all
    DimCells,     // cells a little above the threshold, some of their pixels below it
    ShotNoise,    // photon counts of a 12-bit camera at a low level, as a 16-bit PNG
    Blurred,      // a Gaussian point spread of sigma 1.3 pixels
    Vignetted,    // brightness falling to 60 % at the corners
    BleedThrough, // a red and a green species, each seen at 20 % in the other's channel
    Filaments,    // a few rods of 5 to 20 cell lengths among ordinary rods
    NoClumps,     // 250 cocci, every one alone
};

inline constexpr BiofilmKind AllBiofilmKinds[] = {
    BiofilmKind::Mixed,     BiofilmKind::DividingRods, BiofilmKind::VariedCocci,  BiofilmKind::CocciChains,
    BiofilmKind::Monolayer, BiofilmKind::Sparse,       BiofilmKind::DimCells,     BiofilmKind::ShotNoise,
    BiofilmKind::Blurred,   BiofilmKind::Vignetted,    BiofilmKind::BleedThrough, BiofilmKind::Filaments,
    BiofilmKind::NoClumps,
};

// A short name for tables and file names, e.g. "cocci-chains".
const char *kindName(BiofilmKind kind);

// The recipe of a picture of the kind, 512 x 512 or 640 x 640 pixels.
BiofilmRecipe kindRecipe(BiofilmKind kind, unsigned seed);

} // namespace tess::test
