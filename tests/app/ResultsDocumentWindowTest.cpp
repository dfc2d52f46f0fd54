// The results document behind the window: the fraction and the chart follow every change, header
// refusal, Delete, undo and redo, save and open, and the recovery copy that outlives a killed window.
#include "AppTestSupport.h"

#include "app/GridCells.h"
#include "app/RadioGroup.h"
#include "app/ResultsExport.h"
#include "app/SubpopulationChart.h"

#include "results/RecoveryFile.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <QXYSeries>

#include <csignal>
#include <sys/mount.h>

using namespace tess;
using tess::test::control;
using tess::test::TemporaryHome;

using Points = QList<QPointF>;

namespace {

struct Files {
    QTemporaryDir dir;
    QString cells(int count) { return test::saveCells(dir, QStringLiteral("cells%1.bmp").arg(count), 30, 20, count); }
};

struct Window : test::ShownWindow {
    QString text(const char *name, int column, int row) { return cellText(grid(name), column, row); }
    Points series(int index) { return control<SubpopulationChart>(form, "Chart1")->series(index)->points(); }
    void tick(const char *checkBox) { control<QCheckBox>(form, checkBox)->click(); }
    void key(QKeySequence keys)
    {
        QTest::keySequence(grid("StringGrid4"), keys);
        QCoreApplication::processEvents();
    }
    // Selects a cell with the pointer and types into it; Return ends the edit.
    void type(const char *name, int column, int row, const QString &typed)
    {
        ResultsGrid *g = grid(name);
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(g->model()->index(row, column)).center());
        // Each key goes to the widget with the focus: the first one opens the cell's editor.
        for (const QChar ch : typed)
            QTest::keyClicks(QApplication::focusWidget(), QString(ch));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCoreApplication::processEvents();
    }
    QString recordFile(ResultTable table, int column, int row)
    {
        const CellProvenance *record = form.Document.record({table, column, row});
        return record ? QFileInfo(record->filePath).fileName() : QString();
    }
};

// Sheet4 of the last export, row 2 (value row 0) to 3, as openpyxl reads it.
QString exportedFractions(const QString &workbook)
{
    QProcess python;
    python.setProcessChannelMode(QProcess::MergedChannels);
    python.start(QStringLiteral(TESSARINE_PYTHON),
                 {QStringLiteral("-c"),
                  QStringLiteral("import openpyxl, sys\n"
                                 "sheet = openpyxl.load_workbook(sys.argv[1])['Sheet4']\n"
                                 "print([sheet.cell(2, 2).value, sheet.cell(1, 2).value])\n"),
                  workbook});
    python.waitForFinished(60000);
    return QString::fromUtf8(python.readAll()).trimmed();
}

} // namespace

class ResultsDocumentWindowTest : public QObject {
    Q_OBJECT
private slots:
    void noStaleFraction_data();
    void noStaleFraction();
    void aHeaderThatIsNoNumberIsRefused();
    void deleteClearsWhereTypingIsAllowed();
    void undoAndRedoOverADropARecountAndAPaste();
    void saveAndOpenGiveTheSameResults();
    void theSettingsComeFromTheirControlsAndGoBack();
    void damagedAndNewerFilesAreRefused();
    void theRecoveryCopyOutlivesAKilledWindow();
    void aFullDiskIsNamedAndTheCopyTriedAgain();
    void aResultsFileGivenToTheWindowOpensAsResults();
};

void ResultsDocumentWindowTest::noStaleFraction_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("fraction");
    QTest::addColumn<Points>("points");
    QTest::addColumn<QString>("sheet4");
    // (Red + Green) / Red with red 58 and green 0 in column 1, row 0, under header 2.
    QTest::newRow("typed value") << "type"
                                 << "2" << Points({{2, 2}}) << "[2, 2]";
    QTest::newRow("cleared values") << "clear"
                                    << "" << Points() << "[None, 2]";
    QTest::newRow("header") << "header"
                            << "1" << Points({{72, 1}}) << "[1, 72]";
}

