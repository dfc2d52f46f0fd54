// Re-analysis of the values in the tables from the files their records name, with the settings now
// in force: after settling on better settings, every value of a series is brought up to them at once.
#include "Unit1.h"

#include "ErrorBox.h"
#include "NoticeList.h"
#include "ResultsGrid.h"

#include "analysis/Error.h"
#include "intake/ChannelFiles.h"

#include <QAction>
#include <QFileInfo>
#include <QItemSelectionModel>

#include <algorithm>
#include <array>
#include <map>
#include <set>

namespace tess {

namespace {
// The values of one file: the cells whose records name it.
struct FileValues {
    QString path;
    std::vector<TableCell> cells;
};

// How the value's stack was read, from its record: the same slice or projection of the same frame,
// with the same channels as red, green and blue. The first slice for a picture that is no stack.
StackChoice recordedStackChoice(const CellProvenance &record)
{
    StackChoice choice;
    if (record.slice == QLatin1String("max")) {
        choice.planes = StackChoice::Planes::MaxProjection;
    } else if (!record.slice.isEmpty()) {
        choice.planes = StackChoice::Planes::Slice;
        choice.slice = std::max(1, record.slice.toInt());
    }
    choice.frame = std::max(1, record.frame.toInt());
    if (const QStringList channels = record.channelMap.split(QLatin1Char(',')); channels.size() == 3) {
        std::array<int, 3> map = {};
        for (size_t k = 0; k < 3; ++k)
            map[k] = std::max(0, channels[qsizetype(k)].toInt());
        choice.map = map;
    }
    return choice;
}

// The columns selected in the grid, or its current column when nothing is selected.
std::vector<int> selectedColumns(const ResultsGrid *grid)
{
    std::set<int> columns;
    for (const QModelIndex &index : grid->selectionModel()->selectedIndexes())
        columns.insert(index.column());
    if (columns.empty() && grid->currentColumn() >= 0)
        columns.insert(grid->currentColumn());
    return {columns.begin(), columns.end()};
}
} // namespace

void TForm1::installReanalysisActions()
{
    for (ResultTable table : {RedTable, GreenTable, BlueTable}) {
        ResultsGrid *g = grid(table);
        auto *line = new QAction(g);
        line->setSeparator(true);
        auto *all = new QAction(QStringLiteral("Re-analyse all values with the current settings"), g);
        all->setObjectName(QStringLiteral("ReanalyseAll"));
        connect(all, &QAction::triggered, this, guard(this, &TForm1::reanalyseAll));
        auto *columns = new QAction(QStringLiteral("Re-analyse the selected columns with the current settings"), g);
        columns->setObjectName(QStringLiteral("ReanalyseColumns"));
        connect(columns, &QAction::triggered, this,
                [this, table, g] { runGuarded(dialogs(), [&] { reanalyseColumns(table, selectedColumns(g)); }); });
        g->addActions({line, all, columns});
    }
}

void TForm1::reanalyseAll()
{
    std::vector<TableCell> cells;
    for (const auto &[cell, record] : Document.records().records())
        cells.push_back(cell);
    startGuarded(dialogs(), reanalyseValues(cells, QStringLiteral("Re-analyse all values")));
}

void TForm1::reanalyseColumns(ResultTable table, std::vector<int> columns)
{
    std::vector<TableCell> cells;
    for (const auto &[cell, record] : Document.records().records())
        if (cell.table == table && std::find(columns.begin(), columns.end(), cell.column) != columns.end())
            cells.push_back(cell);
    startGuarded(dialogs(), reanalyseValues(cells, QStringLiteral("Re-analyse %1 column(s)").arg(columns.size())));
}

QCoro::Task<> TForm1::reanalyseValues(std::vector<TableCell> cells, QString stepName)
{
    // The values by file, in the order of the tables: each file is decoded once for all its channels,
    // and once more for each other slice, frame or channel mapping of a stack that values were read from.
    std::vector<FileValues> files;
    std::map<QString, size_t> fileIndex;
    int byHand = 0;
    for (const TableCell &cell : cells) {
        const CellProvenance *record = Document.record(cell);
        // Only the channel tables hold analysed values.
        if (!record || cell.table == FractionTable)
            continue;
        // A value the user typed over stays the user's.
        if (editedByHand(record, Document.text({cell.table, cell.column, cell.row, false}))) {
            ++byHand;
            continue;
        }
        const QString picture =
            QStringList{record->filePath, record->slice, record->frame, record->channelMap}.join(QLatin1Char('\n'));
        const auto [at, added] = fileIndex.try_emplace(picture, files.size());
        if (added)
            files.push_back({record->filePath, {}});
        files[at->second].cells.push_back(cell);
    }
    if (files.empty()) {
        dialogs().showNotice(byHand > 0 ? QStringLiteral("Every value there was edited by hand; none was re-analysed.")
                                        : QStringLiteral("There are no analysed values to re-analyse."));
        co_return;
    }

    takenThreshold.reset();
    Provenance.beginCommand(AnalysisCommand::ReanalyseAll);
    uncounted.clear();
    // All the values are one step of the undo history; an error keeps what was re-analysed before it.
    AnalysisStep step(Document, stepName);
    QStringList kept; // "name (gone)"
    const int n = int(files.size());
    // A value left as it was keeps its text, and its record says why, so that the table and the
    // Analyses sheet tell it from the re-analysed values beside it.
    const auto markLeft = [this](const TableCell &cell, const CellProvenance &record, FileCheck why) {
        CellProvenance marked = record;
        marked.fileCheck = why;
        Document.writeAnalysisValue(cell, record.tableText, marked);
    };
    const auto markRest = [&](int from) {
        for (int rest = from; rest < n; ++rest)
            for (const TableCell &cell : files[size_t(rest)].cells)
                markLeft(cell, *Document.record(cell), FileCheck::Stopped);
    };
    // The records of the values of the file being re-analysed, as they were before it.
    std::vector<std::pair<TableCell, CellProvenance>> before;
    const auto file = [&](int k) -> std::optional<BatchFile> {
        const FileValues &values = files[size_t(k)];
        // A file that is gone, or that is not the file analysed before, would give a value of
        // something else: the value stays and its record says why.
        std::vector<ChannelTarget> targets;
        bool gone = false, changed = false;
        for (const TableCell &cell : values.cells) {
            const CellProvenance record = *Document.record(cell);
            const FileCheck check = checkFile(record);
            if (check != FileCheck::Unchecked) {
                gone = gone || check == FileCheck::Gone;
                changed = changed || check == FileCheck::Changed;
                markLeft(cell, record, check);
                continue;
            }
            const Channel channel = record.channel;
            auto target = std::find_if(targets.begin(), targets.end(),
                                       [channel](const ChannelTarget &t) { return t.channel == channel; });
            if (target == targets.end())
                target = targets.insert(targets.end(), ChannelTarget{channel, {}});
            target->cells.push_back(cell);
        }
        const QString name = QFileInfo(values.path).fileName();
        if (gone)
            kept << QStringLiteral("%1 (gone)").arg(name);
        if (changed)
            kept << QStringLiteral("%1 (changed since)").arg(name);
        if (targets.empty())
            return std::nullopt;
        std::sort(targets.begin(), targets.end(),
                  [](const ChannelTarget &a, const ChannelTarget &b) { return a.channel < b.channel; });
        // A picture put together from channel files is put together again from the files it came from.
        const CellProvenance &first = *Document.record(values.cells.front());
        if (!first.channelFiles.isEmpty())
            registerChannelGroup(channelGroupOf(values.path, first.channelFiles));
        before.clear();
        for (const ChannelTarget &target : targets)
            for (const TableCell &cell : target.cells)
                before.emplace_back(cell, *Document.record(cell));
        return BatchFile{values.path, recordedStackChoice(first), std::move(targets)};
    };
    // A picture without a count writes nothing: its values stay, marked.
    const auto analysed = [&](int) {
        for (const auto &[cell, record] : before)
            if (*Document.record(cell) == record)
                markLeft(cell, record, FileCheck::NoCount);
    };
    BatchOutcome outcome;
    try {
        QCoro::Task<> analysing = analyseBatch(n, file, analysed, outcome);
        co_await analysing;
    } catch (const Error &e) {
        markRest(outcome.at);
        QStringList parts{e.message() + QStringLiteral("\n\nThe values re-analysed before this file have their new "
                                                       "values; this file's and the later files' values are left as "
                                                       "they were and marked. Undo brings back the values as they "
                                                       "were.")};
        if (!outcome.pictureWarnings.isEmpty())
            parts << shortList(outcome.pictureWarnings, QStringLiteral("\n\n"));
        throw Error(parts.join(QStringLiteral("\n\n")));
    }
    QStringList leftOut; // not reached after Escape
    if (outcome.stopped >= 0) {
        for (int rest = outcome.stopped; rest < n; ++rest)
            leftOut << files[size_t(rest)].path;
        markRest(outcome.stopped);
    }
    step.finish();
    if (!kept.isEmpty())
        dialogs().showNotice(
            QStringLiteral("The values of %1 file(s) were left as they were and marked in their records: "
                           "the files are gone or have changed since they were analysed.\n%2")
                .arg(kept.size())
                .arg(shortList(kept)));
    if (byHand > 0)
        dialogs().showNotice(QStringLiteral("%1 value(s) edited by hand were left as they are.").arg(byHand));
    if (!leftOut.isEmpty())
        dialogs().showNotice(
            QStringLiteral("The re-analysis was stopped with Escape. The values of %1 file(s) were not "
                           "re-analysed; they are left as they were and marked:\n%2")
                .arg(leftOut.size())
                .arg(shortList(fileNames(leftOut))));
    if (!outcome.pictureWarnings.isEmpty())
        dialogs().showNotice(shortList(outcome.pictureWarnings, QStringLiteral("\n\n")));
    tellUncounted();
}

} // namespace tess
