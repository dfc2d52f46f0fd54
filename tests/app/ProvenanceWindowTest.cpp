// Every analysis value of the window keeps its record: its short form over the cell, the workbook's
// "Analyses" sheet, copy and paste on the grids, and the question before unexported values are lost.
#include "AppTestSupport.h"

#include "app/GridCells.h"
#include "app/ResultsExport.h"

#include "results/AnalysesSheet.h"

#include "app/ResultsGrid.h"
#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QHelpEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QToolTip>
#include <QUrl>
#include <QtTest>

using namespace tess;
using tess::test::control;
using tess::test::DefaultLocale;
using tess::test::TemporaryHome;

namespace {

// Red squares of 9 and 12 pixels on black, as the analysis tests use them.
struct Files {
    QTemporaryDir dir;
    QString cells(int count) { return test::saveCells(dir, QStringLiteral("cells%1.bmp").arg(count), 30, 20, count); }
};

struct Window : test::ShownWindow {
    const CellProvenance *record(ResultTable table, int column, int row)
    {
        return form.Document.record({table, column, row});
    }
    // Rests the pointer on a cell: the tooltip the grid shows for it.
    QString hover(const char *name, int column, int row)
    {
        // A tip still on show from the last cell fades out first, as it does for the user.
        QToolTip::hideText();
        if (!QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 2000))
            return QStringLiteral("(the last tip stayed)");
        ResultsGrid *g = grid(name);
        const QPoint at = g->visualRect(g->model()->index(row, column)).center();
        QHelpEvent help(QEvent::ToolTip, at, g->viewport()->mapToGlobal(at));
        QApplication::sendEvent(g->viewport(), &help);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    }
    // Presses Image2 over a raster pixel of the 30 x 20 images, stretched to the 400 x 400 view.
    void pressImage2(int column, int row, bool twice = false)
    {
        auto *view = form.findChild<QWidget *>(QStringLiteral("Image2"));
        const QPoint at(column * 400 / 30 + 6, row * 400 / 20 + 10);
        QTest::mouseClick(view, Qt::LeftButton, {}, at);
        if (twice) {
            QMouseEvent dbl(QEvent::MouseButtonDblClick, at, view->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                            Qt::NoModifier);
            QApplication::sendEvent(view, &dbl);
            QTest::mouseRelease(view, Qt::LeftButton, {}, at);
            tess::test::finishCommands(form);
        }
    }
    QStringList actions(const char *name)
    {
        QStringList out;
        for (QAction *action : grid(name)->actions())
            if (!action->isSeparator())
                out << action->text() + (action->isEnabled() ? QString() : QStringLiteral(" (off)"));
        return out;
    }
};

// The export into a home folder of the test's own.
struct ExportFolder {
    TemporaryHome home;
    QStringList written() const
    {
        QStringList paths;
        // The workbooks; each has its figure files beside it.
        for (const QFileInfo &file :
             QDir(home.exports()).entryInfoList({QStringLiteral("*.xlsx")}, QDir::Files, QDir::Name))
            paths << file.filePath();
        return paths;
    }
};

} // namespace

class ProvenanceWindowTest : public QObject {
    Q_OBJECT
private slots:
    void everyCommandKeepsItsRecord();
    void theRangeCommandsCountThePictureOnShowAfterAFailure();
    void aHandEditIsTold();
    void theExportAddsTheAnalysesSheet();
    void copyGivesTabSeparatedText();
    void pasteFillsOnlyEditableGrids();
    void closingAsksOnlyForUnexportedValues_data();
    void closingAsksOnlyForUnexportedValues();
    void aFailedExportKeepsTheWindowOpen();
};