void ResultsDocumentWindowTest::noStaleFraction()
{
    QFETCH(QString, change);
    QFETCH(QString, fraction);
    QFETCH(Points, points);
    QFETCH(QString, sheet4);
    TemporaryHome home;
    Window w;
    w.type("StringGrid4", 1, 0, QStringLiteral("58"));
    w.type("StringGrid3", 1, 0, QStringLiteral("0"));
    w.tick("CheckBox2");
    w.tick("CheckBox4");
    w.tick("CheckBox3");
    QCOMPARE(w.text("StringGrid1", 1, 0), QStringLiteral("1"));
    if (change == QLatin1String("type")) {
        w.type("StringGrid3", 1, 0, QStringLiteral("58"));
    } else if (change == QLatin1String("clear")) {
        ResultsGrid *red = w.grid("StringGrid4");
        red->setCurrentCell(0, 1);
        red->setFocus();
        QTest::keyClick(red, Qt::Key_Delete);
        ResultsGrid *green = w.grid("StringGrid3");
        green->setCurrentCell(0, 1);
        green->setFocus();
        QTest::keyClick(green, Qt::Key_Backspace);
    } else {
        w.type("StringGrid2", 1, 0, QStringLiteral("72"));
    }
    QCOMPARE(w.errors.messages, QStringList());
    QCOMPARE(w.text("StringGrid1", 1, 0), fraction);
    QCOMPARE(w.series(3), points);
    QTest::mouseClick(control<QPushButton>(w.form, "Button2"), Qt::LeftButton);
    const QFileInfoList written = QDir(home.exports()).entryInfoList({QStringLiteral("*.xlsx")}, QDir::Files);
    QCOMPARE(written.size(), 1);
    QCOMPARE(exportedFractions(written[0].filePath()), sheet4);
}

void ResultsDocumentWindowTest::aHeaderThatIsNoNumberIsRefused()
{
    Window w;
    w.type("StringGrid4", 0, 0, QStringLiteral("5"));
    QCOMPARE(w.series(0), Points({{1, 5}}));
    w.type("StringGrid2", 0, 0, QStringLiteral("4 h"));
    QCOMPARE(w.errors.messages, QStringList({QStringLiteral("'4 h' is not a valid floating point value")}));
    QCOMPARE(w.text("StringGrid2", 0, 0), QStringLiteral("1"));
    QCOMPARE(w.text("StringGrid5", 0, 0), QStringLiteral("1"));
    // The chart stays whole, and the next analysis or refresh finds nothing to trip over.
    QCOMPARE(w.series(0), Points({{1, 5}}));
    w.tick("CheckBox3");
    QCOMPARE(w.errors.messages.size(), 1);
}

void ResultsDocumentWindowTest::deleteClearsWhereTypingIsAllowed()
{
    Files files;
    Window w;
    w.drop({files.cells(3), files.cells(4)});
    ResultsGrid *red = w.grid("StringGrid4");
    red->selectionModel()->select(QItemSelection(red->model()->index(0, 0), red->model()->index(1, 0)),
                                  QItemSelectionModel::ClearAndSelect);
    red->setFocus();
    QTest::keyClick(red, Qt::Key_Delete);
    QCOMPARE(w.text("StringGrid4", 0, 0), QString());
    QCOMPARE(w.text("StringGrid4", 0, 1), QString());
    // A cleared value's record goes with it.
    QCOMPARE(w.recordFile(RedTable, 0, 0), QString());
    QVERIFY(w.form.Document.cellsRecordingFile(files.cells(3)).empty());
    // The blue table takes no typing, and so no clearing.
    w.form.Document.typeText({BlueTable, 0, 0, false}, QStringLiteral("7"));
    ResultsGrid *blue = w.grid("StringGrid7");
    blue->setCurrentCell(0, 0);
    blue->setFocus();
    QTest::keyClick(blue, Qt::Key_Delete);
    QCOMPARE(w.text("StringGrid7", 0, 0), QStringLiteral("7"));
    // One undo brings both values back, with their records.
    w.key(QKeySequence::Undo);
    w.key(QKeySequence::Undo);
    QCOMPARE(w.text("StringGrid4", 0, 1), QStringLiteral("4.000"));
    QCOMPARE(w.recordFile(RedTable, 0, 0), QStringLiteral("cells3.bmp"));
}

