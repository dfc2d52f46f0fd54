// From a drop to a figure without repeated work: every ticked channel from one drop, re-analysis of
// all values with the current settings, and the spread of each column on its header cell.
#include "AppTestSupport.h"

#include "app/DropChannels.h"
#include "app/RadioGroup.h"
#include "app/ResultsGridModel.h"

#include "results/AnalysesSheet.h"

#include "analysis/Error.h"

#include <QAbstractItemModel>
#include <QFile>
#include <QPainter>
#include <QSlider>
#include <QtTest>

using namespace tess;
using tess::test::control;

namespace {

// Squares on black: red ones (bright and dim, so that a higher threshold loses the dim ones) and
// green ones, each count given; every picture has the same size, so the size sliders fit all alike.
QString saveSpecies(const QTemporaryDir &dir, const QString &name, int red, int dimRed, int green)
{
    QImage image(60, 40, QImage::Format_RGB888);
    image.fill(Qt::black);
    QPainter painter(&image);
    int i = 0;
    const auto square = [&](const QColor &colour) {
        painter.fillRect(2 + (i * 6) % 54, 2 + (i * 6) / 54 * 6, 3 + i % 2, 3, colour);
        ++i;
    };
    for (int k = 0; k < red; ++k)
        square(QColor(200, 0, 0));
    for (int k = 0; k < dimRed; ++k)
        square(QColor(70, 0, 0));
    for (int k = 0; k < green; ++k)
        square(QColor(0, 180, 0));
    painter.end();
    return test::saveImage(dir, name, image);
}

// The records with what naturally differs between two runs taken out: when, and by which command.
std::map<TableCell, CellProvenance> comparable(const ProvenanceStore &store)
{
    std::map<TableCell, CellProvenance> records = store.records();
    for (auto &[cell, record] : records) {
        record.time = QDateTime();
        record.command = AnalysisCommand::Batch;
    }
    return records;
}

void selectCell(test::ShownWindow &w, const char *grid, int row, int column)
{
    w.grid(grid)->setCurrentCell(row, column);
    QCoreApplication::processEvents();
}

} // namespace

class WorkflowWindowTest : public QObject {
    Q_OBJECT
private slots:
    void aTwoChannelDropGivesTheValuesOfTwoDrops();
    void aTwoChannelDropOverFilledCellsAsksOnceForBothTables();
    void reanalysisOfAllEqualsFreshDrops();
    void goneChangedAndHandEditedValuesAreKept();
    void escapeStopsTheReanalysisAfterTheCurrentFile();
    void aReanalysisNoticeListsAtMostTenFiles();
    void headerCellsTellTheSpreadOfTheirColumn();
};

void WorkflowWindowTest::aTwoChannelDropGivesTheValuesOfTwoDrops()
{
    QTemporaryDir dir;
    const QStringList files = {saveSpecies(dir, "a.png", 4, 0, 2), saveSpecies(dir, "b.png", 6, 0, 5),
                               saveSpecies(dir, "c.png", 3, 0, 7)};

    test::ShownWindow both;
    QVERIFY(!control<DropChannels>(both.form, "DropChannels")->everyTicked()); // the design's drop is the default
    control<DropChannels>(both.form, "DropChannels")->setEveryTicked(true);    // red and green are ticked at first
    selectCell(both, "StringGrid4", 5, 2);
    both.drop(files);

    test::ShownWindow separate;
    selectCell(separate, "StringGrid4", 5, 2);
    separate.drop(files);
    selectCell(separate, "StringGrid3", 5, 2); // selects GREEN
    QCOMPARE(control<RadioGroup>(separate.form, "RadioGroup2")->itemIndex(), 1);
    separate.drop(files);

    QCOMPARE(both.errors.messages, QStringList());
    QCOMPARE(separate.errors.messages, QStringList());
    const ResultsTables &t = both.form.Document.tables();
    for (int r = 5; r < 8; ++r) {
        QVERIFY(!t.values[RedTable].text(2, r).isEmpty());
        QVERIFY(!t.values[GreenTable].text(2, r).isEmpty());
        QVERIFY(t.values[RedTable].text(2, r) != t.values[GreenTable].text(2, r));
    }
    QCOMPARE(t.values[BlueTable].text(2, 5), QString());
    QVERIFY(t == separate.form.Document.tables());
    QCOMPARE(both.form.Document.records().records().size(), size_t(6));
    QVERIFY(comparable(both.form.Document.records()) == comparable(separate.form.Document.records()));
    const CellProvenance *green = both.form.Document.record({GreenTable, 2, 6});
    QVERIFY(green);
    QCOMPARE(green->channel, Channel::Green);
    QCOMPARE(QFileInfo(green->filePath).fileName(), QStringLiteral("b.png"));
    QCOMPARE(green->fileSize, QFileInfo(files[1]).size());

    // The whole drop is one step: one undo empties both tables.
    QCOMPARE(both.form.Document.history().count(), 1);
    both.form.Document.undo();
    QCOMPARE(both.form.Document.tables().values[RedTable].text(2, 5), QString());
    QCOMPARE(both.form.Document.tables().values[GreenTable].text(2, 7), QString());
    QVERIFY(both.form.Document.records().records().empty());
}