void ProvenanceWindowTest::everyCommandKeepsItsRecord()
{
    Files files;
    Window w;
    const QString three = files.cells(3), five = files.cells(5);
    w.drop({three, five});
    const CellProvenance *first = w.record(RedTable, 0, 0);
    QVERIFY(first);
    QCOMPARE(first->filePath, QFileInfo(three).absoluteFilePath());
    QCOMPARE(first->command, AnalysisCommand::Batch);
    QCOMPARE(first->tableText, QStringLiteral("3.000"));
    QCOMPARE(w.record(RedTable, 0, 1)->filePath, QFileInfo(five).absoluteFilePath());
    QCOMPARE(w.form.Document.records().records().size(), size_t(2));
    const QString maxSize = QString::number(first->maxCellSize);
    const QString shortForm =
        QStringLiteral("cells3.bmp\nRED, threshold 30, 5 pass(es)\nCell sizes above 1 and below "
                       "%1 pixels\n3 cell(s), mean size 10 pixels\nEffective cells 3\n95 % interval 2.5 to 3.7")
            .arg(maxSize);
    // The tip gives the cell's whole text, then the short form of its record.
    QCOMPARE(w.hover("StringGrid4", 0, 0), cellText(w.grid("StringGrid4"), 0, 0) + QLatin1Char('\n') + shortForm);
    QCOMPARE(w.hover("StringGrid4", 0, 2), QString()); // nothing to tell

    // Re-analysis with another threshold writes the last file anew at the current cell.
    control<QSlider>(w.form, "TrackBar1")->setValue(40);
    w.click("Button1");
    const CellProvenance *again = w.record(RedTable, 0, 0);
    QCOMPARE(again->command, AnalysisCommand::Reanalysis);
    QCOMPARE(again->threshold, 40);
    QCOMPARE(QFileInfo(again->filePath).fileName(), QStringLiteral("cells5.bmp"));
    QVERIFY(w.hover("StringGrid4", 0, 0).contains(QStringLiteral("\ncells5.bmp\nRED, threshold 40,")));

    // A re-applied range keeps the settings of the detection and takes the sliders' range: the
    // squares of 9 pixels fall below 10.
    control<QSlider>(w.form, "TrackBar1")->setValue(50); // not applied: nothing is detected again
    control<QSlider>(w.form, "TrackBar2")->setValue(2304);
    w.click("Button3");
    const CellProvenance reapplied = *w.record(RedTable, 0, 0);
    QCOMPARE(reapplied.command, AnalysisCommand::ReappliedRange);
    QCOMPARE(reapplied.threshold, 40);
    QCOMPARE(reapplied.lowerPosition, 2304);
    QCOMPARE(reapplied.minCellSize, 10u);
    QCOMPARE(reapplied.acceptedCells, std::optional<uint32_t>(2));
    QCOMPARE(reapplied.objectsBelow, 3u);
    QCOMPARE(reapplied.objectsAbove, 0u);
    QCOMPARE(reapplied.effectiveText, QStringLiteral("4.25"));

    // A recount after excluding a 12-pixel square counts the exclusion and keeps the range it used,
    // not the slider moved since.
    control<QSlider>(w.form, "TrackBar2")->setValue(0);
    w.pressImage2(9, 3);
    w.pressImage2(0, 0, true);
    const CellProvenance recount = *w.record(RedTable, 0, 0);
    QCOMPARE(recount.command, AnalysisCommand::Recount);
    QCOMPARE(recount.excludedByHand, 1u);
    QCOMPARE(recount.lowerPosition, 2304);
    QCOMPARE(recount.acceptedCells, std::optional<uint32_t>(1));
    QCOMPARE(recount.tableText, QStringLiteral("4.250")); // 51 pixels over the one 12-pixel square left

    // A new analysis ends the exclusions.
    w.click("Button1");
    QCOMPARE(w.record(RedTable, 0, 0)->excludedByHand, 0u);
    QCOMPARE(w.errors.messages, QStringList());
}

