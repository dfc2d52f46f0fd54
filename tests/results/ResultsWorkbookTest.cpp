#include "results/ResultsWorkbook.h"
#include "results/RefreshResults.h"

#include "results/ColumnSummary.h"

#include "analysis/Error.h"

#include "ResultsTestText.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <array>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <optional>

#include <string>
#include <sys/mount.h>

namespace tess {
namespace {

using test::Comma;
using test::Point;
using test::s;

// A cell text and what a spreadsheet makes of it with a decimal point and with a decimal comma.
struct CellCase {
    const char *text;
    std::optional<double> withPoint;
    std::optional<double> withComma;
};

const CellCase cellCases[] = {
    {"30.000", 30, std::nullopt},
    {"0,75", std::nullopt, 0.75},
    {"", std::nullopt, std::nullopt},
    {"0.75", 0.75, std::nullopt},
    {"12", 12, 12},
    {"1.235E004", 12350, std::nullopt},
    {"", std::nullopt, std::nullopt},
    {"1,235E004", std::nullopt, 12350},
    {"5E-6", 5e-6, 5e-6},
    {"-2", -2, -2},
    {"abc", std::nullopt, std::nullopt},
    {"0.666666666666667", 0.666666666666667, std::nullopt},
    {"0,666666666666667", std::nullopt, 0.666666666666667},
    {"", std::nullopt, std::nullopt},
    {" 7 ", 7, 7},
    {"NAN", std::nullopt, std::nullopt},
    {"1E400", std::nullopt, std::nullopt},
    {"Größe µm", std::nullopt, std::nullopt},
};
constexpr int CellCaseCount = int(sizeof cellCases / sizeof cellCases[0]);

// Appends a sheet, named, with the cells it must hold, to what the workbook must hold.
void addExpectedSheet(QJsonObject &expected, const QString &name, const QJsonArray &cells)
{
    QJsonArray names = expected[s("sheets")].toArray();
    names.append(name);
    QJsonArray sheets = expected[s("cells")].toArray();
    sheets.append(cells);
    expected[s("sheets")] = names;
    expected[s("cells")] = sheets;
}

// A sheet's header row: the texts from column 1 on.
QJsonArray headerRow(const QStringList &headers)
{
    QJsonArray cells;
    for (int c = 0; c < headers.size(); ++c)
        cells.append(QJsonArray{1, c + 1, s("text"), headers[c]});
    return cells;
}

// Fills every value cell and the red and fraction headers from the cases, in turn; the green and
// blue headers keep "1" to "7". Returns the cells the workbook must hold, sheet by sheet.
QJsonObject fillTables(ResultsTables &tables, QChar separator)
{
    QJsonObject expected;
    int n = 0;
    const auto next = [&](TextTable &table, int c, int r) {
        const CellCase &cell = cellCases[n++ % CellCaseCount];
        table.setText(c, r, s(cell.text));
        const std::optional<double> number = separator == Point ? cell.withPoint : cell.withComma;
        const int row = table.rowCount() == 1 ? 1 : r + 2;
        if (number)
            return QJsonArray{row, c + 1, s("number"), *number};
        if (*cell.text)
            return QJsonArray{row, c + 1, s("text"), s(cell.text)};
        return QJsonArray{row, c + 1, s("empty"), QJsonValue()};
    };
    for (int k = 0; k < ResultTableCount; ++k) {
        QJsonArray cells;
        for (int c = 0; c < ResultColumnCount; ++c) {
            if (k == RedTable || k == FractionTable)
                cells.append(next(tables.headers[size_t(k)], c, 0));
            else
                cells.append(QJsonArray{1, c + 1, s("number"), c + 1});
            for (int r = 0; r < ResultRowCount; ++r)
                cells.append(next(tables.values[size_t(k)], c, r));
        }
        addExpectedSheet(expected, s("Sheet%1").arg(k + 1), cells);
    }
    return expected;
}

// Two records: one for a red cell that still holds what the analysis wrote, one for a green cell
// typed over since. Adds the "Analyses" sheet the workbook must hold to expected.
AnalysesSheet fillAnalyses(const ResultsTables &tables, QChar separator, QJsonObject &expected)
{
    ProvenanceStore store;
    CellProvenance red;
    red.filePath = s("/data/biofilm a/image 1.png");
    red.time = QDateTime(QDate(2026, 12, 15), QTime(9, 30, 5));
    red.threshold = 30;
    red.passes = 5;
    red.minCellSize = 1;
    red.maxCellSize = 27;
    red.detectedPixels = 1384;
    red.acceptedCells = 36;
    red.meanCellSize = 15.222222222222221;
    red.effectiveText = separator == Point ? s("90.9197080291971") : s("90,9197080291971");
    red.tableText = tables.values[RedTable].text(2, 3);
    store.record({RedTable, 2, 3}, red);
    CellProvenance green = red;
    green.channel = Channel::Green;
    green.fixedMean = 57.5;
    green.acceptedCells.reset();
    green.tableText = s("text the analysis never wrote");
    store.record({GreenTable, 6, 99}, green);
    const AnalysesSheet analyses = analysesSheet(store, tables, separator);

    QJsonArray cells = headerRow(analysesHeaders());
    for (size_t r = 0; r < analyses.rows.size(); ++r) {
        const std::vector<SheetValue> &row = analyses.rows[r];
        for (size_t c = 0; c < row.size(); ++c) {
            const int sheetRow = int(r) + 2, sheetColumn = int(c) + 1;
            // The library writes 16 significant digits, one more than a spreadsheet shows.
            if (const double *number = std::get_if<double>(&row[c]))
                cells.append(
                    QJsonArray{sheetRow, sheetColumn, s("number"), QString::number(*number, 'g', 16).toDouble()});
            else if (const QString *text = std::get_if<QString>(&row[c]))
                cells.append(QJsonArray{sheetRow, sheetColumn, s("text"), *text});
            else
                cells.append(QJsonArray{sheetRow, sheetColumn, s("empty"), QJsonValue()});
        }
    }
    addExpectedSheet(expected, s("Analyses"), cells);
    return analyses;
}

// Adds the "Summary" sheet the workbook must hold for tables to expected: resultsSummary(), whose
// figures ColumnSummaryTest checks, written as numbers, undefined ones as empty cells.
// unreadableColumns: how many columns the tables give a text that is not a number.
void addSummary(const ResultsTables &tables, QChar separator, QJsonObject &expected, int unreadableColumns)
{
    QJsonArray cells = headerRow(summaryHeaders());
    const auto number = [](int row, int column, const std::optional<double> &value) {
        if (!value)
            return QJsonArray{row, column, s("empty"), QJsonValue()};
        return QJsonArray{row, column, s("number"), QString::number(*value, 'g', 16).toDouble()};
    };
    int row = 2;
    int unreadable = 0;
    for (const SummaryRow &summary : resultsSummary(tables, separator)) {
        cells.append(
            QJsonArray{row, 1, s("text"), s(std::array{"Red", "Green", "Blue", "Fraction"}[size_t(summary.table)])});
        cells.append(QJsonArray{row, 2, s("number"), summary.column + 1});
        if (summary.x)
            cells.append(number(row, 3, summary.x));
        else if (summary.header.isEmpty())
            cells.append(QJsonArray{row, 3, s("empty"), QJsonValue()});
        else
            cells.append(QJsonArray{row, 3, s("text"), summary.header});
        const bool readable = summary.unreadable.isEmpty();
        cells.append(number(row, 4, readable ? std::optional<double>(summary.summary.n) : std::nullopt));
        cells.append(number(row, 5, summary.summary.mean));
        cells.append(number(row, 6, summary.summary.sd));
        cells.append(number(row, 7, summary.summary.sem));
        if (readable) {
            cells.append(QJsonArray{row, 8, s("empty"), QJsonValue()});
        } else {
            cells.append(
                QJsonArray{row, 8, s("text"), s("'%1' is not a valid floating point value").arg(summary.unreadable)});
            ++unreadable;
        }
        ++row;
    }
    EXPECT_EQ(unreadable, unreadableColumns);
    addExpectedSheet(expected, s("Summary"), cells);
}

// Reads the workbook back with openpyxl; returns the checker's report, empty when all is well.
QString checkWithOpenpyxl(const QString &workbook, const QJsonObject &expected, const QString &folder)
{
    const QString expectedPath = QDir(folder).filePath(s("expected.json"));
    QFile file(expectedPath);
    if (!file.open(QIODevice::WriteOnly))
        return s("cannot write ") + expectedPath;
    file.write(QJsonDocument(expected).toJson(QJsonDocument::Compact));
    file.close();
    QProcess python;
    python.setProcessChannelMode(QProcess::MergedChannels);
    python.start(s(TESSARINE_PYTHON), {s(TESSARINE_CHECK_WORKBOOK), workbook, expectedPath});
    if (!python.waitForFinished(120000))
        return s("the checker did not finish: ") + python.errorString();
    const QString output = QString::fromUtf8(python.readAll());
    if (python.exitStatus() != QProcess::NormalExit || python.exitCode() != 0)
        return output;
    int expectedCells = 0;
    for (const QJsonValue sheet : expected[s("cells")].toArray())
        expectedCells += int(sheet.toArray().size());
    EXPECT_EQ(output.trimmed(), s("%1 cells checked").arg(expectedCells));
    return QString();
}

TEST(ResultsWorkbook, EveryCellReadsBackWithItsTypeAndValue)
{
    for (const QChar separator : {Point, Comma}) {
        SCOPED_TRACE(std::string("decimal separator ") + char(separator.unicode()));
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        ResultsTables tables;
        QJsonObject expected = fillTables(tables, separator);
        const AnalysesSheet analyses = fillAnalyses(tables, separator, expected);
        // The cases put a text into every column: each is named, none summarised.
        addSummary(tables, separator, expected, ResultTableCount * ResultColumnCount);
        const QString path = folder.filePath(s("results.xlsx"));
        writeResultsWorkbook(tables, path, separator, analyses);
        EXPECT_EQ(checkWithOpenpyxl(path, expected, folder.path()), QString());
    }
}

// A few numbers in a few columns: their figures reach the "Summary" sheet as numbers, a column of
// one value has a mean and no SD or SEM, an empty column n 0 and nothing else.
TEST(ResultsWorkbook, SummarySheetHoldsTheFiguresAsNumbers)
{
    for (const QChar separator : {Point, Comma}) {
        SCOPED_TRACE(std::string("decimal separator ") + char(separator.unicode()));
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        ResultsTables tables;
        const QString half = separator == Point ? s("0.5") : s("0,5");
        tables.headers[RedTable].setText(0, 0, half);
        tables.values[RedTable].setText(0, 0, s("90"));
        tables.values[RedTable].setText(0, 1, s("133"));
        tables.values[RedTable].setText(0, 9, s("56"));
        tables.values[GreenTable].setText(4, 0, s("12"));
        tables.values[BlueTable].setText(6, 0, s("n/a"));
        QJsonObject expected;
        for (int k = 0; k < ResultTableCount; ++k) {
            QJsonArray cells;
            for (int c = 0; c < ResultColumnCount; ++c) {
                const QString header = tables.headers[size_t(k)].text(c, 0);
                cells.append(QJsonArray{1, c + 1, s("number"), header == half ? 0.5 : header.toDouble()});
                for (int r = 0; r < ResultRowCount; ++r) {
                    const QString &text = tables.values[size_t(k)].text(c, r);
                    if (!text.isEmpty())
                        cells.append(text == s("n/a") ? QJsonArray{r + 2, c + 1, s("text"), text}
                                                      : QJsonArray{r + 2, c + 1, s("number"), text.toDouble()});
                }
            }
            addExpectedSheet(expected, s("Sheet%1").arg(k + 1), cells);
        }
        // The Analyses sheet holds its header row only.
        addExpectedSheet(expected, s("Analyses"), headerRow(analysesHeaders()));
        addSummary(tables, separator, expected, 1);
        // The red column 0 row, spelt out: X 0.5, n 3, mean 93, SD sqrt(1489), SEM sqrt(1489 / 3).
        QJsonArray cells = expected[s("cells")].toArray();
        QJsonArray summary = cells.last().toArray();
        const QJsonArray firstRow{
            QJsonArray{2, 3, s("number"), 0.5}, QJsonArray{2, 4, s("number"), 3}, QJsonArray{2, 5, s("number"), 93},
            QJsonArray{2, 6, s("number"), QString::number(std::sqrt(1489.0), 'g', 16).toDouble()},
            QJsonArray{2, 7, s("number"), QString::number(std::sqrt(1489.0 / 3), 'g', 16).toDouble()}};
        for (const QJsonValue cell : firstRow)
            EXPECT_TRUE(summary.contains(cell)) << QJsonDocument(cell.toArray()).toJson().toStdString();
        const QString path = folder.filePath(s("results.xlsx"));
        writeResultsWorkbook(tables, path, separator);
        EXPECT_EQ(checkWithOpenpyxl(path, expected, folder.path()), QString());
    }
}

// A one-sided fraction gets a row of the "Analyses" sheet with its note, after the records, and the
// note as a comment on its cell of Sheet4; openpyxl reads both back.
TEST(ResultsWorkbook, OneSidedFractionsAreNoted)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    ResultsTables tables;
    tables.values[GreenTable].setText(1, 2, s("4")); // no red: Green / (Red + Green) = 1
    tables.values[RedTable].setText(3, 0, s("2,5")); // no green: 0
    tables.values[GreenTable].setText(3, 1, s("1"));
    tables.values[RedTable].setText(3, 1, s("3")); // both: 0.25, no note
    RefreshSettings settings;
    settings.decimalSeparator = Comma;
    settings.numerator = {false, true, false};
    settings.denominator = {true, true, false};
    ChartSeriesData series;
    OneSidedFractions oneSided;
    RefreshResults(tables, settings, series, oneSided);
    ProvenanceStore store;
    CellProvenance record;
    record.filePath = s("/data/a.png");
    record.tableText = s("2,5");
    store.record({RedTable, 3, 0}, record);
    const AnalysesSheet analyses = analysesSheet(store, tables, Comma, oneSided);
    ASSERT_EQ(analyses.rows.size(), 3u);
    const QString redNote = oneSidedNote(channelBit(RedTable));
    const QString greenNote = oneSidedNote(channelBit(GreenTable));
    EXPECT_EQ(analyses.notes,
              (std::vector<CellNote>{{{FractionTable, 1, 2}, redNote}, {{FractionTable, 3, 0}, greenNote}}));

