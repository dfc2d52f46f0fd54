#include "results/CellProvenance.h"
#include "results/AnalysesSheet.h"

#include "ResultsTestText.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>

namespace tess {
namespace {

using test::Comma;
using test::Point;
using test::s;

// Labels of sizes 1, 3, 5, 12 and 40 counted on the green channel in the range 1..20.
AnalysisState greenState()
{
    AnalysisState state;
    state.LabelSizes = {0, 1, 3, 0, 5, 12, 40};
    state.LabelCount = 6;
    state.MinCellSize = 1;
    state.MaxCellSize = 20;
    state.GreenPixelTotal = 61;
    state.GreenCellCount = 3;
    state.GreenMeanCellSize = 20.0 / 3;
    return state;
}

CellProvenance greenRecord(QChar separator)
{
    AnalysisSettings settings;
    settings.mode = DetectionMode::Sum;
    settings.channel = Channel::Green;
    settings.threshold = 42;
    settings.passItem = 3;
    ChannelStatistics statistics;
    statistics.ran = true;
    statistics.channel = Channel::Green;
    statistics.pixelTotal = 61;
    statistics.meanCellSize = 20.0 / 3;
    statistics.effectiveCells = 9.15L;
    CellProvenance p = describeAnalysis(greenState(), settings, statistics, separator, 0, 2996);
    p.filePath = s("/images/day 3/well-B2.tif");
    p.time = QDateTime(QDate(2026, 12, 15), QTime(8, 45, 0));
    p.command = AnalysisCommand::Reanalysis;
    p.excludedByHand = 2;
    return p;
}

// The threshold's source: the slider's, the suggestion's method with --auto-threshold, and the
// given one again where the picture allowed no suggestion.
// A picture put together from channel files is the same picture while each of its files is.
TEST(CellProvenance, ChannelFilesAreStampedAndCheckedTogether)
{
    QTemporaryDir dir;
    const auto write = [&](const char *name, const QByteArray &bytes) {
        QFile file(dir.filePath(s(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Append));
        file.write(bytes);
    };
    write("a_C1.png", "abc");
    write("a_C2.png", "defgh");
    CellProvenance record;
    record.filePath = dir.filePath(s("a"));
    record.channelFiles = s("red=a_C1.png;green=a_C2.png");
    stampFile(record);
    EXPECT_EQ(record.fileSize, 8);
    EXPECT_EQ(checkFile(record), FileCheck::Unchecked);
    write("a_C2.png", "i");
    EXPECT_EQ(checkFile(record), FileCheck::Changed);
    ASSERT_TRUE(QFile::remove(dir.filePath(s("a_C1.png"))));
    EXPECT_EQ(checkFile(record), FileCheck::Gone);
}

TEST(CellProvenance, RecordsWhereTheThresholdCameFrom)
{
    AnalysisState state = greenState();
    state.ThresholdUsed = 17;
    state.SuggestedThreshold = 17;
    state.SuggestedThresholdSource = s("triangle-merged-steps");
    AnalysisSettings settings;
    settings.threshold = 30;
    ChannelStatistics statistics;
    statistics.channel = Channel::Green;
    const auto described = [&] { return describeAnalysis(state, settings, statistics, Point, 0, 0); };
    EXPECT_EQ(described().thresholdSource, s("given"));
    EXPECT_EQ(described().threshold, 30);
    settings.autoThreshold = true;
    EXPECT_EQ(described().thresholdSource, s("triangle-merged-steps"));
    EXPECT_EQ(described().threshold, 17);
    EXPECT_TRUE(described().triangleThreshold);
    state.SuggestedThreshold.reset();
    state.ThresholdUsed = 30;
    EXPECT_EQ(described().thresholdSource, s("given"));
    EXPECT_EQ(described().threshold, 30);
    EXPECT_FALSE(described().triangleThreshold);
}

TEST(CellProvenance, DescribesTheRunFromStateAndSettings)
{
    const CellProvenance p = greenRecord(Point);
    EXPECT_EQ(p.channel, Channel::Green);
    EXPECT_EQ(p.mode, DetectionMode::Sum);
    EXPECT_EQ(p.threshold, 42);
    EXPECT_EQ(p.passes, 7);
    EXPECT_EQ(p.upperPosition, 2996);
    EXPECT_EQ(p.minCellSize, 1u);
    EXPECT_EQ(p.maxCellSize, 20u);
    EXPECT_EQ(p.detectedPixels, 61);
    EXPECT_EQ(p.labelCount, 6u);
    EXPECT_EQ(p.acceptedCells, 3u);
    EXPECT_FALSE(p.fixedMean);
    EXPECT_EQ(p.objectsBelow, 1u);
    EXPECT_EQ(p.objectsAbove, 1u);
    EXPECT_EQ(p.clumpPixels, 40u);
    EXPECT_EQ(p.tableText, s("9.150"));

    // In the fixed-size mode nothing is counted: the mean is the fixed one and there are no accepted cells.
    AnalysisSettings fixed;
    fixed.fixedSizes = true;
    fixed.passItem = -1;
    ChannelStatistics statistics;
    statistics.channel = Channel::Green;
    const CellProvenance f = describeAnalysis(greenState(), fixed, statistics, Point, 0, 0);
    EXPECT_EQ(f.fixedMean, 20.0 / 3);
    EXPECT_FALSE(f.acceptedCells);
    EXPECT_EQ(f.passes, 1);
}

TEST(CellProvenance, ShortTextTellsAnalysisOrHandEdit)
{
    const CellProvenance p = greenRecord(Comma);
    const QString analysis = s("well-B2.tif\nGREEN, threshold 42, 7 pass(es)\nCell sizes above 1 and below 20 pixels\n"
                               "3 cell(s), mean size 6,66666666666667 pixels\nEffective cells 9,15");
    EXPECT_EQ(provenanceShortText(&p, s("9,150"), Comma), analysis);
    EXPECT_EQ(provenanceShortText(&p, s("12"), Comma), s("Edited by hand; the analysis wrote 9,150:\n") + analysis);
    EXPECT_EQ(provenanceShortText(&p, QString(), Comma), s("Edited by hand; the analysis wrote 9,150:\n") + analysis);
    EXPECT_EQ(provenanceShortText(nullptr, s("7"), Comma), s("Edited by hand"));
    EXPECT_EQ(provenanceShortText(nullptr, QString(), Comma), QString());

    CellProvenance fixed = p;
    fixed.fixedMean = 57.5;
    EXPECT_TRUE(provenanceShortText(&fixed, s("9,150"), Comma).contains(s("\nFixed mean cell size 57,5 pixels\n")));
}

TEST(CellProvenance, AnalysesRowsInBothDecimalConventions)
{
    for (const QChar separator : {Point, Comma}) {
        SCOPED_TRACE(std::string("decimal separator ") + char(separator.unicode()));
        ProvenanceStore store;
        store.record({GreenTable, 3, 7}, greenRecord(separator));
        store.record({RedTable, 6, 99}, greenRecord(separator));
        store.record({GreenTable, 3, 7}, greenRecord(separator)); // written again: one record
        ResultsTables tables;
        tables.values[GreenTable].setText(3, 7, separator == Point ? s("9.150") : s("9,150"));
        tables.values[RedTable].setText(6, 99, s("typed"));
        const AnalysesSheet sheet = analysesSheet(store, tables, separator);
        ASSERT_EQ(sheet.rows.size(), 2u);
        const QStringList headers = analysesHeaders();
        const auto value = [&](size_t row, const char *header) {
            const qsizetype column = headers.indexOf(s(header));
            EXPECT_GE(column, 0) << header;
            return sheet.rows[row].at(size_t(column));
        };
        // Red first, as the sheets are ordered.
        EXPECT_EQ(value(0, "Cell"), SheetValue(s("Sheet1!G101")));
        EXPECT_EQ(value(0, "Edited by hand"), SheetValue(s("yes")));
        EXPECT_EQ(value(1, "Cell"), SheetValue(s("Sheet2!D9")));
        EXPECT_EQ(value(1, "Edited by hand"), SheetValue(s("no")));
        EXPECT_EQ(value(1, "Value written"), SheetValue(9.15));
        EXPECT_EQ(value(1, "Effective cells"), SheetValue(9.15));
        EXPECT_EQ(value(1, "File"), SheetValue(s("well-B2.tif")));
        EXPECT_EQ(value(1, "Path"), SheetValue(s("/images/day 3/well-B2.tif")));
        EXPECT_EQ(value(1, "Analysed at"), SheetValue(s("2026-12-15 08:45:00")));
        EXPECT_EQ(value(1, "Command"), SheetValue(s("Re-analyze current image")));
        EXPECT_EQ(value(1, "Channel"), SheetValue(s("GREEN")));
        EXPECT_EQ(value(1, "Detection mode"), SheetValue(s("R+G+B > T")));
        EXPECT_EQ(value(1, "Threshold"), SheetValue(42.0));
        EXPECT_EQ(value(1, "Threshold source"), SheetValue(s("given")));
        EXPECT_EQ(value(1, "Passes"), SheetValue(7.0));
        EXPECT_EQ(value(1, "Upper slider position"), SheetValue(2996.0));
        EXPECT_EQ(value(1, "Fixed cell size"), SheetValue(s("no")));
        EXPECT_EQ(value(1, "Fixed mean cell size"), SheetValue(std::monostate()));
        EXPECT_EQ(value(1, "Accepted cells"), SheetValue(3.0));
        EXPECT_EQ(value(1, "Mean cell size"), SheetValue(20.0 / 3));
        EXPECT_EQ(value(1, "Objects below range"), SheetValue(1.0));
        EXPECT_EQ(value(1, "Objects above range"), SheetValue(1.0));
        EXPECT_EQ(value(1, "Clump pixels"), SheetValue(40.0));
        EXPECT_EQ(value(1, "Excluded by hand"), SheetValue(2.0));
    }
}

// A value of a projected stack on pixels of 0.5 um: the sheet says what was read, the mean cell size in
// um2 (20/3 pixels of 0.25 um2) and the density (9.15 cells on 64 x 64 x 0.25 um2 = 0.001024 mm2).
TEST(CellProvenance, AnalysesRowsOfAStackAndItsCalibration)
{
    CellProvenance calibrated = greenRecord(Point);
    calibrated.channelMap = s("2,1,0");
    calibrated.slice = s("max");
    calibrated.frame = s("1");
    calibrated.pixelWidthUm = calibrated.pixelHeightUm = 0.5;
    calibrated.imageWidth = calibrated.imageHeight = 64;
    ProvenanceStore store;
    store.record({GreenTable, 0, 0}, calibrated);
    store.record({GreenTable, 0, 1}, greenRecord(Point));
    const AnalysesSheet sheet = analysesSheet(store, ResultsTables(), Point);
    const QStringList headers = analysesHeaders();
    const auto value = [&](size_t row, const QString &header) {
        const qsizetype column = headers.indexOf(header);
        EXPECT_GE(column, 0) << header.toStdString();
        return sheet.rows.at(row).at(size_t(column));
    };
    EXPECT_EQ(value(0, s("Channel map")), SheetValue(s("2,1,0")));
    EXPECT_EQ(value(0, s("Slice")), SheetValue(s("max")));
    EXPECT_EQ(value(0, s("Frame")), SheetValue(1.0));
    EXPECT_EQ(value(0, s("Pixel size (\u00b5m)")), SheetValue(0.5));
    EXPECT_DOUBLE_EQ(std::get<double>(value(0, s("Mean cell size (\u00b5m\u00b2)"))), 20.0 / 3 * 0.25);
    EXPECT_DOUBLE_EQ(std::get<double>(value(0, s("Density (cells per mm\u00b2)"))), 9.15 / 0.001024);
    for (const char *header : {"Channel map", "Slice", "Pixel size (\u00b5m)", "Density (cells per mm\u00b2)"})
        EXPECT_EQ(value(1, s(header)), SheetValue(std::monostate())) << header;
}

} // namespace
} // namespace tess
