/*
 * Checks the results document and its file format through their public calls, with GoogleTest.
 * Small helpers build cells, records, stack rows and formulas; a test makes a fresh document,
 * changes it by typing, pasting, clearing or writing analysis values, and then reads back the
 * tables, the chart series, the records and the undo history. Signals are counted or collected by
 * lambdas that capture locals of the test, connected just before the changes they are to observe.
 * The later tests turn one filled sample into file text and read it back, whole or with a single
 * thing damaged. Tests share no state, but within a test the order of calls matters, because undo
 * and redo walk the steps made so far.
 */
#include "results/ResultsDocument.h"
#include "results/ResultsFile.h"

#include "analysis/Error.h"

#include "ResultsTestText.h"

#include <gtest/gtest.h>

#include <cmath>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>

namespace tess {
namespace {

using test::s;

// Addresses a value cell with the column before the row, both counted from 0; the final false is
// what sets it apart from a header cell.
DocumentCell value(ResultTable table, int column, int row)
{
    return {table, column, row, false};
}

// Headers are common to all tables, so addressing them through the red table is enough: a text
// typed here shows up in the header of each table.
DocumentCell header(int column)
{
    return {RedTable, column, 0, true};
}

// Builds a record that claims to have written the given text. Callers pass the same text to
// writeAnalysisValue, so that record and cell agree. The effective bounds are left unset here; a
// test that needs an interval sets them itself.
CellProvenance analysed(const char *file, const char *text)
{
    CellProvenance p;
    p.filePath = s(file);
    p.tableText = s(text);
    p.command = AnalysisCommand::Batch;
    p.time = QDateTime(QDate(2026, 12, 15), QTime(10, 30, 5, 250));
    p.fixedMean = 57.5;
    p.clumpPixels = 1234567;
    return p;
}

// Numerator red, denominator red: every cell with a positive red value reads 1.
FormulaChoice redOverRed()
{
    FormulaChoice f;
    f.numerator = {true, false, false};
    f.denominator = {true, false, false};
    return f;
}

// Reads the fraction table as the document last computed it. Nothing is recalculated here, so a
// stale value after a change would show up in the caller's expectation.
const QString &fraction(const ResultsDocument &d, int column, int row)
{
    return d.tables().values[FractionTable].text(column, row);
}

// (Red + Green) / Red, with red 58: typing 58 into green makes the fraction 2, and the chart's
// fraction series follows; clearing both values empties the fraction; a header change moves the
// points of every series at once.
TEST(ResultsDocumentTest, EveryChangeRefreshesTheFractionAndTheSeries)
{
    ResultsDocument d;
    FormulaChoice f;
    f.numerator = {true, true, false};
    f.denominator = {true, false, false};
    d.setFormula(f);
    // The first two flags of a formula are red and green, so this one is (58 + 0) / 58 = 1 now and
    // (58 + 58) / 58 = 2 after the next edit of green.
    d.typeText(value(RedTable, 1, 2), s("58"));
    d.typeText(value(GreenTable, 1, 2), s("0"));
    EXPECT_EQ(fraction(d, 1, 2), s("1"));
    d.typeText(value(GreenTable, 1, 2), s("58"));
    EXPECT_EQ(fraction(d, 1, 2), s("2"));
    // The point lies at X 2 because an untouched header holds the column number counted from 1,
    // and the cell is in column 1 counted from 0. The Y value is the fraction, 2.
    EXPECT_EQ(d.series().points[FractionTable], QList<QPointF>({{2, 2}}));

    d.clear({value(RedTable, 1, 2), value(GreenTable, 1, 2)});
    EXPECT_EQ(fraction(d, 1, 2), QString());
    EXPECT_TRUE(d.series().points[FractionTable].isEmpty());

    // Green stays empty from the clear, yet the fraction is (10) / 10 = 1: an empty term drops out
    // of the sum as long as another term has a value.
    d.typeText(value(RedTable, 1, 2), s("10"));
    d.typeText(header(1), s("72"));
    for (int k = 0; k < ResultTableCount; ++k)
        EXPECT_EQ(d.tables().headers[size_t(k)].text(1, 0), s("72"));
    // Both series take their X from the one header edit, moving from 2 to 72, while their Y
    // values, 10 and 1, stay.
    EXPECT_EQ(d.series().points[RedTable], QList<QPointF>({{72, 10}}));
    EXPECT_EQ(d.series().points[FractionTable], QList<QPointF>({{72, 1}}));
}

// Green / (Red + Green): clearing red leaves the text 1 but marks the cell one-sided, and the grids
// are told so; undo takes the mark back with the value.
TEST(ResultsDocumentTest, EachCountPointCarriesTheIntervalOfItsRecord)
{
    // Follows the interval of a record into the chart. Points, pointCells and pointIntervals are
    // parallel lists, so sorting by X has to move all three alike; otherwise a point would carry
    // the interval of another cell.
    ResultsDocument d;
    d.setFormula(redOverRed());
    // Column 2 (X 2) before column 1, whose header is set to 5: the points sort by X, the cells and
    // intervals with them.
    CellProvenance a = analysed("/data/a.png", "58.000");
    a.effectiveLow = 52;
    a.effectiveHigh = 64;
    CellProvenance b = analysed("/data/b.png", "90.000");
    b.effectiveLow = 80;
    b.effectiveHigh = 101;
    d.writeAnalysisValue({RedTable, 0, 0}, s("58.000"), a);
    d.writeAnalysisValue({RedTable, 1, 0}, s("90.000"), b);
    // Same column as the 90, so both points have X 2 and the row decides between them: row 0 comes
    // first.
    d.typeText(value(RedTable, 1, 1), s("70")); // typed: no interval
    d.typeText(header(0), s("5"));
    EXPECT_EQ(d.series().points[RedTable], QList<QPointF>({{2, 90}, {2, 70}, {5, 58}}));
    // Each QPoint holds column and row, not X and Y of the chart: the last point, drawn at X 5,
    // still names column 0.
    EXPECT_EQ(d.series().pointCells[RedTable], QList<QPoint>({{1, 0}, {1, 1}, {0, 0}}));
    using Interval = std::optional<std::pair<double, double>>;
    EXPECT_EQ(d.series().pointIntervals[RedTable],
              QList<Interval>({std::pair(80.0, 101.0), std::nullopt, std::pair(52.0, 64.0)}));
    // A value typed over its record's loses the interval.
    d.typeText(value(RedTable, 0, 0), s("60"));
    // The edited cell has X 5 and sorts last, hence back(). The interval described the counted 58,
    // not the typed 60.
    EXPECT_EQ(d.series().pointIntervals[RedTable].back(), Interval());
}

// With red 0 and green 7 the fraction is 7 / (0 + 7) = 1, and with red empty it is 7 / 7 = 1
// again. The text cannot tell the two apart, so the mark has to, and since the text does not
// change, the views need a signal for the mark alone.
TEST(ResultsDocumentTest, AOneSidedFractionIsMarkedAndAnnounced)
{
    ResultsDocument d;
    FormulaChoice f;
    f.numerator = {false, true, false};
    f.denominator = {true, true, false};
    d.setFormula(f);
    // A typed 0 is a value, not an empty cell, so the fraction is not one-sided yet.
    d.typeText(value(RedTable, 2, 5), s("0"));
    d.typeText(value(GreenTable, 2, 5), s("7"));
    EXPECT_EQ(fraction(d, 2, 5), s("1"));
    EXPECT_FALSE(d.oneSidedFractions().isOneSided(2, 5));
    EXPECT_EQ(d.series().oneSidedFractions, QList<bool>({false}));

    std::vector<DocumentCell> announced;
    // Connected after the typing, so that just the announcements of the clear are collected. The
    // last two arguments of the signal are ignored; the table, header flag, first column and first
    // row are enough to identify a single cell.
    QObject::connect(&d, &ResultsDocument::cellsChanged, [&](ResultTable t, bool h, int c0, int r0, int, int) {
        announced.push_back({t, c0, r0, h});
    });
    d.clear({value(RedTable, 2, 5)});
    EXPECT_EQ(fraction(d, 2, 5), s("1"));
    // The mark is a set of channel bits naming the terms without a value; here it holds red and
    // nothing else.
    EXPECT_EQ(d.oneSidedFractions().emptyTerms(2, 5), channelBit(RedTable));
    EXPECT_EQ(d.series().oneSidedFractions, QList<bool>({true}));
    // The order is checked too: the edited red cell is announced before the fraction cell that
    // depends on it.
    EXPECT_EQ(announced, (std::vector<DocumentCell>{value(RedTable, 2, 5), value(FractionTable, 2, 5)}));

    d.undo();
    EXPECT_FALSE(d.oneSidedFractions().isOneSided(2, 5));
}

TEST(ResultsDocumentTest, AHeaderThatIsNoNumberIsRefusedAndChangesNothing)
{
    ResultsDocument d;
    d.typeText(value(RedTable, 0, 0), s("5"));
    // One step so far, from typing the 5. A refused header must not add a step that would undo
    // nothing.
    const int steps = d.history().count();
    // Covers a number followed by other text, plain text, and a number too large for a double,
    // which is refused with the same message instead of becoming infinity.
    for (const char *text : {"4 h", "abc", "1e400"}) {
        SCOPED_TRACE(text);
        try {
            d.typeText(header(0), s(text));
            ADD_FAILURE() << "no error";
        } catch (const Error &e) {
            EXPECT_EQ(e.message(), s("'%1' is not a valid floating point value").arg(s(text)));
        }
        // Column 0 still has its initial header, 1, so the check ran before anything was written.
        EXPECT_EQ(d.text(header(0)), s("1"));
        EXPECT_EQ(d.history().count(), steps);
    }
    // A pasted header row is refused whole.
    EXPECT_THROW(d.paste(header(0), {{s("2"), s("x")}}), Error);
    EXPECT_EQ(d.text(header(0)), s("1"));
    // An empty header is a column left out of the chart, not an error.
    d.typeText(header(0), QString());
    // The red value 5 is still in the table; without an X it simply has no point.
    EXPECT_TRUE(d.series().points[RedTable].isEmpty());
}

// One step per gesture or command, records following their values.
TEST(ResultsDocumentTest, UndoAndRedoTakeValuesAndRecordsTogether)
{
    // Four steps are made here: the drop with its two writes, the recount, the paste and the
    // clear. The undos below walk back through them in that order reversed, so inserting a change
    // in between shifts all later expectations.
    ResultsDocument d;
    d.setFormula(redOverRed());
    d.beginStep(s("Drop of 2 file(s)"));
    d.writeAnalysisValue({RedTable, 0, 0}, s("3.000"), analysed("/a.png", "3.000"));
    d.writeAnalysisValue({RedTable, 0, 1}, s("4.000"), analysed("/b.png", "4.000"));
    d.endStep();
    d.writeAnalysisValue({RedTable, 0, 0}, s("2.000"), analysed("/a.png", "2.000"));
    // One row of two texts: the 9 replaces the counted 4.000 in column 0 and the 8 goes to the
    // empty column 1, both in a single step.
    d.paste(value(RedTable, 0, 1), {{s("9"), s("8")}});
    d.clear({value(RedTable, 0, 0)});
    EXPECT_EQ(d.history().count(), 4);
    // Clearing a cell drops its record as well, unlike typing or pasting over it, which keeps the
    // record. The lookup by file then finds no cell for /a.png.
    EXPECT_EQ(d.record({RedTable, 0, 0}), nullptr);
    EXPECT_EQ(d.cellsRecordingFile(s("/a.png")), std::vector<TableCell>());

    d.undo(); // the clear
    // An assertion that ends the test, since the next line dereferences the pointer.
    ASSERT_NE(d.record({RedTable, 0, 0}), nullptr);
    // The undo brings back the record of the recount, 2.000, not the older 3.000 of the drop.
    EXPECT_EQ(d.record({RedTable, 0, 0})->tableText, s("2.000"));
    EXPECT_EQ(fraction(d, 0, 0), s("1"));
    d.undo(); // the paste: the record stayed with its value throughout
    EXPECT_EQ(d.text(value(RedTable, 0, 1)), s("4.000"));
    EXPECT_EQ(d.text(value(RedTable, 1, 1)), QString());
    d.undo(); // the recount
    EXPECT_EQ(d.text(value(RedTable, 0, 0)), s("3.000"));
    EXPECT_EQ(d.record({RedTable, 0, 0})->tableText, s("3.000"));
    d.undo(); // the drop, both files
    EXPECT_EQ(d.text(value(RedTable, 0, 0)), QString());
    EXPECT_EQ(d.text(value(RedTable, 0, 1)), QString());
    EXPECT_TRUE(d.records().records().empty());
    EXPECT_EQ(fraction(d, 0, 0), QString());

    // The three redos bring back the drop, the recount and the paste. The clear is left undone on
    // purpose, so that there is something for the new change at the end to discard.
    d.redo();
    EXPECT_EQ(d.cellsRecordingFile(s("/b.png")), std::vector<TableCell>({{RedTable, 0, 1}}));
    d.redo();
    d.redo();
    EXPECT_EQ(d.text(value(RedTable, 1, 1)), s("8"));
    // The cell reads 9 after the paste, but its record still says what the analysis wrote.
    EXPECT_EQ(d.record({RedTable, 0, 1})->tableText, s("4.000"));
    // A new change ends the redo.
    d.typeText(value(GreenTable, 0, 0), s("1"));
    EXPECT_FALSE(d.history().canRedo());
}

// Undone and redone by the history itself (the document's undo and redo are the stack's, as are the
// window's actions), the fraction table and the chart's series follow; replacing every cell is one
// reset, both ways.
TEST(ResultsDocumentTest, TheHistoryItselfRefreshesAndABulkChangeIsOneReset)
{
    ResultsDocument d;
    d.setFormula(redOverRed());
    d.typeText(value(RedTable, 0, 0), s("5"));
    // Typing an empty text empties the cell and is a step of its own, so the undo below has a
    // value to bring back.
    d.typeText(value(RedTable, 0, 0), QString());
    ASSERT_EQ(fraction(d, 0, 0), QString());
    int changes = 0;
    // Counts refreshes: one undo or redo must emit changed once, although it touches the red
    // table, the fraction table and the series.
    QObject::connect(&d, &ResultsDocument::changed, [&] { ++changes; });
    d.undo();
    EXPECT_EQ(fraction(d, 0, 0), s("1"));
    EXPECT_EQ(d.series().points[FractionTable], QList<QPointF>({{1, 1}}));
    EXPECT_EQ(d.series().points[RedTable], QList<QPointF>({{1, 5}}));
    EXPECT_EQ(changes, 1);
    d.redo();
    EXPECT_EQ(fraction(d, 0, 0), QString());
    EXPECT_TRUE(d.series().points[FractionTable].isEmpty());
    EXPECT_EQ(changes, 2);

    // Starts from a copy of the current contents, so the formula red over red goes along and the
    // new red values in column 1 all give the fraction 1.
    DocumentContents opened = d.contents();
    for (int r = 0; r < ResultRowCount; ++r)
        opened.tables.values[RedTable].setText(1, r, s("2"));
    int resets = 0, ends = 0;
    std::vector<DocumentCell> announced;
    QObject::connect(&d, &ResultsDocument::tablesAboutToBeReset, [&] { ++resets; });
    QObject::connect(&d, &ResultsDocument::tablesReset, [&] { ++ends; });
    QObject::connect(&d, &ResultsDocument::cellsChanged, [&](ResultTable t, bool h, int c0, int r0, int, int) {
        announced.push_back({t, c0, r0, h});
    });
    // Replacing the contents is an undoable step like any other. The check of row 99 shows that
    // the fractions were recomputed to the last row.
    d.replaceContents(opened, s("Open results"));
    EXPECT_EQ(fraction(d, 1, 99), s("1"));
    d.undo();
    EXPECT_EQ(fraction(d, 1, 99), QString());
    EXPECT_EQ(d.series().points[RedTable], QList<QPointF>());
    // One reset for the replacement and one for its undo, each with its matching end signal. A
    // view that gets the first without the second would be left in the middle of a reset.
    EXPECT_EQ(resets, 2);
    EXPECT_EQ(ends, 2);
    // Only the fraction table, which the refresh rewrites after the reset, is announced by cells.
    for (const DocumentCell &cell : announced)
        EXPECT_EQ(cell.table, FractionTable);
}

// Blue and fraction cells and, for a clear, header cells are skipped silently: no error and no
// step in the history.
TEST(ResultsDocumentTest, OnlyTheTypingTablesTakePasteAndClear)
{
    ResultsDocument d;
    // The list returned by paste holds texts that did not fit. A refused table gives an empty
    // list, so the 1 is not reported as left over.
    EXPECT_EQ(d.paste(value(BlueTable, 0, 0), {{s("1")}}), QStringList());
    d.clear({value(FractionTable, 0, 0), {GreenTable, 0, 0, true}});
    EXPECT_EQ(d.history().count(), 0);
    // Column 6 and row 99 are the last ones, so just the 1 has a cell. The 2 falls off the right
    // edge and the 3 off the bottom, and both are handed back in reading order.
    EXPECT_EQ(d.paste(value(GreenTable, 6, 99), {{s("1"), s("2")}, {s("3")}}), QStringList({s("2"), s("3")}));
    EXPECT_EQ(d.text(value(GreenTable, 6, 99)), s("1"));
}

TEST(ResultsDocumentTest, TheCloseQuestionCountsAnExportOrASaveAsKept)
{
    ResultsDocument d;
    EXPECT_FALSE(d.needsKeeping());
    d.typeText(value(RedTable, 0, 0), s("5"));
    EXPECT_TRUE(d.needsKeeping());
    d.markSaved();
    EXPECT_FALSE(d.needsKeeping());
    d.typeText(value(RedTable, 0, 0), s("6"));
    EXPECT_TRUE(d.needsKeeping());
    // The saved state is a position in the history, so an undo that returns to it makes the
    // document count as kept again.
    d.undo(); // back to what was saved
    EXPECT_FALSE(d.needsKeeping());
    d.redo();
    // The redo has restored the unsaved 6; an export settles the question just as a save would.
    d.markExported();
    EXPECT_FALSE(d.needsKeeping());
}

// The numbers are not a consistent measurement. They differ from one another so that two fields
// swapped on the way through a file would show in a comparison.
StructureRow measuredStack(const char *file, const char *channel, double biovolume)
{
    StructureRow r;
    r.file = s(file);
    r.channel = s(channel);
    r.slices = 12;
    r.zStepUm = 0.5;
    r.biovolumeUm3 = biovolume;
    r.biomassUm3PerUm2 = 1.25;
    r.meanThicknessUm = 2.5;
    r.maxThicknessUm = 5.5;
    r.roughness = 0.375;
    r.substratumCoverage = 0.625;
    r.surfaceToBiovolumePerUm = 1.75;
    r.mode = s("single");
    r.threshold = 41;
    r.frame = 3;
    r.pixelWidthUm = 0.125;
    r.pixelHeightUm = 0.25;
    r.pixelSizeSource = s("the TIFF resolution");
    r.zStepSource = s("given");
    return r;
}

// A drop that measures stacks adds their rows in its own step: undone with the values it wrote,
// redone with them, kept by a save or an export like the tables, and replaced by an opened file.
TEST(ResultsDocumentTest, StructureRowsAreAStepOfTheDropThatMeasuredThem)
{
    ResultsDocument d;
    int told = 0;
    // Counts announcements for the total checked below: three adds, one undo and one redo make 5.
    // Undoing or redoing the drop tells once, although the drop holds two adds.
    QObject::connect(&d, &ResultsDocument::structureRowsChanged, [&] { ++told; });
    d.addStructureRows({measuredStack("/data/a.tif", "red", 100)});
    d.beginStep(s("Drop of 2 file(s)"));
    d.addStructureRows({measuredStack("/data/b.tif", "red", 200), measuredStack("/data/b.tif", "green", 300)});
    d.addStructureRows({measuredStack("/data/c.tif", "red", 400)});
    d.endStep();
    ASSERT_EQ(d.history().count(), 2);
    // Steps are indexed from 0, so this is the second one, and it bears the name given to
    // beginStep rather than one from the adds inside it.
    EXPECT_EQ(d.history().text(1), s("Drop of 2 file(s)"));
    ASSERT_EQ(d.structureRows().size(), 4u);
    EXPECT_EQ(d.structureRows()[2].channel, s("green"));
    EXPECT_TRUE(d.needsKeeping());
    d.undo();
    ASSERT_EQ(d.structureRows().size(), 1u);
    EXPECT_EQ(d.structureRows()[0].biovolumeUm3, 100);
    d.redo();
    EXPECT_EQ(d.structureRows().size(), 4u);
    EXPECT_EQ(told, 5);
    d.markExported();
    EXPECT_FALSE(d.needsKeeping());
    // Takes the drop away again, leaving one row. That is not the exported state, so the question
    // returns until the save.
    d.undo();
    EXPECT_TRUE(d.needsKeeping());
    d.markSaved();
    EXPECT_FALSE(d.needsKeeping());

    DocumentContents opened;
    opened.structure = {measuredStack("/data/z.tif", "blue", 7)};
    d.replaceContents(opened, s("Open"));
    EXPECT_EQ(d.structureRows(), opened.structure);
    // Back to the single row from before the opened file, not to an empty list.
    d.undo();
    EXPECT_EQ(d.structureRows().size(), 1u);
    EXPECT_EQ(d.contents().structure, d.structureRows());
}

// Fills a document through its normal calls, so the fraction table and shared headers are as real
// use leaves them, then adds the settings. The damage test relies on particular values set here,
// such as the record in red column 2, row 3, so changing them means checking its cases too.
ResultsFileContents sampleContents()
{
    ResultsDocument d;
    FormulaChoice f = redOverRed();
    f.shown = {true, false, true, true};
    d.setFormula(f);
    // Every field of this record holds a value of its own, so that a field read from its neighbour
    // cannot give back what was saved.
    CellProvenance counted;
    counted.filePath = s("/data/cells 1.png");
    counted.time = QDateTime(QDate(2026, 12, 15), QTime(10, 30, 5, 250));
    counted.command = AnalysisCommand::Recount;
    counted.channel = Channel::Green;
    counted.mode = DetectionMode::Sum;
    counted.threshold = 41;
    counted.thresholdSource = s("triangle");
    counted.triangleThreshold = true;
    counted.suggestedRange = false;
    counted.passes = 7;
    counted.lowerPosition = 43;
    counted.upperPosition = 47;
    counted.minCellSize = 53;
    counted.maxCellSize = 59;
    counted.fixedMean = 61.5;
    counted.detectedPixels = 67;
    counted.labelCount = 71;
    counted.acceptedCells = 73;
    counted.meanCellSize = 79.25;
    counted.objectsBelow = 83;
    counted.objectsAbove = 89;
    counted.clumpPixels = 97;
    counted.effectiveText = s("3.625");
    counted.excludedByHand = 101;
    counted.removedObjects = 103;
    counted.removedPixels = 107;
    counted.tableText = s("3.500");
    counted.effectiveLow = 3.25;
    counted.effectiveHigh = 3.875;
    counted.singleCellMean = 81.5;
    counted.singleCellMeanError = 1.125;
    counted.fileSize = 109;
    counted.fileModified = QDateTime(QDate(2026, 12, 13), QTime(8, 5, 30, 500), Qt::UTC);
    counted.fileCheck = FileCheck::Gone;
    counted.channelMap = s("2,1,0");
    counted.slice = s("max");
    counted.frame = s("2");
    counted.pixelWidthUm = 0.108;
    counted.pixelHeightUm = 0.125;
    counted.imageWidth = 2048;
    counted.imageHeight = 1536;
    counted.channelFiles = s("red=well_C1.tif;green=well_C2.tif");
    // The text matches the tableText of the record, as for a value just counted.
    d.writeAnalysisValue({RedTable, 2, 3}, s("3.500"), counted);
    CellProvenance stamped = analysed("/data/cells 2.png", "12.000");
    stamped.effectiveLow = 9.5;
    // JSON has no way to write infinity as a number, so this checks that an open upper bound
    // survives the file all the same.
    stamped.effectiveHigh = INFINITY; // no upper bound
    // Larger than a 32-bit integer can hold, so a size narrowed anywhere on the way would not
    // compare equal.
    stamped.fileSize = 5000000123;
    stamped.fileModified = QDateTime(QDate(2026, 12, 14), QTime(9, 15, 0, 125), Qt::UTC);
    stamped.fileCheck = FileCheck::Changed;
    stamped.thresholdSource = s("background+4sd");
    stamped.channelFiles = s("red=cells 2_C1.png;green=cells 2_C2.png");
    d.writeAnalysisValue({GreenTable, 6, 99}, s("12.000"), stamped);
    // Typed over the counted 12.000 while the record stays, so the file has to carry a cell text
    // and a record text that differ.
    d.typeText(value(GreenTable, 6, 99), s("11.5"));
    d.typeText(header(3), s("0.25"));
    StructureRow flat = measuredStack("/data/flat.tif", "blue", 0);
    // A row without a value for these two ratios, to check that a missing value comes back as
    // missing and not as 0.
    flat.roughness.reset();
    flat.surfaceToBiovolumePerUm.reset();
    d.addStructureRows({measuredStack("/data/stack 1.tif", "green", 1234.5), flat});
    // The settings, each of its own value as well.
    ResultsFileContents contents{d.contents(), {}};
    contents.settings.detectionMode = 2;
    contents.settings.channel = 1;
    contents.settings.threshold = 77;
    contents.settings.passItem = 3;
    contents.settings.fixedSizes = true;
    // Kept as the texts in the input fields, so an empty one and one that is no number must
    // survive as well.
    contents.settings.meanSizes = {s("57.5"), QString(), s("abc")};
    contents.settings.upperMaximum = 13869;
    contents.settings.upperPosition = 13000;
    // The sliders are independent: the lower one may stand above the upper one.
    contents.settings.lowerMaximum = 13868;
    contents.settings.lowerPosition = 13500;
    return contents;
}

TEST(ResultsDocumentTest, AResultsFileGivesBackWhatWasSaved)
{
    const ResultsFileContents saved = sampleContents();
    // The dot is the decimal sign for writing and reading alike, so nothing is converted and the
    // comparisons below can be exact.
    const ResultsFileContents read = readResultsFileText(resultsFileText(saved, '.'), s("r.tessarine"), '.');
    EXPECT_EQ(read.document.tables, saved.document.tables);
    EXPECT_EQ(read.document.records, saved.document.records);
    EXPECT_EQ(read.document.formula, saved.document.formula);
    EXPECT_EQ(read.document.structure, saved.document.structure);
    EXPECT_EQ(read.settings, saved.settings);

    // Opened with a decimal comma, the number texts read in it; other texts stay as they are.
    const ResultsFileContents comma = readResultsFileText(resultsFileText(saved, '.'), s("r.tessarine"), ',');
    EXPECT_EQ(comma.document.tables.values[RedTable].text(2, 3), s("3,500"));
    EXPECT_EQ(comma.document.tables.headers[RedTable].text(3, 0), s("0,25"));
    EXPECT_EQ(comma.document.records.find({RedTable, 2, 3})->tableText, s("3,500"));
    EXPECT_EQ(comma.settings.meanSizes[0], s("57,5"));
    EXPECT_EQ(comma.settings.meanSizes[2], s("abc"));

    // Records from before the file's stamp and the threshold's source were kept read as records
    // without a stamp, of a threshold from the slider.
    QJsonObject root = QJsonDocument::fromJson(resultsFileText(saved, '.')).object();
    QJsonArray records = root[s("records")].toArray();
    // The loop variable refers to the element in the array, but toObject gives a copy. The
    // shortened record therefore has to be assigned back to entry, and the array back into root,
    // or the old text would still hold the removed keys.
    for (auto &&entry : records) {
        QJsonObject record = entry.toObject();
        for (const char *key : {"fileSize", "fileModified", "fileCheck", "thresholdSource", "suggestedThreshold"})
            record.remove(s(key));
        entry = record;
    }
    root[s("records")] = records;
    // A missing structure list reads as no rows, whereas missing tables make the file damaged.
    root.remove(s("structure"));
    const ResultsFileContents old = readResultsFileText(QJsonDocument(root).toJson(), s("r.tessarine"), '.');
    EXPECT_TRUE(old.document.structure.empty());
    const CellProvenance *unstamped = old.document.records.find({GreenTable, 6, 99});
    ASSERT_TRUE(unstamped);
    // The saved record had a size of 5000000123 and the source background+4sd, so the values
    // expected here can come only from the defaults for absent keys.
    EXPECT_EQ(unstamped->fileSize, -1);
    EXPECT_FALSE(unstamped->fileModified.isValid());
    EXPECT_EQ(unstamped->fileCheck, FileCheck::Unchecked);
    EXPECT_EQ(unstamped->thresholdSource, s("given"));
    EXPECT_FALSE(old.document.records.find({RedTable, 2, 3})->triangleThreshold);
}

// Each case breaks one thing in a file that otherwise reads well and expects the exact reason, so
// a check that fires for some other cause fails the test.
TEST(ResultsDocumentTest, DamagedAndNewerFilesAreRefusedWithTheReason)
{
    const QByteArray good = resultsFileText(sampleContents(), '.');
    // Parses the good text afresh for each case, so no damage carries over into the next. The
    // change gets the root object by reference.
    const auto edited = [&](auto change) {
        QJsonObject root = QJsonDocument::fromJson(good).object();
        change(root);
        return QJsonDocument(root).toJson();
    };
    // Qt's JSON containers have value semantics: the nested object is a copy, and without the last
    // assignment the change would be lost. The lambdas for records and headers write back level by
    // level for the same reason.
    const auto inObject = [](QJsonObject &root, const char *key, auto change) {
        QJsonObject o = root[s(key)].toObject();
        change(o);
        root[s(key)] = o;
    };
    // Limits can depend on other settings of the sample: a lowerPosition of 13870 is refused
    // because its lowerMaximum is 13868.
    const auto setting = [&](const char *key, QJsonValue v) {
        return edited([&](QJsonObject &r) { inObject(r, "settings", [&](QJsonObject &o) { o[s(key)] = v; }); });
    };
    const auto inRecords = [&](auto change) {
        return edited([&](QJsonObject &r) {
            QJsonArray records = r[s("records")].toArray();
            change(records);
            r[s("records")] = records;
        });
    };
    // Changes the first record, the red one at column 2, row 3. Its passes go from 7, which reads
    // well, to 4, which does not, though 4 lies below it.
    const auto recordField = [&](const char *key, QJsonValue v) {
        return inRecords([&](QJsonArray &records) {
            QJsonObject record = records[0].toObject();
            record[s(key)] = v;
            records[0] = record;
        });
    };
    // Changes the header of one table alone. The text 4 h in the red table is reported as no
    // number before the rows are compared; 6.5 in table 2 is a number, but the other tables have 6
    // in that column, so the rows differ.
    const auto header = [&](int table, int column, const char *text) {
        return edited([&](QJsonObject &r) {
            QJsonArray tables = r[s("tables")].toArray();
            QJsonObject t = tables[table].toObject();
            QJsonArray h = t[s("header")].toArray();
            h[column] = s(text);
            t[s("header")] = h;
            tables[table] = t;
            r[s("tables")] = tables;
        });
    };
    const char *const damaged = "\"r\" is not a Tessarine results file, or it is damaged: ";
    // The expected message follows "damaged: "; the newer file's message is whole.
    const struct {
        const char *name;
        QByteArray text;
        // Null where the exact reason would depend on where the cut falls in the sample; then just
        // the common beginning of the message is checked.
        const char *reason;
    } cases[] = {
        {"not JSON", "{\"format\": ", "its text breaks off in line 1, before its end."},
        {"cut short", "{\n  \"format\": \"Tessarine results\",\n  \"tables\": [\n    [\"1\", \"2\"",
         "its text breaks off in line 4, before its end."},
        {"cut in half", good.left(good.size() / 2), nullptr},
        {"garbled", "{\n  \"format\": \"Tessarine results\",\n  \"version\": 1x\n}", "its text is garbled in line 3."},
        {"another format", edited([](QJsonObject &r) { r[s("format")] = s("x"); }),
         "it names no Tessarine results format."},
        {"no tables", edited([](QJsonObject &r) { r.remove(s("tables")); }), "\"tables\" is missing."},
        {"threshold out of range", setting("threshold", 256), "\"threshold\" is out of range."},
        {"lower slider beyond its maximum", setting("lowerPosition", 13870), "\"lowerPosition\" is out of range."},
        {"upper maximum beyond any picture", setting("upperMaximum", 1000000), "\"upperMaximum\" is out of range."},
        {"a red header typed as no number", header(0, 2, "4 h"), "the header \"4 h\" is not a number."},
        {"header rows out of step", header(2, 5, "6.5"), "the header rows differ."},
        {"negative detected pixels", recordField("detectedPixels", -5), "\"detectedPixels\" is out of range."},
        {"more detected pixels than any picture", recordField("detectedPixels", 1e20),
         "\"detectedPixels\" is out of range."},
        {"a fraction of a pixel", recordField("detectedPixels", 12.5), "\"detectedPixels\" is out of range."},
        {"passes of no item", recordField("passes", 4), "\"passes\" is out of range."},
        {"a record's slider beyond any picture", recordField("upperPosition", 30000),
         "\"upperPosition\" is out of range."},
        {"a record's file stamp is no time", recordField("fileModified", s("yesterday")),
         "\"fileModified\" is not a time."},
        {"a structure row without its biovolume", edited([](QJsonObject &r) {
             QJsonArray rows = r[s("structure")].toArray();
             QJsonObject row = rows[0].toObject();
             row.remove(s("biovolumeUm3"));
             rows[0] = row;
             r[s("structure")] = rows;
         }),
         "\"biovolumeUm3\" is missing."},
        {"a duplicated record", inRecords([](QJsonArray &records) { records.append(records[0]); }),
         "two records are of the same cell (red table, column 2, row 3)."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        try {
            // The result is dropped on purpose: the read has to throw, and the line after it is
            // reached only when it did not.
            readResultsFileText(c.text, s("r"), '.');
            ADD_FAILURE() << "not refused";
        } catch (const Error &e) {
            if (c.reason)
                EXPECT_EQ(e.message(), s(damaged) + s(c.reason));
            else
                EXPECT_TRUE(e.message().startsWith(s(damaged))) << e.message().toStdString();
        }
    }

    try {
        // One above the current version, whatever that is, but the expected message spells out
        // formats 2 and 1, so raising ResultsFileVersion means changing that text too. The message
        // lacks the damaged wording, since such a file is intact.
        readResultsFileText(edited([](QJsonObject &r) { r[s("version")] = ResultsFileVersion + 1; }), s("r"), '.');
        ADD_FAILURE() << "a newer file was not refused";
    } catch (const Error &e) {
        EXPECT_EQ(e.message(), s("\"r\" was saved by a newer version of Tessarine (results format 2); this version "
                                 "reads format 1. The results shown are kept."));
    }
}

} // namespace
} // namespace tess
