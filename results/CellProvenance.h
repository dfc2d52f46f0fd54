#pragma once

#include "results/ResultsTables.h"

#include "analysis/AnalyseImage.h"
#include "analysis/AnalysisState.h"
#include "analysis/ComputeChannelStatistics.h"

#include <QDateTime>
#include <QString>

#include <compare>
#include <cstdint>
#include <map>
#include <optional>

namespace tess {

// The commands that write an analysis value into a results table.
// ReanalyseAll is the re-analysis of the tables' values from their files ("Re-analyse all values ..." and
// "Re-analyse the selected columns ...").
enum class AnalysisCommand { Batch, Reanalysis, ReappliedRange, Recount, ReanalyseAll };
QString commandName(AnalysisCommand command);

// Why a re-analysis of the values from their files left a value as it was: the file was gone, it was
// no longer the file that had been analysed, the re-analysis was stopped (Escape, or an error in
// another file) before it, or the current settings gave the picture no count. Such a value is of the
// settings its record names, not of the re-analysis.
enum class FileCheck { Unchecked, Gone, Changed, Stopped, NoCount };
// "Not re-analysed: ..." for a value a re-analysis left as it was; empty for Unchecked.
QString notReanalysedNote(FileCheck check);

// How one value of a results table was obtained: the image, the command and every setting and
// intermediate number that led to it.
struct CellProvenance {
    QString filePath;
    QDateTime time;
    AnalysisCommand command = AnalysisCommand::Batch;
    Channel channel = Channel::Red;
    DetectionMode mode = DetectionMode::Difference;
    int threshold = 0;
    // How the threshold was found: "given" (the slider or --threshold), or the suggestion's method:
    // "triangle", "triangle-merged-steps", "background+4sd" or "steady-objects".
    QString thresholdSource = QStringLiteral("given");
    bool triangleThreshold = false; // the threshold was the one suggested for the picture (--auto-threshold)
    bool suggestedRange = false;    // the range was the one the image's sizes suggested (--auto-range)
    int passes = 1;                 // labelling passes of the passes item: 1, 3, 5, 7 or 9
    int lowerPosition = 0;          // size sliders as the range was taken from them
    int upperPosition = 0;
    uint32_t minCellSize = 0; // accepted: minCellSize < size < maxCellSize
    uint32_t maxCellSize = 0;
    std::optional<double> fixedMean; // the fixed-size mode was on, with this mean
    double detectedPixels = 0;
    uint32_t labelCount = 0;
    std::optional<uint32_t> acceptedCells; // none in the fixed-size mode, which counts nothing
    double meanCellSize = 0;
    uint32_t objectsBelow = 0;
    uint32_t objectsAbove = 0;
    uint64_t clumpPixels = 0;
    QString effectiveText; // the effective number of cells as general text
    uint32_t excludedByHand = 0;
    uint32_t removedObjects = 0; // removed from the count by Shift+click, with their pixels
    uint64_t removedPixels = 0;
    QString tableText; // the text the command wrote into the cell
    // The effective count's 95 % interval (CountInterval; the upper bound may be infinite), none in the
    // fixed-size mode or with fewer than two cells; and the mean single-cell size of the fitted size
    // model with its standard error, none where the model could not be fitted.
    std::optional<double> effectiveLow, effectiveHigh;
    std::optional<double> singleCellMean, singleCellMeanError;
    // Of a stack, the picture read: the channels read as red, green and blue ("2,1,0"), the slice ("3",
    // or "max" for the projection) and the frame; empty for other pictures. Of a calibrated picture,
    // the width and height of a pixel in micrometres and the picture's size, for its areas and density
    // (0 when it is not calibrated).
    QString channelMap, slice, frame;
    std::optional<double> pixelWidthUm, pixelHeightUm;
    uint32_t imageWidth = 0, imageHeight = 0;
    // The file as it was analysed, to tell a later re-analysis whether it is still the same file:
    // its size in bytes (-1 when not known, as in records made before it was kept) and its last
    // modification (UTC).
    qint64 fileSize = -1;
    QDateTime fileModified;
    FileCheck fileCheck = FileCheck::Unchecked;
    // For a picture put together from channel files, the files by colour
    // ("red=sample_C1.tif;green=sample_C2.tif", in the folder of filePath, which names the group by
    // its stem); empty for a picture of one file. The stamp above is then the files' total size and
    // latest modification.
    QString channelFiles;
    bool operator==(const CellProvenance &) const = default;
};

// The record of a statistics run that has just ended: channel and numbers from the state and the
// run, detection settings from the analysis that labelled the image, the range from the sliders.
// The effective-number and table texts are written with decimalSeparator. File, time, command and the
// cells excluded by hand are left to the caller.
CellProvenance describeAnalysis(const AnalysisState &state, const AnalysisSettings &settings,
                                const ChannelStatistics &statistics, QChar decimalSeparator, int lowerPosition,
                                int upperPosition);

// Stamps the record with the size and modification time the file (or the channel files) has now.
void stampFile(CellProvenance &record);
// Whether the file the record names is missing, or differs in size or modification time from the
// stamp of the record (a record without a stamp only tells whether the file is there).
FileCheck checkFile(const CellProvenance &record);

// A value was changed by hand when its cell no longer holds what the analysis wrote; a cell without
// a record holds a text only when the user typed or pasted it.
bool editedByHand(const CellProvenance *record, const QString &currentText);

// The short form shown when the pointer rests on a results cell: file name, channel, threshold,
// passes, size range, cells, mean and effective count, or that the value was edited by hand.
// Empty for an empty cell without a record.
QString provenanceShortText(const CellProvenance *record, const QString &currentText, QChar decimalSeparator);

// A cell of a value table: table, column and row as the grids count them.
struct TableCell {
    ResultTable table = RedTable;
    int column = 0;
    int row = 0;
    auto operator<=>(const TableCell &) const = default;
};

// The records of the values in the tables; a cell written again replaces its record. Ordered as
// the workbook lists its sheets, then columns, then rows.
class ProvenanceStore {
public:
    void record(const TableCell &cell, const CellProvenance &provenance);
    const CellProvenance *find(const TableCell &cell) const;
    void forget(const TableCell &cell) { byCell.erase(cell); }
    const std::map<TableCell, CellProvenance> &records() const { return byCell; }
    bool operator==(const ProvenanceStore &) const = default;

private:
    std::map<TableCell, CellProvenance> byCell;
};

} // namespace tess