void WorkflowWindowTest::aTwoChannelDropOverFilledCellsAsksOnceForBothTables()
{
    QTemporaryDir dir;
    const QString a = saveSpecies(dir, "a.png", 4, 0, 2);
    test::ShownWindow w;
    w.form.Document.typeText({GreenTable, 0, 1, false}, QStringLiteral("9"));
    control<DropChannels>(w.form, "DropChannels")->setEveryTicked(true);
    selectCell(w, "StringGrid4", 0, 0);
    w.errors.dropAnswer = DropTarget::BelowLastFilled;
    w.drop({a, a});
    QCOMPARE(w.errors.questions.size(), 1);
    QVERIFY2(w.errors.questions[0].contains(QStringLiteral("1 filled cell(s) of the red and green tables")),
             qPrintable(w.errors.questions[0]));
    const ResultsTables &t = w.form.Document.tables();
    QCOMPARE(t.values[GreenTable].text(0, 1), QStringLiteral("9"));
    QVERIFY(!t.values[RedTable].text(0, 2).isEmpty());
    QVERIFY(!t.values[GreenTable].text(0, 3).isEmpty());
    QCOMPARE(t.values[RedTable].text(0, 0), QString());
}

void WorkflowWindowTest::reanalysisOfAllEqualsFreshDrops()
{
    QTemporaryDir dir;
    const QStringList files = {saveSpecies(dir, "a.png", 4, 3, 2), saveSpecies(dir, "b.png", 2, 5, 5)};

    test::ShownWindow again;
    control<DropChannels>(again.form, "DropChannels")->setEveryTicked(true);
    selectCell(again, "StringGrid4", 0, 1);
    again.drop(files);
    const ResultsTables before = again.form.Document.tables();
    control<QSlider>(again.form, "TrackBar1")->setValue(100);
    again.form.reanalyseAll();
    tess::test::finishCommands(again.form);

    test::ShownWindow fresh;
    control<QSlider>(fresh.form, "TrackBar1")->setValue(100);
    control<DropChannels>(fresh.form, "DropChannels")->setEveryTicked(true);
    selectCell(fresh, "StringGrid4", 0, 1);
    fresh.drop(files);

    QCOMPARE(again.errors.messages, QStringList());
    QCOMPARE(again.errors.notices, QStringList());
    // The dim red squares fall below the new threshold: the red values change.
    QVERIFY(again.form.Document.tables().values[RedTable].text(1, 0) != before.values[RedTable].text(1, 0));
    QVERIFY(again.form.Document.tables() == fresh.form.Document.tables());
    QVERIFY(comparable(again.form.Document.records()) == comparable(fresh.form.Document.records()));
    QCOMPARE(again.form.Document.record({RedTable, 1, 1})->threshold, 100);
    // The record names the command the user ran.
    QCOMPARE(again.form.Document.record({RedTable, 1, 1})->command, AnalysisCommand::ReanalyseAll);
    QCOMPARE(commandName(AnalysisCommand::ReanalyseAll), QStringLiteral("Re-analyse values with the current settings"));

    // One step: undo brings back every value as the first drop left it.
    QCOMPARE(again.form.Document.history().count(), 2);
    again.form.Document.undo();
    QVERIFY(again.form.Document.tables() == before);
    QCOMPARE(again.form.Document.record({GreenTable, 1, 1})->threshold, 30);

    // A selected column alone: the other tables keep their values.
    again.form.reanalyseColumns(GreenTable, {1});
    tess::test::finishCommands(again.form);
    QCOMPARE(again.form.Document.tables().values[RedTable].text(1, 0), before.values[RedTable].text(1, 0));
    QCOMPARE(again.form.Document.record({GreenTable, 1, 0})->threshold, 100);
    QCOMPARE(again.form.Document.record({RedTable, 1, 0})->threshold, 30);
}

