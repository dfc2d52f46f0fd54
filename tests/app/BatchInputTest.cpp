// A drop lets the file manager go at once; while the batch runs the window paints and runs its
// event loop but no click, key or drop reaches a handler; Escape stops the batch after the current file.
#include "AppTestSupport.h"

#include "app/CommandInput.h"
#include "app/GridCells.h"
#include "app/ImageView.h"

#include "app/ResultsGrid.h"
#include <QCheckBox>
#include <QTimer>
#include <QtTest>

using namespace tess;
using tess::test::control;
using tess::test::DuringBatch;

namespace {
// The folder and its pictures vanish with this object, so it must live as long as the window may
// read them. The number of squares is also the count the tests expect in the grid.
struct Files {
    QTemporaryDir dir;
    QString cells(const char *name, int cells, int side = 200)
    {
        return test::saveCells(dir, QString::fromLatin1(name), side, side, cells);
    }
};
} // namespace

class BatchInputTest : public QObject {
    Q_OBJECT
private slots:
    void theDropReturnsBeforeTheAnalysis();
    void inputDuringABatchIsRefusedWhileTheLoopRuns();
    void escapeStopsTheBatchAfterTheCurrentFile();
    void aDropWaitingForABatchRunsAfterIt();
};

void BatchInputTest::theDropReturnsBeforeTheAnalysis()
{
    Files files;
    const QString a = files.cells("a.bmp", 3), b = files.cells("b.bmp", 4);
    test::ErrorCatcher errors;
    TForm1 form(&errors);
    form.show();
    QVERIFY(test::dropFilesOnly(form, control<QWidget>(form, "Label1"), {a, b}));
    QVERIFY(form.state().CurrentFileName.isEmpty());
    QVERIFY(cellText(control<ResultsGrid>(form, "StringGrid4"), 0, 0).isEmpty());
    test::runQueuedCommands(form);
    QCOMPARE(form.state().CurrentFileName, b);
    QCOMPARE(cellText(control<ResultsGrid>(form, "StringGrid4"), 0, 1), QStringLiteral("4.000"));
    QCOMPARE(errors.messages, QStringList());
}

void BatchInputTest::inputDuringABatchIsRefusedWhileTheLoopRuns()
{
    Files files;
    const QString a = files.cells("a.bmp", 400, 1500), b = files.cells("b.bmp", 5), c = files.cells("c.bmp", 6);
    test::ErrorCatcher errors;
    TForm1 form(&errors);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    const QString title = form.windowTitle();
    auto *box = control<QCheckBox>(form, "CheckBox2");
    auto *red = control<ResultsGrid>(form, "StringGrid4");
    auto *image4 = control<ImageView>(form, "Image4");
    QString titleDuring;
    bool secondDropTaken = true;
    DuringBatch user(control<QWidget>(form, "Image1"), [&] {
        titleDuring = form.windowTitle();
        QTest::mouseClick(box, Qt::LeftButton);
        QTest::mouseClick(control<QWidget>(form, "Image1"), Qt::LeftButton);
        QTest::keyClick(red->viewport(), Qt::Key_7);
        secondDropTaken = test::dropFilesOnly(form, control<QWidget>(form, "Label1"), {c});
    });
    // The event loop runs during the batch: timers fire while the command is still going.
    int ticksDuring = 0;
    QTimer ticker;
    ticker.setInterval(1);
    connect(&ticker, &QTimer::timeout, this, [&] { ticksDuring += CommandInput::active() ? 1 : 0; });
    ticker.start();

    QVERIFY(test::dropFiles(form, control<QWidget>(form, "Label1"), {a, b}));
    QVERIFY(user.ran);
    QCOMPARE(titleDuring, QStringLiteral("File 1 of 2 - ") + title);
    QCOMPARE(form.windowTitle(), title);
    QVERIFY(!box->isChecked());
    QVERIFY(!image4->isVisible());
    QVERIFY(!secondDropTaken);
    QCOMPARE(form.state().CurrentFileName, b);
    QCOMPARE(cellText(red, 0, 1), QStringLiteral("5.000"));
    QVERIFY(ticksDuring > 0);
    QCOMPARE(errors.messages, QStringList());
    // After the batch the window takes input again.
    QTest::mouseClick(box, Qt::LeftButton);
    QVERIFY(box->isChecked());
}

void BatchInputTest::escapeStopsTheBatchAfterTheCurrentFile()
{
    Files files;
    const QString a = files.cells("a.bmp", 3), b = files.cells("b.bmp", 4), c = files.cells("c.bmp", 5);
    test::ErrorCatcher errors;
    TForm1 form(&errors);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    DuringBatch user(control<QWidget>(form, "Image1"), [&] { QTest::keyClick(&form, Qt::Key_Escape); });
    QVERIFY(test::dropFiles(form, control<QWidget>(form, "Label1"), {a, b, c}));
    auto *red = control<ResultsGrid>(form, "StringGrid4");
    QCOMPARE(cellText(red, 0, 0), QStringLiteral("3.000"));
    QVERIFY(cellText(red, 0, 1).isEmpty());
    QVERIFY(cellText(red, 0, 2).isEmpty());
    QCOMPARE(form.state().CurrentFileName, a);
    QCOMPARE(errors.notices, QStringList({QStringLiteral("The batch was stopped with Escape. 2 file(s) were not "
                                                         "analysed:\nb.bmp\nc.bmp")}));
    QCOMPARE(errors.messages, QStringList());
}

void BatchInputTest::aDropWaitingForABatchRunsAfterIt()
{
    // Two drops in the event queue: the second waits for the first batch without going round the
    // event queue meanwhile, then runs.
    Files files;
    const QString a = files.cells("a.bmp", 900, 1200), b = files.cells("b.bmp", 5);
    test::ErrorCatcher errors;
    errors.dropAnswer = DropTarget::BelowLastFilled;
    TForm1 form(&errors);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QVERIFY(test::dropFilesOnly(form, &form, {a}));
    QVERIFY(test::dropFilesOnly(form, &form, {b}));
    struct Count : QObject {
        int calls = 0;
        bool eventFilter(QObject *, QEvent *event) override
        {
            calls += event->type() == QEvent::MetaCall ? 1 : 0;
            return false;
        }
    } count;
    QCoreApplication::instance()->installEventFilter(&count);
    test::runQueuedCommands(form);
    QTRY_COMPARE(form.state().CurrentFileName, b);
    QCoreApplication::instance()->removeEventFilter(&count);
    auto *red = control<ResultsGrid>(form, "StringGrid4");
    QCOMPARE(cellText(red, 0, 0), QStringLiteral("900.000"));
    QCOMPARE(cellText(red, 0, 1), QStringLiteral("5.000"));
    QCOMPARE(errors.questions.size(), 1);
    QCOMPARE(errors.messages, QStringList());
    qInfo("queued calls delivered during the two batches: %d", count.calls);
    QVERIFY(count.calls < 100);
}

QTEST_MAIN(BatchInputTest)
#include "BatchInputTest.moc"
