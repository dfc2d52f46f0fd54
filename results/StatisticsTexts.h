#pragma once

#include "analysis/ComputeChannelStatistics.h"

#include <QChar>
#include <QString>

#include <optional>

namespace tess {

// The texts of a statistics run as the window's edits, the results tables, the records and the
// batch command show them. An edit without a text keeps its own; there is no table text when no
// effective number of cells was worked out (the mean is 0, or the fixed mean could not be read).
struct StatisticsTexts {
    std::optional<QString> totalText;     // the pixel total
    std::optional<QString> countText;     // counted cells, when the cells were counted
    std::optional<QString> meanText;      // their mean size, when the cells were counted
    std::optional<QString> effectiveText; // the effective number of cells; empty when the mean is 0
    std::optional<QString> tableText;     // the value of the results cell
};

StatisticsTexts statisticsTexts(const ChannelStatistics &statistics, QChar decimalSeparator);

// What the pointer resting on the effective number shows: the number, its 95 % interval and the size
// model's single-cell mean, or why there is no interval or model.
QString effectiveCountToolTip(const QString &effectiveText, const ChannelStatistics &statistics, const CellSizeFit &fit,
                              QChar decimalSeparator);

} // namespace tess
