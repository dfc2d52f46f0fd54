#pragma once

#include "results/CellProvenance.h"

#include "analysis/AnalyseImage.h"
#include "analysis/AnalysisState.h"
#include "analysis/ComputeChannelStatistics.h"

#include <QString>

#include <cstdint>
#include <optional>

namespace tess {

// Makes the record of every value an analysis command writes into a results table. The window tells
// it which command runs, which image was analysed with which settings, when a cell is excluded by
// hand, and each statistics run it shows; the record goes into the results document with the value.
class ProvenanceRecorder {
public:
    void beginCommand(AnalysisCommand command) { running = command; }

    // An image was loaded, labelled and counted with these settings. The labels are new, so the
    // exclusions made by hand on the previous ones end here.
    // facts: the picture of a stack that was read, and the size of its pixels.
    void imageAnalysed(const QString &path, const AnalysisSettings &settings, const PictureFacts &facts = {});
    void cellExcluded() { ++excluded; }
    // The image whose labels the range commands and the recount count, as an absolute path.
    const QString &imageOnShow() const { return analysedFile; }
    const PictureFacts &pictureOnShow() const { return pictureFacts; }

    // A statistics run was shown; returns the record of the value it writes, if it writes one. The
    // slider positions are those the command's range came from: a recount keeps the range of the
    // last command that took it from the sliders. The record's texts use decimalSeparator.
    std::optional<CellProvenance> statisticsShown(const AnalysisState &state, const ChannelStatistics &statistics,
                                                  QChar decimalSeparator, int lower, int upper, bool writes);

private:
    AnalysisCommand running = AnalysisCommand::Batch;
    QString analysedFile;
    // The file's size and modification time when it was analysed.
    CellProvenance fileStamp;
    AnalysisSettings analysedWith;
    PictureFacts pictureFacts;
    uint32_t excluded = 0;
    int lowerPosition = 0;
    int upperPosition = 0;
};

} // namespace tess
