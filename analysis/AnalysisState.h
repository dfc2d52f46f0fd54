#pragma once

#include "analysis/CellSizeModel.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace tess {

// Channel by the item index of "Now count ...": 0 red, 1 green, 2 blue.
enum class Channel { Red = 0, Green = 1, Blue = 2 };

// The channel of an item index of "Now count ..."; none for no item (-1) or any other index.
inline std::optional<Channel> channelOfItem(int itemIndex)
{
    if (itemIndex < 0 || itemIndex > 2)
        return std::nullopt;
    return Channel(itemIndex);
}

// The state of one channel inside AnalysisState, by reference.
struct ChannelRefs {
    double &PixelTotal;
    std::vector<uint32_t> &CellSizes;
    uint32_t &CellCount;
    double &MeanCellSize;
};

// An object the user removed from the count of the current image: its label, its size before the
// removal and the raster pixels it covered (indices row by row, ascending), so that it can be
// restored and shown again after the raster is rebuilt.
struct RemovedCell {
    uint32_t label = 0;
    uint32_t size = 0;
    std::vector<size_t> pixels;
};

// The analysis state shared by every command of a run: the last image's size, the per-label pixel
// counts, the per-channel counts, totals and means, the accepted size range and the file analysed last.
struct AnalysisState {
    uint32_t ImageHeight = 0;
    uint32_t ImageWidth = 0;

    // LabelSizes[L] is the number of pixels of the label raster that carry L. It holds an entry for
    // every label issued (LabelCount + 1 entries, entry 0 always 0); a label beyond it has size 0.
    std::vector<uint32_t> LabelSizes;
    uint32_t LabelCount = 0;

    // Accepted cell sizes of the last analysis of each channel, in increasing label order.
    std::vector<uint32_t> RedCellSizes, GreenCellSizes, BlueCellSizes;
    uint32_t RedCellCount = 0, GreenCellCount = 0, BlueCellCount = 0;
    double RedPixelTotal = 0.0, GreenPixelTotal = 0.0, BluePixelTotal = 0.0;
    double RedMeanCellSize = 0.0, GreenMeanCellSize = 0.0, BlueMeanCellSize = 0.0;

    // Objects removed from the count by Shift+click: their sizes are 0 in LabelSizes and their
    // pixels are out of the three pixel totals until they are restored or the next image is analysed.
    std::vector<RemovedCell> RemovedCells;
    // Cells left out of the mean cell size by a click since the image was analysed (their pixels count).
    uint32_t ExcludedCellCount = 0;

    // The threshold the last analysis detected at, and the threshold suggested for its picture when it
    // was asked for (for the analysis's mode and channel; none when the picture allows none), with the
    // method's record name and why the plain triangle threshold was not taken (empty when it was).
    int ThresholdUsed = 0;
    std::optional<int> SuggestedThreshold;
    QString SuggestedThresholdSource;
    QString SuggestedThresholdNote;
    // Why the objects at the threshold used are no cells to count, in one line: too many of them are
    // pieces of one object at a lower threshold (SteadyThreshold). Empty when they are whole.
    QString ThresholdCutNote;
    std::optional<int> SteadyThreshold; // and the nearest threshold at which they are whole, if any

    // The object sizes of the last labelling fitted as single cells and clumps (CellSizeModel).
    CellSizeFit SizeFit;

    uint32_t MinCellSize = 0;
    uint32_t MaxCellSize = 0;
    QString CurrentFileName;

    ChannelRefs channel(Channel c)
    {
        switch (c) {
        case Channel::Red:
            return {RedPixelTotal, RedCellSizes, RedCellCount, RedMeanCellSize};
        case Channel::Green:
            return {GreenPixelTotal, GreenCellSizes, GreenCellCount, GreenMeanCellSize};
        case Channel::Blue:
            break;
        }
        return {BluePixelTotal, BlueCellSizes, BlueCellCount, BlueMeanCellSize};
    }

    uint32_t labelSize(uint32_t label) const { return label < LabelSizes.size() ? LabelSizes[label] : 0; }

    // What the analysis commands reset before each image.
    void resetImageCounters()
    {
        RedPixelTotal = GreenPixelTotal = BluePixelTotal = 0.0;
        LabelCount = 0;
        RedCellCount = GreenCellCount = BlueCellCount = 0;
        RemovedCells.clear();
        ExcludedCellCount = 0;
    }

    uint32_t removedCellCount() const { return uint32_t(RemovedCells.size()); }
};

} // namespace tess
