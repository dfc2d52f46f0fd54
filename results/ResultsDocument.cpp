/*
 * Applies edits to the result tables, analysis records and structure rows at once and gathers them
 * into undoable steps. A cell change passes through write, which collects it in the open step; the
 * outermost endStep pushes what was collected onto the undo stack and refreshes. Undo and redo
 * replay a step through applyStep, which collects nothing and refreshes as well. Fraction values
 * are derived, so refresh recomputes them and they enter no step. Steps nest by a depth counter,
 * so a beginStep needs its endStep; AnalysisStep keeps that pairing when a command ends in an
 * error.
 */
#include "ResultsDocument.h"

#include "results/CellNumber.h"
#include "results/UnexportedResults.h"

#include <QFileInfo>

#include <algorithm>
#include <utility>

namespace tess {

// The export snapshot starts as a copy of the fresh tables; this relies on current being declared,
// and so constructed, before exported.
ResultsDocument::ResultsDocument(QObject *parent) : QObject(parent), exported(current) {}

ResultsDocument::~ResultsDocument()
{
    // The commands refer to the document; they go before its tables do.
    undoStack.clear();
}

const QString &ResultsDocument::text(const DocumentCell &cell) const
{
    // A header table has one row, so the row of a header cell is ignored here.
    const size_t k = size_t(cell.table);
    return cell.header ? current.headers[k].text(cell.column, 0) : current.values[k].text(cell.column, cell.row);
}

std::vector<TableCell> ResultsDocument::cellsRecordingFile(const QString &filePath) const
{
    // absoluteFilePath does not resolve symbolic links, so a file reached through a link matches
    // only records that name the link.
    const QString wanted = QFileInfo(filePath).absoluteFilePath();
    std::vector<TableCell> cells;
    for (const auto &[cell, record] : provenance.records())
        if (record.filePath == wanted)
            cells.push_back(cell);
    return cells;
}

void ResultsDocument::announce(ResultTable table, bool header, int c0, int r0, int c1, int r1)
{
    emit cellsChanged(table, header, c0, r0, c1, r1);
}

// Sets one side of a change, text and record together, so that a value never stands beside the
// record of another state. It collects nothing, which lets both write and the undo replay use it.
void ResultsDocument::apply(const CellChange &change, bool forward)
{
    const DocumentCell &cell = change.cell;
    const size_t k = size_t(cell.table);
    const QString &text = forward ? change.after : change.before;
    if (cell.header) {
        current.headers[k].setText(cell.column, 0, text);
    } else {
        current.values[k].setText(cell.column, cell.row, text);
        // An absent record is a state of its own: the cell had none on that side, so one it holds
        // now must go.
        const std::optional<CellProvenance> &record = forward ? change.recordAfter : change.recordBefore;
        if (record)
            provenance.record(cell.valueCell(), *record);
        else
            provenance.forget(cell.valueCell());
    }
    if (!bulk)
        announce(cell.table, cell.header, cell.column, cell.row, cell.column, cell.row);
}

// Needs an open step, since the change waits in openStep until the outermost endStep. The old text
// and record are taken before apply overwrites them.
void ResultsDocument::write(const DocumentCell &cell, const QString &text, std::optional<CellProvenance> record)
{
    CellChange change{cell, this->text(cell), text, std::nullopt, std::move(record)};
    if (!cell.header)
        if (const CellProvenance *before = provenance.find(cell.valueCell()))
            change.recordBefore = *before;
    // The record counts as well as the text: measuring "12" again from another file leaves the
    // text alone but is still a change to undo.
    if (change.before == change.after && change.recordBefore == change.recordAfter)
        return;
    apply(change, true);
    openStep.push_back(std::move(change));
}

void ResultsDocument::beginStep(const QString &name)
{
    // Only the outermost step gives the name: a typed header stays "Edit header" although
    // propagateHeaders opens "Copy header row" within it.
    if (stepDepth++ == 0)
        openStepName = name;
}

namespace {
// Tells that the document changed once the refresh that follows a change is over, also when it
// ended in an error: the change itself stands.
class ChangedOnLeaving {
public:
    explicit ChangedOnLeaving(ResultsDocument &changed) : document(changed) {}
    // Runs during unwinding too, and a destructor is noexcept by default, so a directly connected
    // slot must not let an exception out.
    ~ChangedOnLeaving() { emit document.changed(); }
    ChangedOnLeaving(const ChangedOnLeaving &) = delete;
    ChangedOnLeaving &operator=(const ChangedOnLeaving &) = delete;

private:
    ResultsDocument &document;
};
} // namespace

// Only the call that brings the depth back to zero commits. If its refresh throws, the command is
// already on the undo stack and the changes stand.
bool ResultsDocument::endStep()
{
    Q_ASSERT(stepDepth > 0);
    if (--stepDepth > 0)
        return false;
    // The open step is emptied before anything else happens, even when there turns out to be
    // nothing to commit, so that no change or bulk flag leaks into the next step.
    std::vector<CellChange> changes = std::exchange(openStep, {});
    const bool bulkStep = std::exchange(openStepBulk, false);
    std::optional<StructureChange> structureChange = std::exchange(openStructure, std::nullopt);
    // Rows that were changed and set back within the step leave nothing to undo.
    if (structureChange && structureChange->before == structureChange->after)
        structureChange.reset();
    if (changes.empty() && !structureChange)
        return false;
    // push takes ownership of the command and calls its redo at once, at a time when the changes
    // already stand in the tables.
    undoStack.push(new DocumentCommand(*this, openStepName, std::move(changes), bulkStep, std::move(structureChange)));
    const ChangedOnLeaving changedAfterRefresh(*this);
    refresh();
    return true;
}

void ResultsDocument::writeAnalysisValue(const TableCell &cell, const QString &text, const CellProvenance &record)
{
    // Within an analysis command this only deepens the open step, so its values share one undo
    // entry and one refresh.
    beginStep(commandName(record.command));
    write({cell.table, cell.column, cell.row, false}, text, record);
    endStep();
}

void ResultsDocument::addStructureRows(const StructureRows &rows)
{
    if (rows.empty())
        return;
    // setStructure takes the whole table, so the new rows are joined to a copy of the present
    // ones.
    StructureRows more = structure;
    more.insert(more.end(), rows.begin(), rows.end());
    beginStep(QStringLiteral("Structure"));
    setStructure(more);
    endStep();
}

void ResultsDocument::setStructure(const StructureRows &rows)
{
    if (rows == structure)
        return;
    // Only the first change in a step stores the old rows; later ones move just the end state.
    // With 2 rows, adding 1 and then 2 gives one change from 2 rows to 5.
    if (!openStructure)
        openStructure = StructureChange{structure, {}};
    structure = rows;
    openStructure->after = rows;
    emit structureRowsChanged();
}

namespace {
// A header text that is not empty must convert, or the chart could not place its column.
void checkHeader(const QString &text)
{
    // Called only for the error it raises on a text that is no number; the number itself is
    // dropped.
    if (!text.isEmpty())
        cellNumber(text, localeDecimalSeparator());
}

bool inside(const DocumentCell &cell)
{
    return cell.column >= 0 && cell.column < ResultColumnCount && cell.row >= 0 &&
           cell.row < (cell.header ? 1 : ResultRowCount);
}
} // namespace

void ResultsDocument::typeText(const DocumentCell &cell, const QString &text)
{
    // Blue values are written only as an analysis writes them; fraction cells only by the refresh.
    const bool writable = cell.header ? cell.table == RedTable : cell.table != FractionTable;
    if (!writable || !inside(cell))
        return;
    // Must come before beginStep: an error thrown after it would leave the step open, as nothing
    // here would end it.
    if (cell.header)
        checkHeader(text);
    beginStep(cell.header ? QStringLiteral("Edit header") : QStringLiteral("Typing"));
    // write replaces the record along with the text, so the present one has to be passed on;
    // without it the cell would no longer show as an edited analysis value.
    std::optional<CellProvenance> record;
    if (const CellProvenance *kept = cell.header ? nullptr : provenance.find(cell.valueCell()))
        record = *kept;
    write(cell, text, record);
    // Copied inside the same step, so one undo takes back all four header rows.
    if (cell.header)
        propagateHeaders();
    endStep();
}

// An empty result means either that everything fitted or that the table takes no typing. Rows may
// differ in length.
QStringList ResultsDocument::paste(const DocumentCell &topLeft, const std::vector<QStringList> &rows)
{
    QStringList leftOut;
    if (!acceptsTyping(topLeft.table, topLeft.header))
        return leftOut;
    // Targets are gathered first, so that the header check sees each of them before the first
    // write.
    std::vector<std::pair<DocumentCell, QString>> writes;
    for (size_t i = 0; i < rows.size(); ++i)
        for (qsizetype j = 0; j < rows[i].size(); ++j) {
            DocumentCell cell = topLeft;
            cell.column += int(j);
            cell.row += int(i);
            // A header has only row 0: two lines pasted onto the header row write the first, and
            // the texts of the second are returned.
            if (inside(cell))
                writes.emplace_back(cell, rows[i][j]);
            else
                leftOut << rows[i][j];
        }
    // A pasted header that is no number is refused before any cell changes.
    if (topLeft.header)
        for (const auto &[cell, text] : writes)
            checkHeader(text);
    beginStep(QStringLiteral("Paste"));
    for (const auto &[cell, text] : writes) {
        std::optional<CellProvenance> record;
        if (const CellProvenance *kept = cell.header ? nullptr : provenance.find(cell.valueCell()))
            record = *kept;
        write(cell, text, record);
    }
    if (topLeft.header)
        propagateHeaders();
    endStep();
    return leftOut;
}

void ResultsDocument::clear(const std::vector<DocumentCell> &cells)
{
    beginStep(QStringLiteral("Clear"));
    bool header = false;
    for (const DocumentCell &cell : cells)
        if (acceptsTyping(cell.table, cell.header) && inside(cell)) {
            // Passing no record makes apply forget the one the cell had. A cell already empty and
            // without a record adds nothing to the step.
            write(cell, QString(), std::nullopt);
            header = header || cell.header;
        }
    // Emptied red headers are copied as well, so the other header rows do not keep the old texts.
    if (header)
        propagateHeaders();
    endStep();
}

void ResultsDocument::propagateHeaders()
{
    beginStep(QStringLiteral("Copy header row"));
    // write drops copies that change nothing, so with equal header rows the step stays empty and
    // is not pushed.
    for (int c = 0; c < ResultColumnCount; ++c)
        for (ResultTable k : {GreenTable, BlueTable, FractionTable})
            write({k, c, 0, true}, current.headers[RedTable].text(c, 0), std::nullopt);
    endStep();
}

// The formula is not part of the undo history. Choosing the same one again still refreshes, but
// sends neither formulaChanged nor changed.
void ResultsDocument::setFormula(const FormulaChoice &formula)
{
    if (formula == choice) {
        refresh();
        return;
    }
    // Set before the signal, so that a slot reading formula() gets the new choice.
    choice = formula;
    emit formulaChanged();
    const ChangedOnLeaving changedAfterRefresh(*this);
    refresh();
}

namespace {
// Announces the cells written in between as one reset of the tables, also when an error ends the writing.
class TablesReset {
public:
    TablesReset(ResultsDocument &announcing, bool &bulkFlag, bool on)
        : document(on ? &announcing : nullptr), bulk(bulkFlag)
    {
        if (!on)
            return;
        emit announcing.tablesAboutToBeReset();
        bulk = true;
    }
    ~TablesReset()
    {
        if (!document)
            return;
        // Lifted before the signal, so that a cell changed by a slot of tablesReset is announced
        // again.
        bulk = false;
        emit document->tablesReset();
    }
    TablesReset(const TablesReset &) = delete;
    TablesReset &operator=(const TablesReset &) = delete;

private:
    ResultsDocument *document;
    bool &bulk;
};
} // namespace

// Undo walks the changes backwards. A cell written "1" to "2" and then "2" to "3" goes back to "2"
// and ends at "1"; walked forwards it would end at "2".
void ResultsDocument::applyStep(const std::vector<CellChange> &changes, bool forward, bool bulkStep,
                                const std::optional<StructureChange> &structureChange)
{
    if (structureChange) {
        structure = forward ? structureChange->after : structureChange->before;
        emit structureRowsChanged();
    }
    {
        // The reset ends with this block, before the refresh: refresh calls announce without
        // looking at bulk, and cellsChanged must not fall between the two reset signals.
        const TablesReset reset(*this, bulk, bulkStep);
        // Undone, a cell written twice in one step gets its first text back.
        if (forward)
            for (const CellChange &change : changes)
                apply(change, true);
        else
            for (auto change = changes.rbegin(); change != changes.rend(); ++change)
                apply(*change, false);
    }
    const ChangedOnLeaving changedAfterRefresh(*this);
    refresh();
}

void ResultsDocument::refresh()
{
    RefreshSettings settings;
    settings.numerator = choice.numerator;
    settings.denominator = choice.denominator;
    settings.shown = choice.shown;
    settings.decimalSeparator = localeDecimalSeparator();
    // RefreshResults rewrites the fraction table and the marks in place, so copies are needed to
    // find what changed.
    const TextTable before = current.values[FractionTable];
    const OneSidedFractions marksBefore = oneSided;
    ChartSeriesData series;
    RefreshResults(current, settings, series, oneSided);
    // The fraction cells the refresh rewrote or marked anew.
    int c0 = ResultColumnCount, r0 = ResultRowCount, c1 = -1, r1 = -1;
    const TextTable &after = current.values[FractionTable];
    for (int c = 0; c < ResultColumnCount; ++c)
        for (int r = 0; r < ResultRowCount; ++r)
            if (before.text(c, r) != after.text(c, r) || marksBefore.emptyTerms(c, r) != oneSided.emptyTerms(c, r)) {
                // The bounds form one rectangle around the changes: cells (1, 2) and (3, 0) give
                // columns 1 to 3 and rows 0 to 2, unchanged cells between them included.
                c0 = std::min(c0, c), c1 = std::max(c1, c);
                r0 = std::min(r0, r), r1 = std::max(r1, r);
            }
    // c1 is still -1 when no cell differed, and then nothing is announced.
    if (c1 >= 0)
        announce(FractionTable, false, c0, r0, c1, r1);
    // Texts that the last refresh had already met were told then.
    std::vector<UnreadableText> met;
    // Compared with the previous refresh, so this must come before chartSeries is replaced below.
    // The text is part of the comparison: a different note in the same cell is told again, and so
    // is one that was gone for a refresh.
    for (const UnreadableText &text : series.unreadable)
        if (std::find(chartSeries.unreadable.begin(), chartSeries.unreadable.end(), text) ==
            chartSeries.unreadable.end())
            met.push_back(text);
    // Each count point's interval, from the record of its cell while the cell holds what it wrote.
    for (int k = RedTable; k < FractionTable; ++k)
        for (const QPoint &cell : series.pointCells[size_t(k)]) {
            const CellProvenance *record = provenance.find({ResultTable(k), cell.x(), cell.y()});
            const bool own = record && !editedByHand(record, current.values[size_t(k)].text(cell.x(), cell.y()));
            // A point without an interval still gets an empty entry, because intervals are matched
            // to points by position.
            series.pointIntervals[size_t(k)].append(
                own && record->effectiveLow && record->effectiveHigh
                    ? std::optional(std::pair(*record->effectiveLow, *record->effectiveHigh))
                    : std::nullopt);
        }
    // Stored before refreshed is sent, so that slots calling series() get the new points.
    chartSeries = std::move(series);
    emit refreshed();
    if (!met.empty())
        emit unreadableTextsMet(met);
}

DocumentContents ResultsDocument::contents() const
{
    return {current, provenance, choice, structure};
}

void ResultsDocument::replaceContents(const DocumentContents &contents, const QString &name)
{
    beginStep(name);
    // Kept with the step, so that undoing or redoing it also announces one reset instead of each
    // cell.
    openStepBulk = true;
    {
        const TablesReset reset(*this, bulk, true);
        // The fraction table follows from the others at the refresh.
        for (int k = RedTable; k < FractionTable; ++k)
            for (int c = 0; c < ResultColumnCount; ++c)
                for (int r = 0; r < ResultRowCount; ++r) {
                    const TableCell cell{ResultTable(k), c, r};
                    std::optional<CellProvenance> record;
                    // A cell without a record in the new contents passes none, which removes a
                    // record left from the old ones.
                    if (const CellProvenance *found = contents.records.find(cell))
                        record = *found;
                    write({cell.table, c, r, false}, contents.tables.values[size_t(k)].text(c, r), std::move(record));
                }
        // Headers are taken for all four tables as the contents hold them, not copied from the red
        // row.
        for (int k = 0; k < ResultTableCount; ++k)
            for (int c = 0; c < ResultColumnCount; ++c)
                write({ResultTable(k), c, 0, true}, contents.tables.headers[size_t(k)].text(c, 0), std::nullopt);
    }
    setStructure(contents.structure);
    const bool formulaDiffers = choice != contents.formula;
    // Set before endStep, whose refresh must already compute with the new formula. Undoing the
    // step brings back cells and structure rows but leaves this formula.
    choice = contents.formula;
    if (formulaDiffers)
        emit formulaChanged();
    // A committed step has already refreshed and sent changed. Only a formula that differs while
    // the tables stayed the same still needs both.
    if (endStep() || !formulaDiffers)
        return;
    const ChangedOnLeaving changedAfterRefresh(*this);
    refresh();
}

// Tables and structure rows are judged apart, so an export may cover one and a save the other. The
// save counts for the tables only if the records match too.
bool ResultsDocument::needsKeeping() const
{
    const bool tablesUnkept = holdsUnexportedValues(current, exported) &&
                              !(saved && saved->tables == current && saved->records == provenance);
    const bool structureUnkept =
        !structure.empty() && structure != exportedStructure && !(saved && saved->structure == structure);
    return tablesUnkept || structureUnkept;
}

AnalysisStep::AnalysisStep(ResultsDocument &stepping, const QString &name) : document(&stepping)
{
    stepping.beginStep(name);
}

AnalysisStep::~AnalysisStep()
{
    // Null after finish, which has then ended the step itself.
    if (!document)
        return;
    // The refresh in endStep may throw, and an exception leaving a destructor would terminate the
    // program.
    try {
        document->endStep();
    } catch (...) {
        // The error that ends the command is the one to tell.
    }
}

// To be called once. The pointer is cleared before endStep, so that if the refresh throws, the
// destructor does not end the step a second time and upset the depth count.
void AnalysisStep::finish()
{
    // An analysis command ends with a refresh also when it wrote nothing.
    ResultsDocument *ending = std::exchange(document, nullptr);
    if (!ending->endStep())
        ending->refresh();
}

} // namespace tess