void WorkflowWindowTest::goneChangedAndHandEditedValuesAreKept()
{
    QTemporaryDir dir;
    const QString a = saveSpecies(dir, "a.png", 4, 3, 2);
    const QString b = saveSpecies(dir, "b.png", 2, 5, 5);
    const QString c = saveSpecies(dir, "c.png", 6, 1, 3);
    test::ShownWindow w;
    control<DropChannels>(w.form, "DropChannels")->setEveryTicked(true);
    selectCell(w, "StringGrid4", 0, 0);
    w.drop({a, b, c});
    const ResultsTables before = w.form.Document.tables();
    w.form.Document.typeText({GreenTable, 0, 0, false}, QStringLiteral("77"));

    // b is moved away; c is rewritten with other squares.
    QVERIFY(QFile::rename(b, QDir(dir.path()).filePath(QStringLiteral("moved.png"))));
    QVERIFY(QFile::remove(c));
    saveSpecies(dir, "c.png", 1, 1, 1);
    QFile changed(c);
    QVERIFY(changed.open(QIODevice::ReadWrite));
    QVERIFY(changed.setFileTime(QDateTime::currentDateTimeUtc().addDays(-1), QFileDevice::FileModificationTime));
    changed.close();

    control<QSlider>(w.form, "TrackBar1")->setValue(100);
    w.form.reanalyseAll();
    tess::test::finishCommands(w.form);
    QCOMPARE(w.errors.messages, QStringList());
    QCOMPARE(w.errors.notices,
             QStringList({QStringLiteral("The values of 2 file(s) were left as they were and marked in their records: "
                                         "the files are gone or have changed since they were analysed.\n"
                                         "b.png (gone)\nc.png (changed since)"),
                          QStringLiteral("1 value(s) edited by hand were left as they are.")}));
    const ResultsTables &t = w.form.Document.tables();
    for (ResultTable table : {RedTable, GreenTable})
        for (int r : {1, 2}) {
            QCOMPARE(t.values[size_t(table)].text(0, r), before.values[size_t(table)].text(0, r));
            QCOMPARE(w.form.Document.record({table, 0, r})->threshold, 30);
        }
    QCOMPARE(w.form.Document.record({RedTable, 0, 1})->fileCheck, FileCheck::Gone);
    QCOMPARE(w.form.Document.record({GreenTable, 0, 2})->fileCheck, FileCheck::Changed);
    QVERIFY(w.form.cellProvenanceText(w.grid("StringGrid4"), 0, 1)
                .endsWith(QStringLiteral("\nNot re-analysed: the file is gone")));
    QVERIFY(w.form.cellProvenanceText(w.grid("StringGrid3"), 0, 2)
                .endsWith(QStringLiteral("\nNot re-analysed: the file has changed since")));
    // a is re-analysed, except the green value typed over by hand.
    QCOMPARE(w.form.Document.record({RedTable, 0, 0})->threshold, 100);
    QCOMPARE(w.form.Document.record({RedTable, 0, 0})->fileCheck, FileCheck::Unchecked);
    QCOMPARE(t.values[GreenTable].text(0, 0), QStringLiteral("77"));
    QCOMPARE(w.form.Document.record({GreenTable, 0, 0})->threshold, 30);

    // The marks are part of the step: undo takes them back with the values.
    w.form.Document.undo();
    QCOMPARE(w.form.Document.record({RedTable, 0, 1})->fileCheck, FileCheck::Unchecked);
    QCOMPARE(w.form.Document.record({RedTable, 0, 0})->threshold, 30);
}

void WorkflowWindowTest::escapeStopsTheReanalysisAfterTheCurrentFile()
{
    QTemporaryDir dir;
    const QStringList files = {saveSpecies(dir, "a.png", 4, 3, 0), saveSpecies(dir, "b.png", 2, 5, 0),
                               saveSpecies(dir, "c.png", 6, 1, 0)};
    test::ShownWindow w;
    selectCell(w, "StringGrid4", 0, 0);
    w.drop(files);
    const QString title = w.form.windowTitle();
    control<QSlider>(w.form, "TrackBar1")->setValue(100);
    const test::DuringBatch user(control<QWidget>(w.form, "Image1"), [&] { QTest::keyClick(&w.form, Qt::Key_Escape); });
    w.form.reanalyseAll();
    tess::test::finishCommands(w.form);
    QVERIFY(user.ran);
    QCOMPARE(w.errors.notices,
             QStringList({QStringLiteral("The re-analysis was stopped with Escape. The values of 2 file(s) were not "
                                         "re-analysed; they are left as they were and marked:\nb.png\nc.png")}));
    QCOMPARE(w.form.Document.record({RedTable, 0, 0})->threshold, 100);
    QCOMPARE(w.form.Document.record({RedTable, 0, 1})->threshold, 30);
    QCOMPARE(w.form.Document.record({RedTable, 0, 2})->threshold, 30);
    // The values not reached are marked in the grid, the tooltip and the Analyses sheet's Note.
    const QAbstractItemModel *model = w.grid("StringGrid4")->model();
    QCOMPARE(w.form.Document.record({RedTable, 0, 2})->fileCheck, FileCheck::Stopped);
    QCOMPARE(model->index(2, 0).data(Qt::BackgroundRole).value<QColor>(), ResultsGridModel::NotReanalysedBackground);
    QVERIFY(!model->index(0, 0).data(Qt::BackgroundRole).isValid());
    QVERIFY(w.form.cellProvenanceText(w.grid("StringGrid4"), 0, 1)
                .endsWith(QStringLiteral("\nNot re-analysed: the re-analysis stopped before this file")));
    const AnalysesSheet sheet = analysesSheet(w.form.Document.records(), w.form.Document.tables(), QLatin1Char('.'),
                                              w.form.Document.oneSidedFractions());
    const auto note = size_t(analysesHeaders().indexOf(QStringLiteral("Note")));
    QVERIFY(std::holds_alternative<std::monostate>(sheet.rows[0][note]));
    QCOMPARE(std::get<QString>(sheet.rows[1][note]),
             QStringLiteral("Not re-analysed: the re-analysis stopped before this file; the value is of the settings "
                            "of this row, not of the re-analysis"));
    // A file the new settings give no count keeps its value, marked.
    w.form.Document.undo();
    control<QSlider>(w.form, "TrackBar1")->setValue(255);
    w.form.reanalyseAll();
    tess::test::finishCommands(w.form);
    QCOMPARE(w.form.Document.record({RedTable, 0, 0})->fileCheck, FileCheck::NoCount);
    QCOMPARE(model->index(0, 0).data(Qt::BackgroundRole).value<QColor>(), ResultsGridModel::NotReanalysedBackground);
    QVERIFY(w.errors.notices.last().startsWith(QStringLiteral("Nothing was written for 3 picture(s) without a count")));
    QCOMPARE(w.form.windowTitle(), title);
}

