#include "StatisticsTexts.h"

#include "results/NumberText.h"

namespace tess {

StatisticsTexts statisticsTexts(const ChannelStatistics &statistics, QChar decimalSeparator)
{
    StatisticsTexts texts;
    if (!statistics.ran)
        return texts;
    texts.totalText = generalText(statistics.pixelTotal, decimalSeparator);
    if (statistics.counted) {
        texts.countText = generalText(statistics.cellCount, decimalSeparator);
        texts.meanText = generalText(statistics.meanCellSize.value_or(0), decimalSeparator);
    }
    if (!statistics.meanCellSize)
        return texts;
    if (!statistics.effectiveCells) {
        texts.effectiveText = QString();
        return texts;
    }
    texts.effectiveText = generalText(*statistics.effectiveCells, decimalSeparator);
    texts.tableText = tableText(*statistics.effectiveCells, decimalSeparator);
    return texts;
}

} // namespace tess
