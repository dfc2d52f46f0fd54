#include "ResultsWorkbook.h"

#include "results/CellNumber.h"
#include "results/ColumnSummary.h"

#include "analysis/Error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <xlsxwriter.h>

#include <array>
#include <cerrno>
#include <clocale>
#include <cstring>
#include <locale.h>
#include <memory>

namespace tess {
namespace {

Error writeError(const QString &path, const QString &reason)
{
    return Error(QStringLiteral("The results workbook \"%1\" could not be written: %2")
                     .arg(QDir::toNativeSeparators(path), reason));
}

// The library formats numbers with printf, which follows LC_NUMERIC; a Qt application takes that
// from the desktop, and a decimal comma there would corrupt every number in the file. The C
// numeric convention is made current for this thread only while a workbook is written.
class CNumericLocale {
public:
    CNumericLocale()
    {
        // The other categories stay as the thread has them.
        if (locale_t base = duplocale(uselocale(locale_t(nullptr)))) {
            locale = newlocale(LC_NUMERIC_MASK, "C", base);
            if (!locale)
                freelocale(base);
        }
        if (locale)
            previous = uselocale(locale);
    }
    ~CNumericLocale()
    {
        if (locale) {
            uselocale(previous);
            freelocale(locale);
        }
    }
    CNumericLocale(const CNumericLocale &) = delete;
    CNumericLocale &operator=(const CNumericLocale &) = delete;

private:
    locale_t locale = nullptr;
    locale_t previous = nullptr;
};

// A workbook abandoned by an error is freed without being written.
struct WorkbookFree {
    void operator()(lxw_workbook *workbook) const { lxw_workbook_free(workbook); }
};
using WorkbookPointer = std::unique_ptr<lxw_workbook, WorkbookFree>;

// The library tells a failed write of the file only as "Zip generic error ZIP_ERRNO"; the system's
// reason it keeps in errno ("No space left on device") is what the user is told.
QString closeFailure(lxw_error result, int cause)
{
    switch (result) {
    case LXW_ERROR_CREATING_XLSX_FILE:
    case LXW_ERROR_CREATING_TMPFILE:
    case LXW_ERROR_READING_TMPFILE:
    case LXW_ERROR_ZIP_FILE_OPERATION:
    case LXW_ERROR_ZIP_FILE_ADD:
    case LXW_ERROR_ZIP_CLOSE:
        if (cause != 0)
            return QString::fromLocal8Bit(std::strerror(cause));
        return QStringLiteral("the file could not be written completely; check that the disk has room");
    default:
        return QString::fromUtf8(lxw_strerror(result));
    }
}

void writeCell(lxw_worksheet *sheet, lxw_row_t row, lxw_col_t column, const QString &text, QChar decimalSeparator,
               const QString &path)
{
    if (text.isEmpty())
        return;
    const std::optional<double> number = cellNumberIfAny(text, decimalSeparator);
    const lxw_error result = number ? worksheet_write_number(sheet, row, column, *number, nullptr)
                                    : worksheet_write_string(sheet, row, column, text.toUtf8().constData(), nullptr);
    if (result != LXW_NO_ERROR)
        throw writeError(path, QString::fromUtf8(lxw_strerror(result)));
}

void writeValue(lxw_worksheet *sheet, lxw_row_t row, lxw_col_t column, const SheetValue &value, const QString &path)
{
    lxw_error result = LXW_NO_ERROR;
    if (const double *number = std::get_if<double>(&value))
        result = worksheet_write_number(sheet, row, column, *number, nullptr);
    else if (const QString *text = std::get_if<QString>(&value); text && !text->isEmpty())
        result = worksheet_write_string(sheet, row, column, text->toUtf8().constData(), nullptr);
    if (result != LXW_NO_ERROR)
        throw writeError(path, QString::fromUtf8(lxw_strerror(result)));
}

void writeAnalysesSheet(lxw_workbook *workbook, const AnalysesSheet &analyses, const QString &path)
{
    lxw_worksheet *sheet = workbook_add_worksheet(workbook, "Analyses");
    if (!sheet)
        throw writeError(path, QStringLiteral("a sheet could not be added"));
    const QStringList headers = analysesHeaders();
    for (int c = 0; c < headers.size(); ++c)
        writeValue(sheet, 0, lxw_col_t(c), headers[c], path);
    lxw_row_t row = 1;
    for (const std::vector<SheetValue> &values : analyses.rows) {
        for (size_t c = 0; c < values.size(); ++c)
            writeValue(sheet, row, lxw_col_t(c), values[c], path);
        ++row;
    }
}

// The sixth sheet: a row per table and column with the header's X and the column's n, mean, SD and
// SEM as numbers; a figure that is undefined stays empty, and a column holding a text that is not a
// number says so instead of giving figures of part of its values.
void writeSummarySheet(lxw_workbook *workbook, const ResultsTables &tables, QChar decimalSeparator, const QString &path)
{
    lxw_worksheet *sheet = workbook_add_worksheet(workbook, "Summary");
    if (!sheet)
        throw writeError(path, QStringLiteral("a sheet could not be added"));
    const QStringList headers = summaryHeaders();
    for (int c = 0; c < headers.size(); ++c)
        writeValue(sheet, 0, lxw_col_t(c), headers[c], path);
    const auto number = [](const std::optional<double> &value) { return value ? SheetValue(*value) : SheetValue(); };
    lxw_row_t row = 1;
    for (const SummaryRow &summary : resultsSummary(tables, decimalSeparator)) {
        const ColumnSummary &s = summary.summary;
        const bool readable = summary.unreadable.isEmpty();
        const SheetValue values[] = {
            resultTableName(summary.table),
            double(summary.column + 1),
            summary.x ? SheetValue(*summary.x) : SheetValue(summary.header),
            readable ? SheetValue(double(s.n)) : SheetValue(),
            number(s.mean),
            number(s.sd),
            number(s.sem),
            readable ? SheetValue()
                     : SheetValue(QStringLiteral("'%1' is not a valid floating point value").arg(summary.unreadable)),
        };
        for (size_t c = 0; c < std::size(values); ++c)
            writeValue(sheet, row, lxw_col_t(c), values[c], path);
        ++row;
    }
}

void writeStructureSheet(lxw_workbook *workbook, const StructureRows &structure, const QString &path)
{
    lxw_worksheet *sheet = workbook_add_worksheet(workbook, "Structure");
    if (!sheet)
        throw writeError(path, QStringLiteral("a sheet could not be added"));
    const QStringList headers = structureHeaders();
    for (int c = 0; c < headers.size(); ++c)
        writeValue(sheet, 0, lxw_col_t(c), headers[c], path);
    const auto number = [](const std::optional<double> &value) { return value ? SheetValue(*value) : SheetValue(); };
    lxw_row_t row = 1;
    for (const StructureRow &r : structure) {
        const SheetValue values[] = {
            QDir::toNativeSeparators(r.file),
            r.channel,
            double(r.slices),
            r.zStepUm,
            r.biovolumeUm3,
            r.biomassUm3PerUm2,
            r.meanThicknessUm,
            r.maxThicknessUm,
            number(r.roughness),
            r.substratumCoverage,
            number(r.surfaceToBiovolumePerUm),
            r.mode,
            double(r.threshold),
            double(r.frame),
            r.pixelWidthUm,
            r.pixelHeightUm,
            r.pixelSizeSource,
            r.zStepSource,
        };
        for (size_t c = 0; c < std::size(values); ++c)
            writeValue(sheet, row, lxw_col_t(c), values[c], path);
        ++row;
    }
}

void writeSheets(const ResultsTables &tables, const QString &path, QChar decimalSeparator,
                 const AnalysesSheet &analyses, const StructureRows &structure)
{
    const QByteArray nativePath = QFile::encodeName(path);
    WorkbookPointer workbook(workbook_new(nativePath.constData()));
    if (!workbook)
        throw writeError(path, QStringLiteral("the workbook could not be created"));

    std::array<lxw_worksheet *, ResultTableCount> sheets{};
    for (int k = 0; k < ResultTableCount; ++k) {
        // A null name gives the spreadsheet's default, Sheet1 to Sheet4 in the order added.
        lxw_worksheet *sheet = workbook_add_worksheet(workbook.get(), nullptr);
        if (!sheet)
            throw writeError(path, QStringLiteral("a sheet could not be added"));
        sheets[size_t(k)] = sheet;
        const TextTable &header = tables.headers[size_t(k)];
        const TextTable &values = tables.values[size_t(k)];
        for (int c = 0; c < ResultColumnCount; ++c) {
            const auto column = lxw_col_t(c);
            writeCell(sheet, 0, column, header.text(c, 0), decimalSeparator, path);
            for (int r = 0; r < ResultRowCount; ++r)
                writeCell(sheet, lxw_row_t(r + 1), column, values.text(c, r), decimalSeparator, path);
        }
    }
    // A note shows on its cell as a spreadsheet shows a comment.
    for (const CellNote &note : analyses.notes) {
        const lxw_error result = worksheet_write_comment(sheets[size_t(note.cell.table)], lxw_row_t(note.cell.row + 1),
                                                         lxw_col_t(note.cell.column), note.text.toUtf8().constData());
        if (result != LXW_NO_ERROR)
            throw writeError(path, QString::fromUtf8(lxw_strerror(result)));
    }
    writeAnalysesSheet(workbook.get(), analyses, path);
    writeSummarySheet(workbook.get(), tables, decimalSeparator, path);
    if (!structure.empty())
        writeStructureSheet(workbook.get(), structure, path);

    errno = 0;
    const lxw_error result = workbook_close(workbook.release());
    const int cause = errno;
    if (result != LXW_NO_ERROR)
        throw writeError(path, closeFailure(result, cause));
}

} // namespace

QStringList summaryHeaders()
{
    return {QStringLiteral("Table"), QStringLiteral("Column"), QStringLiteral("X"),   QStringLiteral("n"),
            QStringLiteral("Mean"),  QStringLiteral("SD"),     QStringLiteral("SEM"), QStringLiteral("Note")};
}

void writeResultsWorkbook(const ResultsTables &tables, const QString &path, QChar decimalSeparator,
                          const AnalysesSheet &analyses, const StructureRows &structure)
{
    // The library opens the file only when it closes the workbook and then reports no more than a
    // code; opening it here first gives the system's own reason for a folder that cannot be written.
    {
        QFile probe(path);
        if (!probe.open(QIODevice::WriteOnly))
            throw writeError(path, probe.errorString());
    }
    try {
        const CNumericLocale numericLocale;
        writeSheets(tables, path, decimalSeparator, analyses, structure);
    } catch (...) {
        QFile::remove(path);
        throw;
    }
}

QString resultsWorkbookPath(const QString &folder, const QDateTime &time)
{
    const QString stem = QStringLiteral("Tessarine results ") + time.toString(QStringLiteral("yyyy-MM-dd HH-mm-ss"));
    const QDir dir(folder);
    QString path = dir.filePath(stem + QStringLiteral(".xlsx"));
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = dir.filePath(stem + QStringLiteral(" (%1).xlsx").arg(n));
    return path;
}

} // namespace tess
