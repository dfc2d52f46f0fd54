#pragma once

#include "structure/StructureParameters.h"

#include <QImage>

namespace tess {

// The thickness map as a picture, one pixel per column: black where nothing is detected, otherwise a
// colour for the thickness as a share of the stack's height (the slices times the z step): blue at
// one slice's share and nothing, through cyan (1/4), green (1/2) and yellow (3/4), to red at the full
// height. A scale bar of the same colours, 0 at its foot and the stack's height at its head, stands
// at the right, beyond a grey gap. Maps of stacks of one height share one scale.
QImage thicknessMapPicture(const StructureParameters &p);

// The colour of a share of the stack's height, 0 to 1, as the map shows it (0xRRGGBB).
uint32_t thicknessColour(double share);

} // namespace tess