void WorkflowWindowTest::aReanalysisNoticeListsAtMostTenFiles()
{
    QTemporaryDir dir;
    QStringList files;
    for (int i = 0; i < 12; ++i)
        files << saveSpecies(dir, QStringLiteral("f%1.png").arg(i, 2, 10, QLatin1Char('0')), 2, 0, 0);
    test::ShownWindow w;
    selectCell(w, "StringGrid4", 0, 0);
    w.drop(files);
    for (const QString &file : files)
        QVERIFY(QFile::remove(file));
    w.form.reanalyseAll();
    tess::test::finishCommands(w.form);
    QStringList gone;
    for (int i = 0; i < 10; ++i)
        gone << QStringLiteral("f%1.png (gone)").arg(i, 2, 10, QLatin1Char('0'));
    QCOMPARE(w.errors.notices,
             QStringList({QStringLiteral("The values of 12 file(s) were left as they were and marked in their records: "
                                         "the files are gone or have changed since they were analysed.\n") +
                          gone.join(QLatin1Char('\n')) + QStringLiteral("\nand 2 more")}));
}

void WorkflowWindowTest::headerCellsTellTheSpreadOfTheirColumn()
{
    test::ShownWindow w;
    ResultsDocument &d = w.form.Document;
    for (const auto &[row, text] : {std::pair{0, "2"}, {1, "4"}, {3, "6"}})
        d.typeText({RedTable, 1, row, false}, QString::fromLatin1(text));
    d.typeText({GreenTable, 4, 0, false}, QStringLiteral("5"));
    // The text is kept as a note; its column has no figures.
    d.typeText({GreenTable, 4, 1, false}, QStringLiteral("abc"));
    const struct {
        ResultTable table;
        int column;
        const char *text;
    } cases[] = {
        {RedTable, 1, "Red, column 2 (X = 2)\nn = 3\nMean = 4\nSD = 2\nSEM = 1.15470053837925"},
        {RedTable, 0, "Red, column 1 (X = 1)\nn = 0\nMean = -\nSD = -\nSEM = -"},
        {GreenTable, 4, "Green, column 5 (X = 5)\n'abc' is not a valid floating point value"},
        {FractionTable, 6, "Fraction, column 7 (X = 7)\nn = 0\nMean = -\nSD = -\nSEM = -"},
    };
    for (const auto &c : cases)
        QCOMPARE(w.form.columnSummaryText(c.table, c.column), QString::fromLatin1(c.text));

    {
        const test::DefaultLocale german(QLocale(QLocale::German, QLocale::Germany));
        QCOMPARE(w.form.columnSummaryText(RedTable, 1),
                 QStringLiteral("Red, column 2 (X = 2)\nn = 3\nMean = 4\nSD = 2\nSEM = 1,15470053837925"));
    }

    // One value: a mean, no spread.
    d.typeText({GreenTable, 4, 1, false}, QString());
    QCOMPARE(w.form.columnSummaryText(GreenTable, 4),
             QStringLiteral("Green, column 5 (X = 5)\nn = 1\nMean = 5\nSD = -\nSEM = -"));
}

QTEST_MAIN(WorkflowWindowTest)
#include "WorkflowWindowTest.moc"
