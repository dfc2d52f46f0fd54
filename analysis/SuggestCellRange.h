#pragma once

#include "analysis/AnalysisState.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace tess {

// The single-cell range an image's own objects suggest, in slider positions and the sizes they
// stand for. peakSize is where the single cells are densest; the range is meant as the sliders'
// bounds, so cells strictly between minSize and maxSize are accepted.
struct SuggestedCellRange {
    int minPosition = 0;
    int maxPosition = 0;
    uint32_t minSize = 0;
    uint32_t maxSize = 0;
    uint32_t peakSize = 0;
    uint32_t cells = 0;      // objects strictly inside the range
    double meanCellSize = 0; // their mean size
};

// The outcome of the search: a range, or why there is none.
struct CellRangeSuggestion {
    std::optional<SuggestedCellRange> range;
    QString failure; // set when there is no range
};

// The smallest object the rule ever takes as a single cell, and the fewest cells it needs to see.
inline constexpr uint32_t SmallestSingleCell = 4;
inline constexpr uint32_t FewestSingleCells = 10;

// Finds the single-cell population among the object sizes (entries of 0 are no objects): the peak
// of the pixel-weighted size distribution on the log scale, moved down to half its size while the
// objects at half the size are as common as those at the peak (a peak of pairs), and bounds from the
// width of the peak's lower flank, the upper bound kept below twice the peak (a pair of cells).
CellRangeSuggestion suggestCellRange(const std::vector<uint32_t> &labelSizes);

// What a size range in use does to the mean cell size when it accepts clumps: the objects of at least
// twice the single-cell peak it accepts, and the mean with and without them.
struct AcceptedClumps {
    uint32_t objects = 0;
    uint32_t smallestSize = 0; // twice the peak: the size from which an object is taken as a clump
    double meanInUse = 0;      // mean cell size of the range in use
    double meanSuggested = 0;  // mean cell size of the suggested range
};

// The clumps the range MinCellSize..MaxCellSize accepts, when they raise its mean cell size by more
// than 5 % over the suggested range's; none otherwise (also when there is no suggestion).
std::optional<AcceptedClumps> acceptedClumps(const AnalysisState &state, const CellRangeSuggestion &suggestion);

// The warning for accepted clumps, naming the range in use and the suggested one.
QString acceptedClumpsWarning(const AnalysisState &state, const AcceptedClumps &clumps,
                              const SuggestedCellRange &range);

} // namespace tess