void ProvenanceWindowTest::theRangeCommandsCountThePictureOnShowAfterAFailure()
{
    // A picture whose statistics fail after its objects are labelled stays on show: the range and
    // recount commands count its objects, and their records name it, not the picture before it.
    Files files;
    Window w;
    const QString three = files.cells(3), five = files.cells(5);
    w.drop({three});
    control<QLineEdit>(w.form, "Edit7")->clear(); // no mean for the fixed sizes: the statistics fail
    control<QCheckBox>(w.form, "CheckBox1")->setChecked(true);
    w.drop({five});
    QCOMPARE(w.errors.messages, QStringList({QStringLiteral("'' is not a valid floating point value")}));
    QCOMPARE(w.record(RedTable, 0, 0)->filePath, QFileInfo(three).absoluteFilePath()); // still the first value
    control<QCheckBox>(w.form, "CheckBox1")->setChecked(false);
    w.click("Button3");
    QCOMPARE(w.record(RedTable, 0, 0)->tableText, QStringLiteral("5.000"));
    QCOMPARE(w.record(RedTable, 0, 0)->filePath, QFileInfo(five).absoluteFilePath());
    w.pressImage2(0, 0, true); // a recount of the same objects
    QCOMPARE(w.record(RedTable, 0, 0)->command, AnalysisCommand::Recount);
    QCOMPARE(w.record(RedTable, 0, 0)->filePath, QFileInfo(five).absoluteFilePath());
}

void ProvenanceWindowTest::aHandEditIsTold()
{
    Files files;
    Window w;
    w.drop({files.cells(3)});
    const QString analysed = w.hover("StringGrid4", 0, 0);
    test::typeIntoCell(w.grid("StringGrid4"), 0, 0, QStringLiteral("42"));
    QCOMPARE(w.hover("StringGrid4", 0, 0), cellText(w.grid("StringGrid4"), 0, 0) +
                                               QStringLiteral("\nEdited by hand; the analysis wrote 3.000:\n") +
                                               analysed.section(QLatin1Char('\n'), 1));
    test::typeIntoCell(w.grid("StringGrid3"), 2, 7, QStringLiteral("12"));
    QCOMPARE(w.hover("StringGrid3", 2, 7), cellText(w.grid("StringGrid3"), 2, 7) + QStringLiteral("\nEdited by hand"));
    // Written again, the cell has the new record and is no longer edited.
    w.click("Button1");
    QCOMPARE(w.hover("StringGrid4", 0, 0), analysed);
}

void ProvenanceWindowTest::theExportAddsTheAnalysesSheet()
{
    Files files;
    Window w;
    ExportFolder folder;
    w.grid("StringGrid4")->setCurrentCell(3, 2);
    w.drop({files.cells(3), files.cells(4)});
    test::typeIntoCell(w.grid("StringGrid4"), 2, 4, QStringLiteral("7"));
    w.click("Button2");
    QCOMPARE(w.errors.messages, QStringList());
    QCOMPARE(folder.written().size(), 1);

    // openpyxl, an independent reader, lists the sheets and the fifth sheet's cells.
    QProcess python;
    python.setProcessChannelMode(QProcess::MergedChannels);
    python.start(QStringLiteral(TESSARINE_PYTHON),
                 {QStringLiteral("-c"),
                  QStringLiteral("import openpyxl, sys\n"
                                 "book = openpyxl.load_workbook(sys.argv[1])\n"
                                 "print(book.sheetnames)\n"
                                 "for row in book['Analyses'].iter_rows(values_only=True):\n"
                                 "    print(row[:4], row[9:12], row[18:22], row[25])\n"),
                  folder.written()[0]});
    QVERIFY(python.waitForFinished(60000));
    const QStringList lines = QString::fromUtf8(python.readAll()).trimmed().split(QLatin1Char('\n'));
    QCOMPARE(lines, QStringList({
                        "['Sheet1', 'Sheet2', 'Sheet3', 'Sheet4', 'Analyses', 'Summary']",
                        "('Cell', 'Value written', 'Edited by hand', 'File') ('Threshold', 'Threshold source', "
                        "'Passes') ('Detected pixels', 'Labels', 'Accepted cells', 'Mean cell size') Effective cells",
                        "('Sheet1!C5', 3, 'no', 'cells3.bmp') (30, 'given', 5) (30, 3, 3, 10) 3",
                        "('Sheet1!C6', 4, 'yes', 'cells4.bmp') (30, 'given', 5) (42, 4, 4, 10.5) 4",
                    }));
}

