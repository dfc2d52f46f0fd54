#include "StatisticsTexts.h"

#include "results/NumberText.h"

#include <QStringList>

#include <cmath>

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

QString effectiveCountToolTip(const QString &effectiveText, const ChannelStatistics &statistics, const CellSizeFit &fit,
                              QChar decimalSeparator)
{
    QStringList lines{effectiveText};
    if (statistics.interval && statistics.counted)
        lines << QStringLiteral("95 % interval: %1 cells")
                     .arg(intervalText(statistics.interval->low, statistics.interval->high, decimalSeparator));
    else if (!statistics.counted)
        lines << QStringLiteral("No interval: the mean cell size is fixed.");
    else
        lines << QStringLiteral("No interval: fewer than two cells in the range.");
    if (fit.model)
        lines << QStringLiteral("Single cell (size model): %1 pixels, standard error %2")
                     .arg(generalText(std::round(fit.model->meanCellSize() * 10) / 10, decimalSeparator),
                          generalText(std::round(fit.model->meanCellSizeError() * 10) / 10, decimalSeparator));
    else
        lines << QStringLiteral("No size model: %1.").arg(fit.failure);
    return lines.join(QLatin1Char('\n'));
}

} // namespace tess
