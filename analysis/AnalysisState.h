#pragma once

#include <QString>

#include <cstdint>
#include <vector>

namespace tess {

// Channel by the item index of "Now count ...": 0 red, 1 green, 2 blue.
enum class Channel { Red = 0, Green = 1, Blue = 2 };

// The state of one channel inside AnalysisState, by reference.
struct ChannelRefs {
    double &PixelTotal;
    std::vector<uint32_t> &CellSizes;
    uint32_t &CellCount;
    double &MeanCellSize;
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
    }
};

} // namespace tess
