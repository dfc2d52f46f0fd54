#pragma once

#include "analysis/AnalysisState.h"
#include "analysis/Progress.h"
#include "analysis/Rasters.h"

namespace tess {

// Joins labels of one object split by the first pass: sweeps over the label raster in which every
// labelled pixel takes the smallest non-zero label of itself and its neighbours, moving its count in
// LabelSizes. passItem is the item of the passes list ("1x" 0, "3x" 1, "5x" 2, "7x" 3, "9x" 4):
// item 1 adds a backward and a forward row sweep, items 2 to 4 add one to three pairs of backward
// and forward column sweeps. Nothing runs when the cell sizes are fixed or the item is below 1.
void PropagateLabels(AnalysisState &state, LabelRaster &labels, int passItem, bool fixedSizes,
                     const Progress &progress = {});

} // namespace tess