    const QString path = folder.filePath(s("results.xlsx"));
    writeResultsWorkbook(tables, path, Comma, analyses);
    QProcess python;
    python.setProcessChannelMode(QProcess::MergedChannels);
    python.start(s(TESSARINE_PYTHON),
                 {s("-c"),
                  s("import openpyxl, sys\n"
                    "book = openpyxl.load_workbook(sys.argv[1])\n"
                    "sheet = book['Sheet4']\n"
                    "for row in sheet.iter_rows():\n"
                    "    for cell in row:\n"
                    "        if cell.comment: print(cell.coordinate, cell.value, cell.comment.text)\n"
                    "rows = list(book['Analyses'].iter_rows(values_only=True))\n"
                    "note = rows[0].index('Note')\n"
                    "for row in rows:\n"
                    "    print(row[:2], row[note])\n"),
                  path});
    ASSERT_TRUE(python.waitForFinished(60000));
    const QStringList lines = QString::fromUtf8(python.readAll()).trimmed().split(QLatin1Char('\n'));
    EXPECT_EQ(lines, QStringList({
                         s("D2 0 ") + greenNote, // row by row
                         s("B4 1 ") + redNote,
                         s("('Cell', 'Value written') Note"),
                         s("('Sheet1!D2', 2.5) None"),
                         s("('Sheet4!B4', 1) ") + redNote,
                         s("('Sheet4!D2', 0) ") + greenNote,
                     }));
}

// Measured stacks get a "Structure" sheet of numbers, an undefined figure left empty; a workbook
// without them has no such sheet.
TEST(ResultsWorkbook, StructureRowsGetASheetOfTheirOwn)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    StructureRow dense{s("/data/stack.tif"),
                       s("red"),
                       8,
                       0.5,
                       1250.5,
                       2.5,
                       3.25,
                       4,
                       0.125,
                       0.75,
                       1.5,
                       s("single"),
                       41,
                       2,
                       0.25,
                       0.375,
                       s("given"),
                       s("the ImageJ description (spacing=0.5)")};
    StructureRow empty = dense;
    empty.channel = s("green");
    empty.biovolumeUm3 = 0;
    empty.roughness.reset();
    empty.surfaceToBiovolumePerUm.reset();
    const QString with = folder.filePath(s("with.xlsx")), without = folder.filePath(s("without.xlsx"));
    writeResultsWorkbook(ResultsTables(), with, Point, {}, {dense, empty});
    writeResultsWorkbook(ResultsTables(), without, Point);
    QProcess python;
    python.setProcessChannelMode(QProcess::MergedChannels);
    python.start(s(TESSARINE_PYTHON), {s("-c"),
                                       s("import openpyxl, sys\n"
                                         "for row in openpyxl.load_workbook(sys.argv[1])['Structure'].iter_rows("
                                         "values_only=True):\n"
                                         "    print(row)\n"
                                         "print(openpyxl.load_workbook(sys.argv[2]).sheetnames)\n"),
                                       with, without});
    ASSERT_TRUE(python.waitForFinished(60000));
    const QStringList lines = QString::fromUtf8(python.readAll()).trimmed().split(QLatin1Char('\n'));
    EXPECT_EQ(lines,
              QStringList({
                  s("('File', 'Channel', 'Slices', 'Z step (µm)', 'Biovolume (µm³)', 'Biomass (µm³/µm²)', "
                    "'Mean thickness (µm)', 'Max thickness (µm)', 'Roughness Ra*', 'Substratum coverage', "
                    "'Surface to biovolume (µm²/µm³)', 'Mode', 'Threshold', 'Frame', 'Pixel width (µm)', "
                    "'Pixel height (µm)', 'Pixel size from', 'Z step from')"),
                  s("('/data/stack.tif', 'red', 8, 0.5, 1250.5, 2.5, 3.25, 4, 0.125, 0.75, 1.5, 'single', 41, 2, "
                    "0.25, 0.375, 'given', 'the ImageJ description (spacing=0.5)')"),
                  s("('/data/stack.tif', 'green', 8, 0.5, 0, 2.5, 3.25, 4, None, 0.75, None, 'single', 41, 2, "
                    "0.25, 0.375, 'given', 'the ImageJ description (spacing=0.5)')"),
                  s("['Sheet1', 'Sheet2', 'Sheet3', 'Sheet4', 'Analyses', 'Summary']"),
              }));
}

