#pragma once

#include "results/CellProvenance.h"
#include "results/DocumentChange.h"
#include "results/OneSidedFractions.h"
#include "results/RefreshResults.h"
#include "results/ResultsTables.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QUndoStack>

#include <array>
#include <optional>
#include <vector>

namespace tess {

// The fraction formula of the six check boxes and the ticks of the series list.
struct FormulaChoice {
    std::array<bool, 3> numerator = {false, false, false};               // CheckBox2, CheckBox4, CheckBox6
    std::array<bool, 3> denominator = {false, false, false};             // CheckBox3, CheckBox5, CheckBox7
    std::array<bool, ResultTableCount> shown = {true, true, true, true}; // CheckListBox1
    bool operator==(const FormulaChoice &) const = default;
};

// What a results file and the recovery file hold of the document.
struct DocumentContents {
    ResultsTables tables;
    ProvenanceStore records;
    FormulaChoice formula;
    StructureRows structure;
};

// The results of a run: the four value tables and their header rows, the fraction formula, the record
// of every analysis value and what the last export and the last save held. The window's grids and
// chart show it; every change goes through it, is one step of its undo history, and ends with a
// refresh of the fraction table and the chart's series, so that no fraction is ever stale.
//
// A typed or pasted header that is not a number is refused with tess::Error before anything changes.
// A value that is not a number is kept as the user's note: the refresh leaves its column without
// figures and its row without a fraction, and tells such a text once, when it first meets it.
class ResultsDocument : public QObject {
    Q_OBJECT
public:
    explicit ResultsDocument(QObject *parent = nullptr);
    ~ResultsDocument() override;

    const ResultsTables &tables() const { return current; }
    const QString &text(const DocumentCell &cell) const;
    const CellProvenance *record(const TableCell &cell) const { return provenance.find(cell); }
    const ProvenanceStore &records() const { return provenance; }
    // The value cells whose record names the file (as an absolute path), in table, column, row order.
    std::vector<TableCell> cellsRecordingFile(const QString &filePath) const;
    const FormulaChoice &formula() const { return choice; }
    // The chart's eight series as the last refresh made them.
    const ChartSeriesData &series() const { return chartSeries; }
    // The fraction cells that the last refresh computed with a checked term empty.
    const OneSidedFractions &oneSidedFractions() const { return oneSided; }
    // The structure of the z-stacks measured, one row per stack and channel, in the order measured.
    const StructureRows &structureRows() const { return structure; }
    // The undo history. Undoing and redoing through it (or through the actions it makes) refreshes the
    // fraction table and the chart as every other change does; changes go through the document only.
    const QUndoStack &history() const { return undoStack; }

    // One typed edit of a cell: a value keeps its record, so that the cell reads as edited by hand; a
    // red header that is not empty must be a number ("'4 h' is not a valid floating point value") and
    // is copied into the other three header rows. Cells of tables that take no typing are left alone
    // (blue values may be written here, as an analysis would, for a caller that fills the tables).
    void typeText(const DocumentCell &cell, const QString &text);
    // Pasted rows from the cell on, as one step; returns the texts that fell beyond the table.
    QStringList paste(const DocumentCell &topLeft, const std::vector<QStringList> &rows);
    // Empties the cells, as one step; a value's record goes with it.
    void clear(const std::vector<DocumentCell> &cells);

    // An analysis command is one step, however many values it writes; begin it before the first write.
    // The step ends (and the refresh runs) at endStep, or at the end of an AnalysisStep that an
    // error leaves. A write outside a step is a step of its own.
    void beginStep(const QString &name);
    // Returns whether the step changed anything (and so was committed and refreshed).
    bool endStep();
    void writeAnalysisValue(const TableCell &cell, const QString &text, const CellProvenance &record);
    // Appends rows to the structure table, within the step of the command that measured them (a step
    // of its own outside one).
    void addStructureRows(const StructureRows &rows);

    void setFormula(const FormulaChoice &formula);
    // Copies the red header row into the others, as one step when it changes anything.
    void propagateHeaders();

    void undo() { undoStack.undo(); }
    void redo() { undoStack.redo(); }
    // Recomputes the fraction table and the series from the tables as they stand.
    void refresh();

    // The document as a whole, for a file; replacing it (open, recovery) is one step, whose undo
    // brings back the tables and records it replaced.
    DocumentContents contents() const;
    void replaceContents(const DocumentContents &contents, const QString &name);

    // The export and the save each keep a snapshot; a document that matches either is kept.
    void markExported()
    {
        exported = current;
        exportedStructure = structure;
    }
    void markSaved() { saved = contents(); }
    // Whether closing now would lose values: the tables hold some, and neither the last export nor the
    // last save or open holds them as they are.
    bool needsKeeping() const;

signals:
    // Cells of one table (value cells, or its header row) changed, within the given bounds; for the
    // fraction table also a change of whether a cell is one-sided.
    void cellsChanged(tess::ResultTable table, bool header, int firstColumn, int firstRow, int lastColumn, int lastRow);
    // Every cell may change at once (open, recovery, or the undo of either): the tables are read anew
    // after tablesReset; no cellsChanged is sent in between.
    void tablesAboutToBeReset();
    void tablesReset();
    // The series were rebuilt by a refresh.
    void refreshed();
    // A refresh read texts that are not numbers and that the refresh before it had not met.
    void unreadableTextsMet(const std::vector<tess::UnreadableText> &texts);
    // The formula choice changed (by setFormula or by an opened file).
    void formulaChanged();
    // The structure table changed (rows added, a step undone or redone, the contents replaced).
    void structureRowsChanged();
    // A change was committed, undone or redone, or the contents replaced.
    void changed();

private:
    friend class DocumentCommand;
    void write(const DocumentCell &cell, const QString &text, std::optional<CellProvenance> record);
    void apply(const CellChange &change, bool forward);
    // A step of the history undone (forward false) or redone, with the refresh that follows every change.
    void applyStep(const std::vector<CellChange> &changes, bool forward, bool bulk,
                   const std::optional<StructureChange> &structureChange);
    // Sets the structure table within the open step, which remembers the rows it had before.
    void setStructure(const StructureRows &rows);
    void announce(ResultTable table, bool header, int c0, int r0, int c1, int r1);

    ResultsTables current;
    ProvenanceStore provenance;
    FormulaChoice choice;
    ChartSeriesData chartSeries;
    OneSidedFractions oneSided;
    QUndoStack undoStack;
    // The changes of the step being made, and its name.
    std::vector<CellChange> openStep;
    QString openStepName;
    std::optional<StructureChange> openStructure;
    int stepDepth = 0;
    // Within a change of every cell: the cells are announced as one reset, not one by one.
    bool bulk = false;
    bool openStepBulk = false;
    StructureRows structure;
    ResultsTables exported;
    StructureRows exportedStructure;
    std::optional<DocumentContents> saved;
};

// Ends an analysis step when it leaves scope without endStep, as when an error ends the command: what
// was written stays and is refreshed; an error of that refresh gives way to the one on its way.
class AnalysisStep {
public:
    AnalysisStep(ResultsDocument &document, const QString &name);
    ~AnalysisStep();
    void finish();
    AnalysisStep(const AnalysisStep &) = delete;
    AnalysisStep &operator=(const AnalysisStep &) = delete;

private:
    ResultsDocument *document;
};

} // namespace tess
