#pragma once

#include "analysis/AnalysisState.h"
#include "analysis/CellSizeModel.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace tess {

// The single-cell range an image's own objects suggest, in slider positions and the sizes they
// stand for. peakSize is the single cells' median size; the range is meant as the sliders' bounds,
// so cells strictly between minSize and maxSize are accepted.
struct SuggestedCellRange {
    int minPosition = 0;
    int maxPosition = 0;
    uint32_t minSize = 0;
    uint32_t maxSize = 0;
    uint32_t peakSize = 0;
    uint32_t cells = 0;      // objects strictly inside the range
    double meanCellSize = 0; // their mean size
};

// The outcome of the search: the fitted size model and the range it gives, or why there is none.
struct CellRangeSuggestion {
    std::optional<CellSizeModel> model;
    std::optional<SuggestedCellRange> range;
    QString failure; // set when there is no range
};

// The smallest object the rule ever takes as a single cell, and the fewest cells it needs to see.
inline constexpr uint32_t SmallestSingleCell = SmallestModelledSize;
inline constexpr uint32_t FewestSingleCells = FewestModelledObjects;

// The range from a fit of the object sizes (entries of 0 are no objects) to single cells and clumps
// (CellSizeModel): from 3 single-cell spreads below the cells' median size up to the size where the
// model's mean of the objects inside the range, the single cells' tails left out and the smallest
// clumps let in, equals the mean size of a single cell. The effective count of the range then divides
// by the single-cell mean, whatever the overlap of cells and pairs.
CellRangeSuggestion suggestCellRange(const CellSizeFit &fit, const std::vector<uint32_t> &labelSizes);
// The same, fitting the model first.
CellRangeSuggestion suggestCellRange(const std::vector<uint32_t> &labelSizes);

// What a size range in use does to the mean cell size when it accepts clumps: the objects at or above
// the suggested range's upper bound it accepts, and the mean with and without them.
struct AcceptedClumps {
    uint32_t objects = 0;
    uint32_t smallestSize = 0; // the suggested upper bound: the size from which an object is taken as a clump
    double meanInUse = 0;      // mean cell size of the range in use
    double meanSuggested = 0;  // mean cell size of the suggested range
};

// How far the mean cell size of the range in use may lie above the suggested range's before the
// clumps it accepts are warned of: within it, so is the effective count.
inline constexpr double ClumpWarningShare = 0.05;

// The clumps the range MinCellSize..MaxCellSize accepts, when they raise its mean cell size by more
// than ClumpWarningShare over the suggested range's; none otherwise (also when there is no suggestion).
std::optional<AcceptedClumps> acceptedClumps(const AnalysisState &state, const CellRangeSuggestion &suggestion);

// When the model takes more objects for specks than for single cells, the threshold may cut cells apart
// (dim cells fall into fragments that then pass for small cells): the warning saying so; empty otherwise.
QString fragmentsWarning(const CellSizeModel &model);

// The warning for accepted clumps, naming the range in use and the suggested one.
QString acceptedClumpsWarning(const AnalysisState &state, const AcceptedClumps &clumps,
                              const SuggestedCellRange &range);

} // namespace tess