// A Qt application takes LC_NUMERIC from the desktop; a decimal comma there must not reach the
// numbers in the file. Needs a compiled decimal-comma locale, made here with localedef.
TEST(ResultsWorkbook, NumbersAreWrittenAlikeUnderADecimalCommaDesktop)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString localeFolder = folder.filePath(s("locales"));
    QDir().mkpath(localeFolder);
    QProcess localedef;
    localedef.start(s("localedef"), {s("-i"), s("de_DE"), s("-f"), s("UTF-8"), localeFolder + s("/de_DE.UTF-8")});
    if (!localedef.waitForFinished(60000) || !QFileInfo::exists(localeFolder + s("/de_DE.UTF-8/LC_NUMERIC")))
        GTEST_SKIP() << "no de_DE locale could be compiled";
    const QByteArray oldLocpath = qgetenv("LOCPATH");
    const std::string oldNumeric = std::setlocale(LC_NUMERIC, nullptr);
    qputenv("LOCPATH", QFile::encodeName(localeFolder));
    const bool switched = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
    char probe[16];
    std::snprintf(probe, sizeof probe, "%.1f", 0.5);

    ResultsTables tables;
    QJsonObject expected = fillTables(tables, Comma);
    const AnalysesSheet analyses = fillAnalyses(tables, Comma, expected);
    addSummary(tables, Comma, expected, ResultTableCount * ResultColumnCount);
    const QString path = folder.filePath(s("results.xlsx"));
    QString error;
    try {
        writeResultsWorkbook(tables, path, Comma, analyses);
    } catch (const Error &e) {
        error = e.message();
    }
    std::setlocale(LC_NUMERIC, oldNumeric.c_str());
    if (oldLocpath.isNull())
        qunsetenv("LOCPATH");
    else
        qputenv("LOCPATH", oldLocpath);

    if (!switched || std::string(probe) != "0,5")
        GTEST_SKIP() << "the decimal-comma locale could not be made current";
    ASSERT_EQ(error, QString());
    EXPECT_EQ(checkWithOpenpyxl(path, expected, folder.path()), QString());
}

