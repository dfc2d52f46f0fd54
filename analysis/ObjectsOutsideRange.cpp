#include "ObjectsOutsideRange.h"

namespace tess {

ObjectsOutsideRange countObjectsOutsideRange(const AnalysisState &state)
{
    // The same strict comparisons as the acceptance of ComputeChannelStatistics, so that below,
    // accepted and above add up to every object, also when the lower bound lies above the upper.
    const uint32_t low = state.MinCellSize;
    const uint32_t high = state.MaxCellSize;
    ObjectsOutsideRange out;
    for (const uint32_t s : state.LabelSizes) {
        if (s == 0 || (low < s && s < high))
            continue;
        if (s <= low) {
            ++out.below;
        } else {
            ++out.above;
            out.clumpPixels += s;
        }
    }
    return out;
}

QString noCountReason(const AnalysisState &state, uint32_t cellCount)
{
    if (cellCount > 0)
        return {};
    const ObjectsOutsideRange outside = countObjectsOutsideRange(state);
    const uint32_t objects = outside.below + outside.above;
    QString where;
    if (objects == 0)
        where = QStringLiteral("no object was detected");
    else if (outside.below == 0)
        where = objects == 1
                    ? QStringLiteral("the one object is %1 pixels or larger").arg(state.MaxCellSize)
                    : QStringLiteral("all %1 objects are %2 pixels or larger").arg(objects).arg(state.MaxCellSize);
    else if (outside.above == 0)
        where = objects == 1
                    ? QStringLiteral("the one object is %1 pixels or smaller").arg(state.MinCellSize)
                    : QStringLiteral("all %1 objects are %2 pixels or smaller").arg(objects).arg(state.MinCellSize);
    else
        where = QStringLiteral("%1 object(s) are %2 pixels or smaller, %3 are %4 pixels or larger")
                    .arg(outside.below)
                    .arg(state.MinCellSize)
                    .arg(outside.above)
                    .arg(state.MaxCellSize);
    return QStringLiteral("no object lies between %1 and %2 pixels (%3), so there is no effective count")
        .arg(state.MinCellSize)
        .arg(state.MaxCellSize)
        .arg(where);
}

} // namespace tess