void ResultsDocumentWindowTest::undoAndRedoOverADropARecountAndAPaste()
{
    Files files;
    Window w;
    w.tick("CheckBox2");
    w.tick("CheckBox3");
    w.drop({files.cells(3), files.cells(4), files.cells(5)});
    QCOMPARE(w.text("StringGrid4", 0, 2), QStringLiteral("5.000"));
    // The last image, with one cell excluded, is recounted into the selected cell.
    w.grid("StringGrid4")->setCurrentCell(0, 1);
    w.form.Image2DblClick();
    tess::test::finishCommands(w.form);
    const QString recounted = w.text("StringGrid4", 1, 0);
    QVERIFY(!recounted.isEmpty());
    QApplication::clipboard()->setText(QStringLiteral("9\t8\n"));
    ResultsGrid *red = w.grid("StringGrid4");
    red->setCurrentCell(2, 0);
    red->setFocus();
    QTest::keyClick(red, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(w.text("StringGrid4", 0, 2), QStringLiteral("9"));
    QCOMPARE(w.text("StringGrid4", 1, 2), QStringLiteral("8"));
    QCOMPARE(w.text("StringGrid1", 1, 2), QStringLiteral("1"));

    w.key(QKeySequence(Qt::CTRL | Qt::Key_Z)); // the paste
    QCOMPARE(w.text("StringGrid4", 0, 2), QStringLiteral("5.000"));
    QCOMPARE(w.text("StringGrid4", 1, 2), QString());
    QCOMPARE(w.text("StringGrid1", 1, 2), QString());
    QCOMPARE(w.recordFile(RedTable, 0, 2), QStringLiteral("cells5.bmp"));
    w.key(QKeySequence(Qt::CTRL | Qt::Key_Z)); // the recount
    QCOMPARE(w.text("StringGrid4", 1, 0), QString());
    QCOMPARE(w.recordFile(RedTable, 1, 0), QString());
    w.key(QKeySequence(Qt::CTRL | Qt::Key_Z)); // the whole drop
    for (int r = 0; r < 3; ++r)
        QCOMPARE(w.text("StringGrid4", 0, r), QString());
    QVERIFY(w.form.Document.records().records().empty());
    QCOMPARE(w.series(0), Points());
    QCOMPARE(w.text("StringGrid1", 0, 0), QString());

    w.key(QKeySequence(Qt::CTRL | Qt::Key_Y)); // the drop again
    QCOMPARE(w.text("StringGrid4", 0, 1), QStringLiteral("4.000"));
    QCOMPARE(w.recordFile(RedTable, 0, 1), QStringLiteral("cells4.bmp"));
    QCOMPARE(w.series(0).size(), 3);
    w.key(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)); // the recount again
    QCOMPARE(w.text("StringGrid4", 1, 0), recounted);
    QCOMPARE(w.form.Document.record({RedTable, 1, 0})->command, AnalysisCommand::Recount);
    QCOMPARE(w.errors.messages, QStringList());
}

void ResultsDocumentWindowTest::saveAndOpenGiveTheSameResults()
{
    Files files;
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("run"));
    DocumentContents saved;
    ChartSeriesData savedSeries;
    QString savedTip;
    {
        Window w;
        w.errors.resultsFile = path;
        control<QSlider>(w.form, "TrackBar1")->setValue(40);
        w.drop({files.cells(3), files.cells(4)});
        w.type("StringGrid3", 0, 0, QStringLiteral("2"));
        w.type("StringGrid2", 0, 0, QStringLiteral("0.5"));
        w.tick("CheckBox4");
        w.tick("CheckBox3");
        w.key(QKeySequence::Save);
        QCOMPARE(w.errors.messages, QStringList());
        QVERIFY(QFile::exists(path + QStringLiteral(".tessarine")));
        // Saved, the results are kept: closing asks nothing.
        QVERIFY(w.form.close());
        QCOMPARE(w.errors.closeQuestions, 0);
        saved = w.form.Document.contents();
        savedSeries = w.form.Document.series();
        savedTip = w.form.cellProvenanceText(w.grid("StringGrid4"), 0, 1);
    }
    Window w;
    w.type("StringGrid4", 5, 5, QStringLiteral("1"));
    w.errors.resultsFile = path + QStringLiteral(".tessarine");
    w.key(QKeySequence::Open);
    QCOMPARE(w.errors.messages, QStringList());
    QCOMPARE(w.form.Document.tables(), saved.tables);
    QCOMPARE(w.form.Document.records() == saved.records, true);
    QCOMPARE(w.form.Document.formula() == saved.formula, true);
    QVERIFY(control<QCheckBox>(w.form, "CheckBox4")->isChecked());
    QCOMPARE(control<QSlider>(w.form, "TrackBar1")->value(), 40);
    QCOMPARE(w.form.cellProvenanceText(w.grid("StringGrid4"), 0, 1), savedTip);
    for (int i = 0; i < SubpopulationChart::SeriesCount; ++i)
        QCOMPARE(w.series(i), savedSeries.series(i));
    QVERIFY(w.form.close());
    QCOMPARE(w.errors.closeQuestions, 0);
    // The replaced results are one undo away.
    w.form.Document.undo();
    QCOMPARE(w.text("StringGrid4", 5, 5), QStringLiteral("1"));
    w.form.Document.markExported();
}

