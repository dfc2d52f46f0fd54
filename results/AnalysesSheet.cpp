#include "AnalysesSheet.h"

#include "results/CalibratedSizes.h"
#include "results/CellNumber.h"
#include "results/NameTable.h"

#include <QFileInfo>

#include <cmath>
#include <functional>

namespace tess {
namespace {

struct RowSource {
    const TableCell &cell;
    const CellProvenance &record;
    const QString &currentText;
    QChar separator;
};

struct Column {
    const char *header;
    std::function<SheetValue(const RowSource &)> value;
};

SheetValue numberOrText(const QString &text, QChar separator)
{
    if (text.isEmpty())
        return std::monostate();
    if (const auto number = cellNumberIfAny(text, separator))
        return *number;
    return text;
}

SheetValue yesNo(bool value)
{
    return value ? QStringLiteral("yes") : QStringLiteral("no");
}

template <typename T> SheetValue optionalNumber(const std::optional<T> &value)
{
    return value ? SheetValue(double(*value)) : SheetValue(std::monostate());
}

SheetValue finiteOrEmpty(const std::optional<double> &value)
{
    return value && std::isfinite(*value) ? SheetValue(*value) : SheetValue(std::monostate());
}

SheetValue textOrEmpty(const QString &text)
{
    return text.isEmpty() ? SheetValue(std::monostate()) : SheetValue(text);
}

// The areas of a calibrated picture; none for others.
CalibratedSizes calibrated(const RowSource &s)
{
    const CellProvenance &r = s.record;
    if (!r.pixelWidthUm || !r.pixelHeightUm)
        return {};
    return calibratedSizes(r.meanCellSize, cellNumberIfAny(r.effectiveText, s.separator), r.imageWidth, r.imageHeight,
                           *r.pixelWidthUm, *r.pixelHeightUm);
}

const std::vector<Column> &columns()
{
    using S = const RowSource &;
    static const std::vector<Column> all = {
        {"Cell", [](S s) -> SheetValue { return workbookCellReference(s.cell); }},
        {"Value written", [](S s) { return numberOrText(s.record.tableText, s.separator); }},
        {"Edited by hand", [](S s) { return yesNo(editedByHand(&s.record, s.currentText)); }},
        {"File", [](S s) -> SheetValue { return QFileInfo(s.record.filePath).fileName(); }},
        {"Path", [](S s) -> SheetValue { return s.record.filePath; }},
        {"Analysed at",
         [](S s) -> SheetValue { return s.record.time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")); }},
        {"Command", [](S s) -> SheetValue { return commandName(s.record.command); }},
        {"Channel", [](S s) -> SheetValue { return channelName(s.record.channel); }},
        {"Detection mode", [](S s) -> SheetValue { return detectionModeName(s.record.mode); }},
        {"Threshold", [](S s) -> SheetValue { return double(s.record.threshold); }},
        {"Threshold source", [](S s) -> SheetValue { return s.record.thresholdSource; }},
        {"Passes", [](S s) -> SheetValue { return double(s.record.passes); }},
        {"Lower slider position", [](S s) -> SheetValue { return double(s.record.lowerPosition); }},
        {"Upper slider position", [](S s) -> SheetValue { return double(s.record.upperPosition); }},
        {"Min cell size", [](S s) -> SheetValue { return double(s.record.minCellSize); }},
        {"Max cell size", [](S s) -> SheetValue { return double(s.record.maxCellSize); }},
        {"Fixed cell size", [](S s) { return yesNo(s.record.fixedMean.has_value()); }},
        {"Fixed mean cell size", [](S s) { return optionalNumber(s.record.fixedMean); }},
        {"Detected pixels", [](S s) -> SheetValue { return s.record.detectedPixels; }},
        {"Labels", [](S s) -> SheetValue { return double(s.record.labelCount); }},
        {"Accepted cells", [](S s) { return optionalNumber(s.record.acceptedCells); }},
        {"Mean cell size", [](S s) -> SheetValue { return s.record.meanCellSize; }},
        {"Objects below range", [](S s) -> SheetValue { return double(s.record.objectsBelow); }},
        {"Objects above range", [](S s) -> SheetValue { return double(s.record.objectsAbove); }},
        {"Clump pixels", [](S s) -> SheetValue { return double(s.record.clumpPixels); }},
        {"Effective cells", [](S s) { return numberOrText(s.record.effectiveText, s.separator); }},
        {"Excluded by hand", [](S s) -> SheetValue { return double(s.record.excludedByHand); }},
        {"Removed from count", [](S s) -> SheetValue { return double(s.record.removedObjects); }},
        {"Removed pixels", [](S s) -> SheetValue { return double(s.record.removedPixels); }},
        {"Effective cells, 95 % low", [](S s) { return optionalNumber(s.record.effectiveLow); }},
        {"Effective cells, 95 % high", [](S s) { return finiteOrEmpty(s.record.effectiveHigh); }},
        {"Single-cell mean (model)", [](S s) { return optionalNumber(s.record.singleCellMean); }},
        {"Single-cell mean SE (model)", [](S s) { return finiteOrEmpty(s.record.singleCellMeanError); }},
        {"Channel map", [](S s) { return textOrEmpty(s.record.channelMap); }},
        {"Slice", [](S s) { return numberOrText(s.record.slice, QLatin1Char('.')); }},
        {"Frame", [](S s) { return numberOrText(s.record.frame, QLatin1Char('.')); }},
        {"Pixel size (\xb5m)", [](S s) { return optionalNumber(s.record.pixelWidthUm); }},
        {"Mean cell size (\xb5m\xb2)", [](S s) { return finiteOrEmpty(calibrated(s).meanCellSizeUm2); }},
        {"Density (cells per mm\xb2)", [](S s) { return finiteOrEmpty(calibrated(s).densityPerMm2); }},
        // The last column: a value a re-analysis left as it was is of other settings than its
        // neighbours (and a one-sided fraction's row has its note here).
        {"Note",
         [](S s) -> SheetValue {
             if (s.record.fileCheck == FileCheck::Unchecked)
                 return std::monostate();
             return notReanalysedNote(s.record.fileCheck) +
                    QStringLiteral("; the value is of the settings of this row, not of the re-analysis");
         }},
        // A picture put together from channel files is named by their stem; these are its files.
        {"Channel files",
         [](S s) -> SheetValue {
             return s.record.channelFiles.isEmpty() ? SheetValue(std::monostate()) : SheetValue(s.record.channelFiles);
         }},
    };
    return all;
}

QString columnLetter(int column)
{
    return QString(QChar(u'A' + column));
}

} // namespace

QStringList analysesHeaders()
{
    QStringList headers;
    for (const Column &column : columns())
        headers << QString::fromLatin1(column.header);
    return headers;
}

AnalysesSheet analysesSheet(const ProvenanceStore &store, const ResultsTables &tables, QChar decimalSeparator,
                            const OneSidedFractions &oneSided)
{
    AnalysesSheet sheet;
    for (const auto &[cell, record] : store.records()) {
        const TextTable &values = tables.values[size_t(cell.table)];
        const QString current = cell.column < values.columnCount() && cell.row < values.rowCount()
                                    ? values.text(cell.column, cell.row)
                                    : QString();
        const RowSource source{cell, record, current, decimalSeparator};
        std::vector<SheetValue> row;
        for (const Column &column : columns())
            row.push_back(column.value(source));
        sheet.rows.push_back(std::move(row));
    }
    // The fraction table has no records; its one-sided cells get a row of their own.
    const QStringList headers = analysesHeaders();
    const auto at = [&](const char *header) { return size_t(headers.indexOf(QLatin1String(header))); };
    const TextTable &fractions = tables.values[FractionTable];
    for (int c = 0; c < ResultColumnCount; ++c)
        for (int r = 0; r < ResultRowCount; ++r) {
            const QString note = oneSidedNote(oneSided.emptyTerms(c, r));
            if (note.isEmpty())
                continue;
            const TableCell cell{FractionTable, c, r};
            std::vector<SheetValue> row(size_t(headers.size()));
            row[at("Cell")] = workbookCellReference(cell);
            row[at("Value written")] = numberOrText(fractions.text(c, r), decimalSeparator);
            row[at("Note")] = note;
            sheet.rows.push_back(std::move(row));
            sheet.notes.push_back({cell, note});
        }
    return sheet;
}

QString workbookCellReference(const TableCell &cell)
{
    // Value rows start below the header row in row 2 of the sheet.
    return QStringLiteral("Sheet%1!%2%3").arg(int(cell.table) + 1).arg(columnLetter(cell.column)).arg(cell.row + 2);
}

} // namespace tess
