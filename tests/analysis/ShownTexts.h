#pragma once

#include "results/StatisticsTexts.h"

namespace tess::test {

// The texts the window and the batch command make of a statistics run, with a decimal point unless
// told otherwise.
inline StatisticsTexts texts(const ChannelStatistics &statistics, QChar decimalSeparator = QLatin1Char('.'))
{
    return statisticsTexts(statistics, decimalSeparator);
}

} // namespace tess::test