namespace {
// Field by field, so that a failure names the field.
void compareSettings(const SavedAnalysisSettings &actual, const SavedAnalysisSettings &expected)
{
    QCOMPARE(actual.detectionMode, expected.detectionMode);
    QCOMPARE(actual.channel, expected.channel);
    QCOMPARE(actual.threshold, expected.threshold);
    QCOMPARE(actual.passItem, expected.passItem);
    QCOMPARE(actual.fixedSizes, expected.fixedSizes);
    QCOMPARE(actual.lowerPosition, expected.lowerPosition);
    QCOMPARE(actual.lowerMaximum, expected.lowerMaximum);
    QCOMPARE(actual.upperPosition, expected.upperPosition);
    QCOMPARE(actual.upperMaximum, expected.upperMaximum);
    for (size_t k = 0; k < 3; ++k)
        QCOMPARE(actual.meanSizes[k], expected.meanSizes[k]);
}
} // namespace

void ResultsDocumentWindowTest::theSettingsComeFromTheirControlsAndGoBack()
{
    // Every setting differs from its default and from the others; the passes are typed, not one of
    // the list's items, as an analysis then takes none.
    SavedAnalysisSettings expected;
    expected.detectionMode = 2;
    expected.channel = 1;
    expected.threshold = 77;
    expected.passItem = -1;
    expected.fixedSizes = true;
    expected.lowerPosition = 1500;
    expected.lowerMaximum = 3000;
    expected.upperPosition = 2500;
    expected.upperMaximum = 3100;
    expected.meanSizes = {QStringLiteral("11"), QStringLiteral("22"), QStringLiteral("33")};
    {
        Window w;
        control<RadioGroup>(w.form, "RadioGroup3")->setItemIndex(2);
        control<RadioGroup>(w.form, "RadioGroup2")->setItemIndex(1);
        control<QSlider>(w.form, "TrackBar1")->setValue(77);
        control<QComboBox>(w.form, "ComboBox1")->setEditText(QStringLiteral("6x"));
        control<QLineEdit>(w.form, "Edit7")->setText(QStringLiteral("11"));  // red
        control<QLineEdit>(w.form, "Edit3")->setText(QStringLiteral("22"));  // green
        control<QLineEdit>(w.form, "Edit14")->setText(QStringLiteral("33")); // blue
        control<QCheckBox>(w.form, "CheckBox1")->setChecked(true);
        auto *lower = control<QSlider>(w.form, "TrackBar2");
        lower->setMaximum(3000);
        lower->setValue(1500);
        auto *upper = control<QSlider>(w.form, "TrackBar3");
        upper->setMaximum(3100);
        upper->setValue(2500);
        compareSettings(w.form.savedSettings(), expected);
    }
    Window w;
    w.form.applySavedSettings(expected);
    compareSettings(w.form.savedSettings(), expected);
    QCOMPARE(control<QComboBox>(w.form, "ComboBox1")->currentText(), QString());
    QCOMPARE(control<QLineEdit>(w.form, "Edit14")->text(), QStringLiteral("33"));
    QVERIFY(!control<QLineEdit>(w.form, "Edit14")->isEnabled()); // frozen by the fixed sizes
}

