#pragma once

#include "analysis/SuggestThreshold.h"
#include "analysis/ThresholdSplits.h"

#include <optional>
#include <vector>

namespace tess {

// The largest share of the objects at a threshold that may be pieces of one object a background SD
// lower: on pictures whose cells stand clear of the background, none or a few in a hundred are.
constexpr double MostPiecesShare = 0.05;
// Pieces that join into objects of this many times the median size of the objects that stay whole
// are whole neighbours.
constexpr double MostJoinedSize = 1.5;
// The pixels looked at: bands of rows of about this many pixels in all (the whole of a smaller picture).
constexpr uint64_t SteadinessSamplePixels = uint64_t(1) << 21;

// Whether the objects at a threshold are whole: the share of them that are pieces of one object at
// a threshold one background SD (at least a step of the values) lower, and when too many are, a
// threshold at which few are, if one lies in the reach given: the nearest below or the nearest above
// it, whichever detects more objects.
struct ThresholdCuts {
    ThresholdSplits splits;
    std::optional<int> steady;
    bool cut() const { return splits.share() > MostPiecesShare; }
    // Too many pieces, and what they join into is of the size of the objects that stay whole: cells
    // cut apart, not neighbours joined by a lower threshold (a blurred picture's). With no object
    // whole to compare with, it cannot be told, and is not said.
    bool cellsCutApart() const { return cut() && splits.joinedSize < MostJoinedSize * splits.wholeSize; }
};

// The cuts at the threshold, over the background of the picture's detection values. A threshold
// whose objects are cut apart is searched for a steady one from the background's peak + SpreadSds
// SDs up to threshold + upTo (in steps of the values).
ThresholdCuts thresholdCuts(const RgbRaster &rgb, DetectionMode mode, Channel channel, int threshold,
                            const ThresholdSuggestion &background, int upTo);

// The cuts in one line, for a threshold whose objects are cut apart: what was seen and the steady
// threshold, if there is one.
QString thresholdCutNote(const ThresholdCuts &cuts);

// The histogram of the detection values of the sampled bands, for a picture that no whole histogram
// was made of: enough to see the background.
DetectionHistogram sampledHistogram(const RgbRaster &rgb, DetectionMode mode, Channel channel);

// The rows of a picture that the checks of steadiness look at (sampleBands), copied out of it with
// their bands: a check of the copy gives what the check of the picture gives, also once the picture
// is detected in place.
struct SampledRows {
    RgbRaster rows;
    std::vector<RowBand> bands;
};
SampledRows sampledRows(const RgbRaster &rgb);

// Moves a suggested threshold whose objects are cut apart (dim cells, a threshold inside their
// light) or joined (cells a pixel apart, a threshold just above the background) to the nearest one
// whose objects stay as they are, and says so in the suggestion's note. Leaves it, with a note, when
// there is none.
void steadySuggestion(const RgbRaster &rgb, DetectionMode mode, Channel channel, ThresholdSuggestion &suggestion);
void steadySuggestion(const SampledRows &sample, DetectionMode mode, Channel channel, ThresholdSuggestion &suggestion);

} // namespace tess
