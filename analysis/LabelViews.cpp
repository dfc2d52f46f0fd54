#include "LabelViews.h"

#include "ComputeChannelStatistics.h"
#include "RasterImages.h"

#include <utility>

namespace tess {

void LabelViews::analysed(LabelRaster labels, const AnalysisState &state)
{
    keptLabels = std::move(labels);
    shownLabels = LabelRaster{};
    pending = Range{state.MinCellSize, state.MaxCellSize, state.LabelSizes};
    isCurrent = true;
}

void LabelViews::keptOnly(LabelRaster labels)
{
    // The shown raster of the earlier image is made from its own kept raster before that goes.
    shown();
    keptLabels = std::move(labels);
    isCurrent = false;
}

LabelRaster &LabelViews::shown()
{
    if (pending) {
        shownLabels = keptLabels;
        filterLabelsBySize(shownLabels, pending->labelSizes, pending->low, pending->high);
        pending.reset();
    }
    return shownLabels;
}

LabelRaster &LabelViews::shownToRemake()
{
    pending.reset();
    isCurrent = true;
    return shownLabels;
}

QImage LabelViews::shownPicture(const std::vector<uint32_t> &labelSizes, uint32_t largestSide) const
{
    if (pending)
        return labelImageOfRange(keptLabels, pending->labelSizes, pending->low, pending->high, largestSide);
    const bool dimmed = isCurrent && keptLabels.width == shownLabels.width && keptLabels.height == shownLabels.height &&
                        !shownLabels.empty();
    return dimmed ? labelImageWithDimmed(shownLabels, keptLabels, labelSizes, largestSide)
                  : labelImage(shownLabels, largestSide);
}

} // namespace tess