void ProvenanceWindowTest::copyGivesTabSeparatedText()
{
    Files files;
    DefaultLocale german(QLocale(QLocale::German, QLocale::Germany));
    Window w;
    w.drop({files.cells(3), files.cells(5)});
    ResultsGrid *red = w.grid("StringGrid4");
    test::typeIntoCell(red, 1, 1, QStringLiteral("x"));
    red->selectionModel()->select(QItemSelection(red->model()->index(0, 0), red->model()->index(2, 1)),
                                  QItemSelectionModel::Select);
    red->setFocus();
    QTest::keyClick(red, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("3,000\t\n5,000\tx\n\t\n"));

    // Select all takes the whole table; a disabled header grid cannot be reached, the red one can.
    QTest::keyClick(red, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(red, Qt::Key_C, Qt::ControlModifier);
    const QStringList lines = QApplication::clipboard()->text().split(QLatin1Char('\n'));
    QCOMPARE(lines.size(), 101);
    QCOMPARE(lines[0], QStringLiteral("3,000\t\t\t\t\t\t"));
    ResultsGrid *header = w.grid("StringGrid2");
    header->clearSelection();
    header->setCurrentCell(0, 4);
    header->setFocus();
    QTest::keyClick(header, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("5\n"));

    // The results document's commands follow in every grid's menu.
    const QStringList document = {"Undo Typing", "Redo (off)", "Save results...", "Save results as...",
                                  "Open results..."};
    // The channel tables' menus re-analyse their values.
    const QStringList reanalysis = {"Re-analyse all values with the current settings",
                                    "Re-analyse the selected columns with the current settings"};
    QCOMPARE(w.actions("StringGrid7"),
             QStringList({"Copy", "Paste (off)", "Clear (off)", "Select all"}) + reanalysis + document);
    QCOMPARE(w.actions("StringGrid1"), QStringList({"Copy", "Paste (off)", "Clear (off)", "Select all"}) + document);
    QCOMPARE(w.actions("StringGrid4"), QStringList({"Copy", "Paste", "Clear", "Select all"}) + reanalysis + document);
    QCOMPARE(w.grid("StringGrid4")->contextMenuPolicy(), Qt::ActionsContextMenu);
}

void ProvenanceWindowTest::pasteFillsOnlyEditableGrids()
{
    Files files;
    Window w;
    w.drop({files.cells(3)});
    ResultsGrid *red = w.grid("StringGrid4");
    // A spreadsheet's copy: rows end with "\r\n", empty cells stay empty.
    QApplication::clipboard()->setText(QStringLiteral("1.5\t\r\n3\t4\r\n"));
    red->setCurrentCell(0, 0);
    red->setFocus();
    QTest::keyClick(red, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(cellText(red, 0, 0), QStringLiteral("1.5"));
    QCOMPARE(cellText(red, 1, 0), QString());
    QCOMPARE(cellText(red, 0, 1), QStringLiteral("3"));
    QCOMPARE(cellText(red, 1, 1), QStringLiteral("4"));
    QVERIFY(w.hover("StringGrid4", 0, 0).startsWith(QStringLiteral("1.5\nEdited by hand; the analysis wrote 3.000:")));
    QCOMPARE(w.errors.notices, QStringList());

    // At the table's corner only one value fits; the notice tells how many did not.
    ResultsGrid *green = w.grid("StringGrid3");
    green->setCurrentCell(99, 6);
    green->setFocus();
    QTest::keyClick(green, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(cellText(green, 6, 99), QStringLiteral("1.5"));
    QCOMPARE(w.errors.notices, QStringList({"3 pasted cell(s) lay beyond the edge of the table and were left "
                                            "out, among them: 3, 4."}));

    // The header takes a row as typing would, and the other headers follow it as they follow a typed edit.
    QApplication::clipboard()->setText(QStringLiteral("10\t20\t30\n"));
    ResultsGrid *header = w.grid("StringGrid2");
    header->setCurrentCell(0, 1);
    header->setFocus();
    QTest::keyClick(header, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(cellText(header, 0, 0), QStringLiteral("1"));
    QCOMPARE(cellText(header, 1, 0), QStringLiteral("10"));
    QCOMPARE(cellText(header, 3, 0), QStringLiteral("30"));
    QCOMPARE(cellText(w.grid("StringGrid5"), 1, 0), QStringLiteral("10"));

    // Nothing goes into the read-only blue and fraction tables.
    for (const char *name : {"StringGrid7", "StringGrid1"}) {
        ResultsGrid *g = w.grid(name);
        g->setCurrentCell(0, 0);
        g->setFocus();
        QTest::keyClick(g, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(cellText(g, 0, 0), QString());
    }
    QCOMPARE(w.errors.notices.size(), 1);
    QCOMPARE(w.errors.messages, QStringList());
}

void ProvenanceWindowTest::closingAsksOnlyForUnexportedValues_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<int>("answer");
    QTest::addColumn<int>("asked");
    QTest::addColumn<bool>("closed");
    QTest::addColumn<int>("exports");
    const int cancel = int(CloseChoice::Cancel), discard = int(CloseChoice::CloseWithoutExporting),
              exportNow = int(CloseChoice::Export), save = int(CloseChoice::Save);
    QTest::newRow("empty tables") << "nothing" << cancel << 0 << true << 0;
    QTest::newRow("only a header changed") << "header" << cancel << 0 << true << 0;
    QTest::newRow("cancel keeps the window") << "drop" << cancel << 1 << false << 0;
    QTest::newRow("close without exporting") << "drop" << discard << 1 << true << 0;
    QTest::newRow("export now") << "drop" << exportNow << 1 << true << 1;
    QTest::newRow("a typed value counts") << "typed" << cancel << 1 << false << 0;
    QTest::newRow("exported before") << "drop, export" << cancel << 0 << true << 1;
    QTest::newRow("changed after the export") << "drop, export, typed" << cancel << 1 << false << 1;
    // Saving keeps the values as an export does; a save without a file chosen keeps the window.
    QTest::newRow("save now") << "drop, file chosen" << save << 1 << true << 0;
    QTest::newRow("save declined") << "drop" << save << 1 << false << 0;
    QTest::newRow("saved before") << "drop, file chosen, save" << cancel << 0 << true << 0;
}

void ProvenanceWindowTest::closingAsksOnlyForUnexportedValues()
{
    QFETCH(QString, before);
    QFETCH(int, answer);
    QFETCH(int, asked);
    QFETCH(bool, closed);
    QFETCH(int, exports);
    Files files;
    ExportFolder folder;
    Window w;
    for (const QString &step : before.split(QStringLiteral(", "))) {
        if (step == QStringLiteral("drop"))
            w.drop({files.cells(3)});
        else if (step == QStringLiteral("export"))
            w.click("Button2");
        else if (step == QStringLiteral("typed"))
            test::typeIntoCell(w.grid("StringGrid3"), 4, 50, QStringLiteral("8"));
        else if (step == QStringLiteral("header"))
            test::typeIntoCell(w.grid("StringGrid2"), 0, 0, QStringLiteral("10"));
        else if (step == QStringLiteral("file chosen"))
            w.errors.resultsFile = QDir(folder.home.path()).filePath(QStringLiteral("kept.tessarine"));
        else if (step == QStringLiteral("save"))
            w.form.saveResults();
    }
    w.errors.closeAnswer = CloseChoice(answer);
    QCOMPARE(w.form.close(), closed);
    QCOMPARE(w.errors.closeQuestions, asked);
    QCOMPARE(w.form.isVisible(), !closed);
    QCOMPARE(folder.written().size(), exports);
    QCOMPARE(w.errors.messages, QStringList());
    if (before.contains(QStringLiteral("file chosen")))
        QVERIFY(QFileInfo::exists(w.errors.resultsFile));
}

void ProvenanceWindowTest::aFailedExportKeepsTheWindowOpen()
{
    Files files;
    ExportFolder folder;
    // A file where the export folder should be: the workbook cannot be written.
    QDir().mkpath(QFileInfo(folder.home.exports()).absolutePath());
    QFile blocker(folder.home.exports());
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    Window w;
    w.drop({files.cells(3)});
    w.errors.closeAnswer = CloseChoice::Export;
    QVERIFY(!w.form.close());
    QVERIFY(w.form.isVisible());
    QCOMPARE(w.errors.messages.size(), 1);
    QVERIFY(w.errors.messages[0].startsWith(QStringLiteral("The folder \"")));
}

QTEST_MAIN(ProvenanceWindowTest)
#include "ProvenanceWindowTest.moc"
