#pragma once

#include "analysis/AnalysisState.h"
#include "analysis/Rasters.h"

#include <QImage>

#include <cstdint>
#include <optional>
#include <vector>

namespace tess {

// The label rasters behind the window's label views. The kept raster holds the labels of the last
// analysed image as detected: a re-applied size range and a Shift+click on an object the range left
// out start from it. The shown raster is the kept one with the range applied; clicks mark it and the
// recount reads it.
//
// An analysis notes only the range and the label sizes it applied, and the shown raster is made from
// the kept one when a command first asks for it. Until then the view's picture is drawn from the kept
// raster, so that an analysis needs neither a second raster of the image's size nor a pass of the
// filter before its value is on show.
class LabelViews {
public:
    // The labels of a newly analysed image, counted with the state's range (MinCellSize, MaxCellSize)
    // and sizes (LabelSizes); the shown raster becomes theirs with that range applied.
    void analysed(LabelRaster labels, const AnalysisState &state);
    // The labels of a newly analysed image that no range was applied to (the fixed-size mode): the
    // shown raster stays that of the earlier image.
    void keptOnly(LabelRaster labels);

    const LabelRaster &kept() const { return keptLabels; }
    // The shown raster, made now if it is still to be made.
    LabelRaster &shown();
    // The shown raster for a command that makes it anew from the kept one (a re-applied range): what
    // it held is of no use, and it is not made first. The shown raster is the kept image's from then on.
    LabelRaster &shownToRemake();
    // Whether the shown raster is of the kept raster's image (not after a fixed-size analysis).
    bool current() const { return isCurrent; }

    // The label view's picture (labelImage, no side larger than largestSide): the shown raster, and,
    // while it is of the kept raster's image, the objects the range left out that still have a size in
    // labelSizes dimmed (labelImageWithDimmed).
    QImage shownPicture(const std::vector<uint32_t> &labelSizes, uint32_t largestSide) const;

private:
    // The range an analysis applied, for the shown raster still to be made.
    struct Range {
        uint32_t low = 0;
        uint32_t high = 0;
        std::vector<uint32_t> labelSizes;
    };

    LabelRaster keptLabels;
    LabelRaster shownLabels;
    std::optional<Range> pending;
    bool isCurrent = false;
};

} // namespace tess
