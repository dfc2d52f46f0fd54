#pragma once

#include "SyntheticBiofilm.h"

#include <random>
#include <vector>

namespace tess::test {

// What the cells and the debris of a picture add to the background's light, per pixel, in the red
// and the green channel: the scene before the microscope's optics and camera.
struct Light {
    std::vector<float> red, green;
};

// The picture the recipe's optics and camera make of the light: the point spread, the vignetting,
// the bleed-through between the channels, the uneven background, the noise (Gaussian on 8 bits, or
// photon counts of a 12-bit camera kept in film.samples) and bright noise pixels outside the cells
// (film.species tells where the cells are). Writes film.rgb as the program reads the picture.
void photograph(const BiofilmRecipe &recipe, Light light, std::mt19937 &random, Biofilm &film);

} // namespace tess::test