TEST(ResultsWorkbook, FileNames)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QDateTime time(QDate(2026, 12, 15), QTime(14, 3, 27));
    const QString first = folder.filePath(s("Tessarine results 2026-12-15 14-03-27.xlsx"));
    EXPECT_EQ(resultsWorkbookPath(folder.path(), time), first);
    QFile(first).open(QIODevice::WriteOnly);
    const QString second = folder.filePath(s("Tessarine results 2026-12-15 14-03-27 (2).xlsx"));
    EXPECT_EQ(resultsWorkbookPath(folder.path(), time), second);
    QFile(second).open(QIODevice::WriteOnly);
    EXPECT_EQ(resultsWorkbookPath(folder.path(), time),
              folder.filePath(s("Tessarine results 2026-12-15 14-03-27 (3).xlsx")));
}

TEST(ResultsWorkbook, AFileThatCannotBeWrittenNamesPathAndReason)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const struct {
        const char *name;
        QString path;
        const char *reason;
    } cases[] = {
        {"missing folder", folder.filePath(s("missing/results.xlsx")), "No such file or directory"},
        {"a folder", folder.path(), "Is a directory"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        try {
            writeResultsWorkbook(ResultsTables(), c.path, Point);
            ADD_FAILURE() << "no error";
        } catch (const Error &e) {
            EXPECT_EQ(e.message(), s("The results workbook \"%1\" could not be written: %2").arg(c.path, s(c.reason)));
        }
    }
}