void ResultsDocumentWindowTest::damagedAndNewerFilesAreRefused()
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("r.tessarine"));
    Window w;
    w.type("StringGrid4", 0, 0, QStringLiteral("5"));
    QVERIFY(w.form.Document.needsKeeping());
    const struct {
        const char *name;
        QByteArray text;
        QString message;
    } cases[] = {
        {"damaged", "{\"format\": ",
         QStringLiteral(
             "\"%1\" is not a Tessarine results file, or it is damaged: its text breaks off in line 1, before its end.")
             .arg(path)},
        {"newer", "{\"format\": \"Tessarine results\", \"version\": 7}",
         QStringLiteral("\"%1\" was saved by a newer version of Tessarine (results format 7); this version reads "
                        "format 1. The results shown are kept.")
             .arg(path)},
    };
    for (const auto &c : cases) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(c.text);
        file.close();
        w.errors.messages.clear();
        w.errors.resultsFile = path;
        w.key(QKeySequence::Open);
        QCOMPARE(w.errors.messages, QStringList({c.message}));
        QCOMPARE(w.text("StringGrid4", 0, 0), QStringLiteral("5"));
        QCOMPARE(w.form.Document.history().count(), 1);
    }
    w.form.Document.markExported();
}

void ResultsDocumentWindowTest::theRecoveryCopyOutlivesAKilledWindow()
{
    Files files;
    const QString image = files.cells(4);
    QTemporaryDir data;
    const QString folder = QDir(data.path()).filePath(QStringLiteral("Tessarine/recovery"));
    // The program itself, on the offscreen platform, with its data folder in the test's own place:
    // the image on its command line is dropped once it is shown.
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_DATA_HOME"), data.path());
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    child.setProcessEnvironment(environment);
    child.start(QStringLiteral(TESSARINE_EXECUTABLE), {image});
    QVERIFY(child.waitForStarted());
    // Running, its copy is its own: no orphan to offer.
    const auto copyHoldsTheValue = [&] {
        for (const QFileInfo &file : QDir(folder).entryInfoList({QStringLiteral("*.tessarine")}, QDir::Files)) {
            QFile f(file.filePath());
            if (f.open(QIODevice::ReadOnly) && f.readAll().contains("cells4.bmp"))
                return true;
        }
        return false;
    };
    QVERIFY(QTest::qWaitFor(copyHoldsTheValue, 20000));
    QCOMPARE(RecoveryFile::orphans(folder), QStringList());
    ::kill(pid_t(child.processId()), SIGKILL);
    QVERIFY(child.waitForFinished());
    QCOMPARE(RecoveryFile::orphans(folder).size(), 1);

    // The next start offers it; restored, the window shows the value with its record.
    {
        Window w;
        w.errors.recoveryAnswer = RecoveryChoice::Restore;
        w.form.startRecovery(folder);
        w.form.offerRecovery(folder);
        QCOMPARE(w.errors.recoveryQuestions.size(), 1);
        QCOMPARE(w.errors.messages, QStringList());
        QCOMPARE(w.text("StringGrid4", 0, 0), QStringLiteral("4.000"));
        QCOMPARE(w.recordFile(RedTable, 0, 0), QStringLiteral("cells4.bmp"));
        QCOMPARE(w.series(0), Points({{1, 4}}));
        // The restored copy is gone; this window's own copy holds the results while it runs.
        QCOMPARE(RecoveryFile::orphans(folder), QStringList());
        QCOMPARE(QDir(folder).entryList({QStringLiteral("*.tessarine")}, QDir::Files).size(), 1);
        w.form.Document.markExported();
        QVERIFY(w.form.close());
    }
    // A normal close removes it: nothing is offered at the next start.
    QCOMPARE(QDir(folder).entryList({QStringLiteral("*.tessarine")}, QDir::Files), QStringList());
    Window again;
    again.form.offerRecovery(folder);
    QCOMPARE(again.errors.recoveryQuestions.size(), 0);
}

