#pragma once

#include "results/ResultsTables.h"

#include <QString>

#include <array>
#include <cstdint>

namespace tess {

// The channels of the fraction formula, a bit each, by ResultTable: red 1, green 2, blue 4.
using ChannelSet = uint8_t;
constexpr ChannelSet channelBit(ResultTable channel)
{
    return ChannelSet(1u << unsigned(channel));
}

// Fractions computed from one side. An empty cell of a checked term counts as nothing, so that
// Green / (Red + Green) reads 1 in a cell where no red was counted, and 0 where no green was: the
// quotient is written as the formula asks, but it is not the sub-population of a cell that holds
// both. For each fraction cell the set of channels whose checked term was empty when the cell's
// quotient was written; empty for a quotient of all its terms and for a cell without quotient.
class OneSidedFractions {
public:
    ChannelSet emptyTerms(int column, int row) const { return sets[index(column, row)]; }
    bool isOneSided(int column, int row) const { return emptyTerms(column, row) != 0; }
    void setEmptyTerms(int column, int row, ChannelSet channels) { sets[index(column, row)] = channels; }
    bool operator==(const OneSidedFractions &) const = default;

private:
    static size_t index(int column, int row);
    std::array<ChannelSet, size_t(ResultColumnCount) * ResultRowCount> sets{};
};

// What the window and the workbook say of a one-sided fraction, naming the empty checked terms:
// "One-sided: Red is checked in the formula but its cell is empty, so it counted as 0."
// Empty for an empty set.
QString oneSidedNote(ChannelSet emptyTerms);

} // namespace tess