// A disk that fills up while the workbook is written: the system's reason, not the zip library's
// code, and no partial file left. Onto /dev/full (through a link in the folder, which goes with the
// failed file) and onto a file system of one page where the test may mount one.
TEST(ResultsWorkbook, AFullDiskIsToldInPlainWords)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QStringList paths;
    if (QFile::exists(s("/dev/full"))) {
        const QString link = folder.filePath(s("onto-dev-full.xlsx"));
        ASSERT_TRUE(QFile::link(s("/dev/full"), link));
        paths << link;
    }
    const QString mountPoint = folder.filePath(s("full"));
    QDir().mkpath(mountPoint);
    const bool mounted =
        ::mount("tessarine-test", QFile::encodeName(mountPoint).constData(), "tmpfs", 0, "size=4k") == 0;
    struct Unmount {
        bool mounted;
        QByteArray at;
        ~Unmount()
        {
            if (mounted)
                ::umount(at.constData());
        }
    } unmount{mounted, QFile::encodeName(mountPoint)};
    if (mounted)
        paths << mountPoint + s("/results.xlsx");
    if (paths.isEmpty())
        GTEST_SKIP() << "neither /dev/full nor a small file system here";

    ResultsTables tables;
    for (int r = 0; r < ResultRowCount; ++r)
        tables.values[0].setText(0, r, QString::number(r * 1.25)); // more than a page once compressed
    for (const QString &path : paths) {
        SCOPED_TRACE(path.toStdString());
        try {
            writeResultsWorkbook(tables, path, Point);
            ADD_FAILURE() << "no error";
        } catch (const Error &e) {
            EXPECT_EQ(e.message(),
                      s("The results workbook \"%1\" could not be written: No space left on device").arg(path));
        }
        EXPECT_FALSE(QFileInfo(path).isSymLink() || QFileInfo::exists(path));
    }
}