// A recovery folder on a full file system: the start names the cause; the first change tells it once
// more, as a notice, and later changes are quiet; once there is room again the copy is written.
void ResultsDocumentWindowTest::aFullDiskIsNamedAndTheCopyTriedAgain()
{
    QTemporaryDir data;
    const QString mountPoint = data.filePath(QStringLiteral("full"));
    QDir().mkpath(mountPoint);
    if (::mount("tessarine-test", mountPoint.toLocal8Bit().constData(), "tmpfs", 0, "size=256k") != 0)
        QSKIP("cannot mount a small file system here");
    struct Unmount {
        QByteArray at;
        ~Unmount() { ::umount(at.constData()); }
    } unmount{mountPoint.toLocal8Bit()};
    const QString folder = QDir(mountPoint).filePath(QStringLiteral("recovery"));
    QVERIFY(QDir().mkpath(folder));
    QFile filler(QDir(mountPoint).filePath(QStringLiteral("filler")));
    QVERIFY(filler.open(QIODevice::WriteOnly));
    filler.write(QByteArray(1024 * 1024, 'x')); // as much as the file system takes
    filler.close();

    const QString full =
        QStringLiteral("The recovery copy of the results cannot be kept in \"%1\": No space left on device.")
            .arg(folder);
    Window w;
    try {
        w.form.startRecovery(folder);
        QFAIL("the recovery started on a full disk");
    } catch (const Error &e) {
        QCOMPARE(e.message(), full);
    }
    w.type("StringGrid4", 0, 0, QStringLiteral("5"));
    w.type("StringGrid4", 0, 1, QStringLiteral("6"));
    QCOMPARE(w.errors.notices,
             QStringList({full + QStringLiteral(" Until it can be written, a crash loses the results that are not "
                                                "saved.")}));
    QCOMPARE(QDir(folder).entryList({QStringLiteral("*.tessarine")}, QDir::Files), QStringList());

    QVERIFY(filler.remove());
    w.type("StringGrid4", 0, 2, QStringLiteral("7"));
    QCOMPARE(w.errors.notices.size(), 1);
    const QStringList copies = QDir(folder).entryList({QStringLiteral("*.tessarine")}, QDir::Files);
    QCOMPARE(copies.size(), 1);
    QFile copy(QDir(folder).filePath(copies.front()));
    QVERIFY(copy.open(QIODevice::ReadOnly));
    QVERIFY(copy.readAll().contains("\"7\""));
    w.form.Document.markExported();
    QVERIFY(w.form.close());
}

// A results file named on the command line, by "Open with" or in a drop opens as results (not as a
// picture); the pictures given with it are analysed into the opened tables.
void ResultsDocumentWindowTest::aResultsFileGivenToTheWindowOpensAsResults()
{
    Files files;
    const QString saved = files.dir.filePath(QStringLiteral("kept.tessarine"));
    {
        Window w;
        w.type("StringGrid4", 3, 5, QStringLiteral("42"));
        w.errors.resultsFile = saved;
        w.key(QKeySequence::Save);
        QVERIFY(QFileInfo::exists(saved));
    }
    const QString other = files.dir.filePath(QStringLiteral("other.TESSARINE"));
    QVERIFY(QFile::copy(saved, other));
    const QString picture = files.cells(4);

    Window w;
    w.form.openFiles({other, picture, saved});
    tess::test::finishCommands(w.form);
    QCOMPARE(w.errors.messages, QStringList());
    QCOMPARE(w.errors.notices, QStringList({QStringLiteral("Only one results file can be open at a time: "
                                                           "\"other.TESSARINE\" was opened, these were not:\n"
                                                           "kept.tessarine")}));
    QCOMPARE(w.text("StringGrid4", 3, 5), QStringLiteral("42"));
    QCOMPARE(w.text("StringGrid4", 0, 0), QStringLiteral("4.000"));

    // Dropped on the window, it opens too.
    Window dropped;
    QVERIFY(test::dropFiles(dropped.form, dropped.grid("StringGrid4"), {saved}));
    QCOMPARE(dropped.errors.messages, QStringList());
    QCOMPARE(dropped.text("StringGrid4", 3, 5), QStringLiteral("42"));
    w.form.Document.markExported();
    dropped.form.Document.markExported();
}

QTEST_MAIN(ResultsDocumentWindowTest)
#include "ResultsDocumentWindowTest.moc"
