#include "CellProvenance.h"

#include "CalibratedSizes.h"
#include "CellNumber.h"

#include "analysis/ObjectsOutsideRange.h"
#include "intake/ChannelFiles.h"
#include "results/NameTable.h"
#include "results/NumberText.h"
#include "results/StatisticsTexts.h"

#include <QFileInfo>

#include <algorithm>

namespace tess {

QString commandName(AnalysisCommand command)
{
    switch (command) {
    case AnalysisCommand::Batch:
        return QStringLiteral("Dropped images");
    case AnalysisCommand::Reanalysis:
        return QStringLiteral("Re-analyze current image");
    case AnalysisCommand::ReappliedRange:
        return QStringLiteral("Re-apply cell range");
    case AnalysisCommand::ReanalyseAll:
        return QStringLiteral("Re-analyse values with the current settings");
    case AnalysisCommand::Recount:
        break;
    }
    return QStringLiteral("Recount after exclusion");
}

namespace {
struct ChannelValues {
    double total;
    uint32_t count;
    double mean;
};

ChannelValues channelValues(const AnalysisState &s, Channel channel)
{
    switch (channel) {
    case Channel::Red:
        return {s.RedPixelTotal, s.RedCellCount, s.RedMeanCellSize};
    case Channel::Green:
        return {s.GreenPixelTotal, s.GreenCellCount, s.GreenMeanCellSize};
    case Channel::Blue:
        break;
    }
    return {s.BluePixelTotal, s.BlueCellCount, s.BlueMeanCellSize};
}
} // namespace

CellProvenance describeAnalysis(const AnalysisState &state, const AnalysisSettings &settings,
                                const ChannelStatistics &statistics, QChar decimalSeparator, int lowerPosition,
                                int upperPosition)
{
    CellProvenance p;
    p.channel = statistics.channel;
    p.mode = settings.mode;
    p.threshold = settings.autoThreshold ? state.ThresholdUsed : settings.threshold;
    p.triangleThreshold = settings.autoThreshold && state.SuggestedThreshold.has_value();
    if (p.triangleThreshold)
        p.thresholdSource = state.SuggestedThresholdSource;
    else if (!settings.thresholdSource.isEmpty())
        p.thresholdSource = settings.thresholdSource;
    // Items below "3x" (and a typed text that is no item) run the first pass only.
    p.passes = settings.passItem >= 1 ? 2 * settings.passItem + 1 : 1;
    p.lowerPosition = lowerPosition;
    p.upperPosition = upperPosition;
    p.minCellSize = state.MinCellSize;
    p.maxCellSize = state.MaxCellSize;
    const ChannelValues channel = channelValues(state, statistics.channel);
    if (settings.fixedSizes)
        p.fixedMean = channel.mean;
    else
        p.acceptedCells = channel.count;
    p.detectedPixels = channel.total;
    p.labelCount = state.LabelCount;
    p.meanCellSize = channel.mean;
    const ObjectsOutsideRange outside = countObjectsOutsideRange(state);
    p.objectsBelow = outside.below;
    p.objectsAbove = outside.above;
    p.clumpPixels = outside.clumpPixels;
    p.removedObjects = state.removedCellCount();
    for (const RemovedCell &removed : state.RemovedCells)
        p.removedPixels += removed.size;
    const StatisticsTexts texts = statisticsTexts(statistics, decimalSeparator);
    p.effectiveText = texts.effectiveText.value_or(QString());
    p.tableText = texts.tableText.value_or(QString());
    if (statistics.interval && !settings.fixedSizes) {
        p.effectiveLow = statistics.interval->low;
        p.effectiveHigh = statistics.interval->high;
    }
    if (state.SizeFit.model) {
        p.singleCellMean = state.SizeFit.model->meanCellSize();
        p.singleCellMeanError = state.SizeFit.model->meanCellSizeError();
    }
    return p;
}

namespace {

// The files of the record's picture: its file, or its channel files.
QStringList recordFiles(const CellProvenance &record)
{
    if (record.channelFiles.isEmpty())
        return {record.filePath};
    QStringList files;
    for (const QString &file : channelGroupOf(record.filePath, record.channelFiles).colours)
        if (!file.isEmpty())
            files << file;
    return files;
}

// The total size and latest modification of the files; none when one of them is not a file.
std::optional<std::pair<qint64, QDateTime>> filesStamp(const QStringList &paths)
{
    std::pair<qint64, QDateTime> stamp{0, QDateTime()};
    for (const QString &path : paths) {
        const QFileInfo file(path);
        if (!file.isFile())
            return std::nullopt;
        stamp.first += file.size();
        stamp.second = std::max(stamp.second, file.lastModified().toUTC());
    }
    return stamp;
}

} // namespace

void stampFile(CellProvenance &record)
{
    const auto stamp = filesStamp(recordFiles(record));
    record.fileSize = stamp ? stamp->first : -1;
    record.fileModified = stamp ? stamp->second : QDateTime();
}

FileCheck checkFile(const CellProvenance &record)
{
    const auto stamp = filesStamp(recordFiles(record));
    if (!stamp)
        return FileCheck::Gone;
    if (record.fileSize < 0)
        return FileCheck::Unchecked;
    const bool same = stamp->first == record.fileSize && stamp->second == record.fileModified;
    return same ? FileCheck::Unchecked : FileCheck::Changed;
}

bool editedByHand(const CellProvenance *record, const QString &currentText)
{
    return record ? currentText != record->tableText : !currentText.isEmpty();
}

namespace {
QString analysisLines(const CellProvenance &p, QChar separator)
{
    QStringList lines;
    lines << QFileInfo(p.filePath).fileName();
    if (!p.channelFiles.isEmpty())
        lines << QStringLiteral("Put together from %1").arg(p.channelFiles);
    // Of a stack, the picture that was read.
    QStringList read;
    if (!p.slice.isEmpty())
        read << (p.slice == QLatin1String("max") ? QStringLiteral("maximum-intensity projection")
                                                 : QStringLiteral("slice %1").arg(p.slice));
    if (!p.frame.isEmpty())
        read << QStringLiteral("frame %1").arg(p.frame);
    if (!p.channelMap.isEmpty())
        read << QStringLiteral("channels %1 as red, green, blue").arg(p.channelMap);
    if (!read.isEmpty()) {
        read.front()[0] = read.front()[0].toUpper();
        lines << read.join(QStringLiteral(", "));
    }
    lines << QStringLiteral("%1, threshold %2, %3 pass(es)").arg(channelName(p.channel)).arg(p.threshold).arg(p.passes);
    lines << QStringLiteral("Cell sizes above %1 and below %2 pixels").arg(p.minCellSize).arg(p.maxCellSize);
    if (p.fixedMean)
        lines << QStringLiteral("Fixed mean cell size %1 pixels").arg(generalText(*p.fixedMean, separator));
    else
        lines << QStringLiteral("%1 cell(s), mean size %2 pixels")
                     .arg(p.acceptedCells.value_or(0))
                     .arg(generalText(p.meanCellSize, separator));
    if (p.removedObjects > 0)
        lines << QStringLiteral("%1 object(s) of %2 pixels removed from the count")
                     .arg(p.removedObjects)
                     .arg(p.removedPixels);
    lines << QStringLiteral("Effective cells %1").arg(p.effectiveText);
    if (p.effectiveLow && p.effectiveHigh)
        lines << QStringLiteral("95 % interval %1").arg(intervalText(*p.effectiveLow, *p.effectiveHigh, separator));
    if (p.pixelWidthUm && p.pixelHeightUm)
        lines << calibratedSizesLine(p.meanCellSize, cellNumberIfAny(p.effectiveText, separator), p.imageWidth,
                                     p.imageHeight, p.pixelWidthUm, p.pixelHeightUm, separator);
    if (p.fileCheck != FileCheck::Unchecked)
        lines << notReanalysedNote(p.fileCheck);
    return lines.join(QLatin1Char('\n'));
}
} // namespace

QString notReanalysedNote(FileCheck check)
{
    switch (check) {
    case FileCheck::Gone:
        return QStringLiteral("Not re-analysed: the file is gone");
    case FileCheck::Changed:
        return QStringLiteral("Not re-analysed: the file has changed since");
    case FileCheck::Stopped:
        return QStringLiteral("Not re-analysed: the re-analysis stopped before this file");
    case FileCheck::NoCount:
        return QStringLiteral("Not re-analysed: the current settings give this picture no count");
    case FileCheck::Unchecked:
        break;
    }
    return {};
}

QString provenanceShortText(const CellProvenance *record, const QString &currentText, QChar decimalSeparator)
{
    if (!editedByHand(record, currentText))
        return record ? analysisLines(*record, decimalSeparator) : QString();
    if (!record)
        return QStringLiteral("Edited by hand");
    return QStringLiteral("Edited by hand; the analysis wrote %1:\n").arg(record->tableText) +
           analysisLines(*record, decimalSeparator);
}

void ProvenanceStore::record(const TableCell &cell, const CellProvenance &provenance)
{
    byCell[cell] = provenance;
}

const CellProvenance *ProvenanceStore::find(const TableCell &cell) const
{
    const auto found = byCell.find(cell);
    return found == byCell.end() ? nullptr : &found->second;
}

} // namespace tess