TEST(ResultsWorkbook, LibreOfficeReadsIt)
{
    QString office = QStandardPaths::findExecutable(s("libreoffice"));
    if (office.isEmpty())
        office = QStandardPaths::findExecutable(s("soffice"));
    if (office.isEmpty())
        GTEST_SKIP() << "LibreOffice is not installed";
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    ResultsTables tables;
    tables.values[RedTable].setText(0, 0, s("0.75"));
    tables.values[RedTable].setText(3, 0, s("abc"));
    tables.values[RedTable].setText(6, 99, s("1.235E004"));
    const QString path = folder.filePath(s("results.xlsx"));
    writeResultsWorkbook(tables, path, Point);

    QProcess convert;
    convert.start(office, {s("-env:UserInstallation=file://") + folder.filePath(s("profile")), s("--headless"),
                           s("--norestore"), s("--convert-to"), s("csv"), s("--outdir"), folder.path(), path});
    ASSERT_TRUE(convert.waitForFinished(180000)) << convert.errorString().toStdString();
    QFile csv(folder.filePath(s("results.csv")));
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly)) << convert.readAllStandardError().toStdString();
    const QStringList lines = QString::fromUtf8(csv.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 101);
    EXPECT_EQ(lines[0].trimmed(), s("1,2,3,4,5,6,7"));
    EXPECT_EQ(lines[1].trimmed(), s("0.75,,,abc,,,"));
    EXPECT_EQ(lines[100].trimmed(), s(",,,,,,12350"));
}

} // namespace
} // namespace tess
