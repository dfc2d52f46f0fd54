#include "ProvenanceRecorder.h"

#include "intake/ChannelFiles.h"

#include <QDateTime>
#include <QFileInfo>

namespace tess {

void ProvenanceRecorder::imageAnalysed(const QString &path, const AnalysisSettings &settings, const PictureFacts &facts)
{
    pictureFacts = facts;
    analysedFile = QFileInfo(path).absoluteFilePath();
    fileStamp.filePath = analysedFile;
    const auto group = registeredChannelGroup(path);
    fileStamp.channelFiles = group ? group->channelFilesText() : QString();
    stampFile(fileStamp);
    analysedWith = settings;
    excluded = 0;
}

std::optional<CellProvenance> ProvenanceRecorder::statisticsShown(const AnalysisState &state,
                                                                  const ChannelStatistics &statistics,
                                                                  QChar decimalSeparator, int lower, int upper,
                                                                  bool writes)
{
    if (running != AnalysisCommand::Recount) {
        lowerPosition = lower;
        upperPosition = upper;
    }
    if (!writes)
        return std::nullopt;
    // Only a new analysis may use the fixed-size mode; the range commands always count.
    AnalysisSettings settings = analysedWith;
    if (running == AnalysisCommand::ReappliedRange || running == AnalysisCommand::Recount)
        settings.fixedSizes = false;
    CellProvenance record =
        describeAnalysis(state, settings, statistics, decimalSeparator, lowerPosition, upperPosition);
    record.filePath = analysedFile;
    record.fileSize = fileStamp.fileSize;
    record.fileModified = fileStamp.fileModified;
    record.channelFiles = fileStamp.channelFiles;
    record.time = QDateTime::currentDateTime();
    record.command = running;
    record.excludedByHand = excluded;
    record.channelMap = pictureFacts.channelMap;
    record.slice = pictureFacts.slice;
    record.frame = pictureFacts.frame;
    if (pictureFacts.pixelWidthUm && pictureFacts.pixelHeightUm) {
        record.pixelWidthUm = pictureFacts.pixelWidthUm;
        record.pixelHeightUm = pictureFacts.pixelHeightUm;
        record.imageWidth = state.ImageWidth;
        record.imageHeight = state.ImageHeight;
    }
    return record;
}

} // namespace tess
