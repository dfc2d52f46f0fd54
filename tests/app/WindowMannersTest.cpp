// How the window behaves around its commands: notices that stay on the screen, the busy pointer,
// closing during a batch, where "Export now" put the workbook, and the label view's explanations.
#include "AppTestSupport.h"

#include "app/DesktopDialogs.h"
#include "app/GridCells.h"
#include "app/ImageView.h"
#include "app/SplitterBar.h"
#include "app/WindowPlacement.h"

#include "app/ResultsGrid.h"
#include <QApplication>
#include <QDateTime>
#include <QDialog>
#include <QDir>
#include <QTimer>

#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QSettings>
#include <QtTest>
#include <functional>
#include <utility>

using namespace tess;
using tess::test::control;
using tess::test::DuringBatch;

namespace {
struct Files {
    QTemporaryDir dir;
    QString cells(const QString &name, int count) { return test::saveCells(dir, name, 30, 20, count); }
    QStringList many(int n)
    {
        QStringList paths;
        for (int i = 0; i < n; ++i)
            paths << cells(QStringLiteral("f%1.bmp").arg(i, 2, 10, QLatin1Char('0')), 3);
        return paths;
    }
};
// The box on show: a modal one, or the saved-file box, which leaves the window in use.
QWidget *openBox()
{
    if (QWidget *modal = QApplication::activeModalWidget())
        return modal;
    for (QWidget *top : QApplication::topLevelWidgets())
        if (top->objectName() == QStringLiteral("SavedFileBox") && top->isVisible())
            return top;
    return nullptr;
}

// The desktop's boxes, with an opener that never finds an application for the workbook.
struct NoOpener : DesktopDialogs {
    void openDocument(const QString &, QObject *context, std::function<void(bool)> done) override
    {
        QTimer::singleShot(0, context, [done] { done(false); });
    }
};
} // namespace

class WindowMannersTest : public QObject {
    Q_OBJECT
private slots:
    void aNoticeListsAtMostTenFiles();
    void aCloseDuringABatchStopsItThenAsks();
    void exportNowSaysWhereTheWorkbookWent();
    void theLabelViewsExplanationStays();
    void aSmallScreenReachesTheBlueBoxesAndTheCommands();
    void everyBoxClosesWithEscapeAndTheCloseButton();
    void aSecondExportWorksWhileTheSavedFileBoxIsOpen();
};

// Each box of the desktop, shown for real, is closed by Escape and by the title bar's close button.
void WindowMannersTest::everyBoxClosesWithEscapeAndTheCloseButton()
{
    DesktopDialogs dialogs;
    const std::pair<const char *, std::function<void()>> boxes[] = {
        {"error", [&] { dialogs.showError(QStringLiteral("e")); }},
        {"notice", [&] { dialogs.showNotice(QStringLiteral("n")); }},
        {"saved file", [&] { dialogs.showSavedFile(QStringLiteral("saved, but no application"), QDir::tempPath()); }},
        {"drop target", [&] { dialogs.askDropTarget(QStringLiteral("q")); }},
        {"recount target", [&] { dialogs.askRecountTarget(QStringLiteral("q"), true); }},
        {"close", [&] { dialogs.askBeforeClosing(); }},
        {"recovery", [&] { dialogs.askToRecover(QDateTime::currentDateTime()); }},
    };
    for (const auto &[name, show] : boxes)
        for (const bool escape : {true, false}) {
            bool closed = false;
            // The box is closed from the event queue; a box that stays open is closed by the test
            // after the check, so that the test goes on.
            QTimer::singleShot(50, [&] {
                QWidget *box = openBox();
                if (!box)
                    return;
                if (escape)
                    QTest::keyClick(box, Qt::Key_Escape);
                else
                    box->close();
                QTimer::singleShot(50, [&] {
                    closed = !openBox();
                    if (QWidget *left = openBox())
                        qobject_cast<QDialog *>(left)->done(0);
                });
            });
            show();
            QTest::qWait(120);
            QVERIFY2(closed, qPrintable(QStringLiteral("%1, %2").arg(QString::fromLatin1(name),
                                                                     escape ? QStringLiteral("Escape")
                                                                            : QStringLiteral("close button"))));
        }
}

// The box that tells where a workbook went when no application could open it leaves the window in
// use: a second Export click exports again, and the one box then names the second workbook.
void WindowMannersTest::aSecondExportWorksWhileTheSavedFileBoxIsOpen()
{
    test::TemporaryHome home;
    NoOpener dialogs;
    TForm1 form(&dialogs);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    auto *button = control<QPushButton>(form, "Button2");
    const auto workbooks = [&] {
        return QDir(home.exports()).entryInfoList({QStringLiteral("*.xlsx")}, QDir::Files, QDir::Time | QDir::Reversed);
    };
    QTest::mouseClick(button, Qt::LeftButton);
    QTRY_VERIFY(openBox());
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
    QTRY_COMPARE(workbooks().size(), 2);
    QTRY_VERIFY(qobject_cast<QMessageBox *>(openBox())->text().contains(workbooks().last().fileName()));
    int boxes = 0;
    for (QWidget *top : QApplication::topLevelWidgets())
        boxes += top->objectName() == QStringLiteral("SavedFileBox") && top->isVisible();
    QCOMPARE(boxes, 1);
    openBox()->close();
}

void WindowMannersTest::aNoticeListsAtMostTenFiles()
{
    Files files;
    test::ShownWindow w;
    w.grid("StringGrid4")->setCurrentCell(95, 0);
    w.drop(files.many(20)); // rows 95 to 99 take five; fifteen do not fit
    QCOMPARE(w.errors.notices.size(), 1);
    const QStringList lines = w.errors.notices[0].split(QLatin1Char('\n'));
    QCOMPARE(lines.filter(QStringLiteral(".bmp")).size(), 10);
    QVERIFY(lines.contains(QStringLiteral("and 5 more")));
    QVERIFY(lines.size() <= 14);
}

void WindowMannersTest::aCloseDuringABatchStopsItThenAsks()
{
    Files files;
    test::ShownWindow w;
    const QStringList paths = files.many(3);
    Qt::CursorShape during = Qt::ArrowCursor;
    bool closedDuring = true;
    DuringBatch user(control<QWidget>(w.form, "Image1"), [&] {
        during = QApplication::overrideCursor() ? QApplication::overrideCursor()->shape() : Qt::ArrowCursor;
        closedDuring = w.form.close();
    });
    w.drop(paths);
    QVERIFY(user.ran);
    QCOMPARE(during, Qt::WaitCursor);
    QVERIFY(!closedDuring);
    QVERIFY(!QApplication::overrideCursor());
    // The first file was analysed; the close stopped the batch and then asked its question.
    auto *red = w.grid("StringGrid4");
    QCOMPARE(cellText(red, 0, 0), QStringLiteral("3.000"));
    QVERIFY(cellText(red, 0, 1).isEmpty());
    QCOMPARE(w.errors.notices, QStringList({QStringLiteral("The batch was stopped as the window was closed. 2 file(s) "
                                                           "were not analysed:\nf01.bmp\nf02.bmp")}));
    QTRY_COMPARE(w.errors.closeQuestions, 1);
    QVERIFY(w.form.isVisible()); // the answer was Cancel
}

void WindowMannersTest::exportNowSaysWhereTheWorkbookWent()
{
    test::TemporaryHome home;
    test::ShownWindow w;
    test::typeIntoCell(w.grid("StringGrid4"), 0, 0, QStringLiteral("12.5"));
    w.errors.closeAnswer = CloseChoice::Export;
    QVERIFY(w.form.close());
    const QFileInfoList written = QDir(home.exports()).entryInfoList({QStringLiteral("*.xlsx")}, QDir::Files);
    QCOMPARE(written.size(), 1);
    QCOMPARE(w.errors.notices, QStringList({QStringLiteral("The results were saved to \"%1\".")
                                                .arg(QDir::toNativeSeparators(written[0].filePath()))}));
}

void WindowMannersTest::theLabelViewsExplanationStays()
{
    Files files;
    test::ShownWindow w;
    w.drop({files.cells(QStringLiteral("a.bmp"), 3)});
    auto *view = control<ImageView>(w.form, "Image2");
    auto *note = control<QLabel>(w.form, "Image2Note");
    QVERIFY(view->toolTip().contains(QStringLiteral("Click an object")));
    const auto over = [](int column, int row) { return QPoint(column * 400 / 30 + 6, row * 400 / 20 + 10); };
    // Shift+click on the 12-pixel square: pressed and released, the explanation stays.
    QTest::mouseClick(view, Qt::LeftButton, Qt::ShiftModifier, over(9, 3));
    QTest::qWait(50);
    QVERIFY(note->isVisible());
    QVERIFY(note->text().contains(QStringLiteral("Removed from the count")));
    QVERIFY(view->rect().contains(note->geometry()));
    // The next press replaces it; a press on the background leaves nothing to explain.
    QTest::mouseClick(view, Qt::LeftButton, {}, over(3, 3));
    QVERIFY(note->isVisible());
    QVERIFY(note->text().contains(QStringLiteral("Left out of the mean cell size")));
    QTest::mouseClick(view, Qt::LeftButton, {}, over(0, 0));
    QVERIFY(!note->isVisible());
}

void WindowMannersTest::aSmallScreenReachesTheBlueBoxesAndTheCommands()
{
    // A 1024 x 768 screen: the window starts with the image side at its design width, and the
    // commands stay within reach by scrolling the statistics area.
    test::ShownWindow w;
    QTemporaryDir dir;
    const QSettings nothingSaved(dir.filePath(QStringLiteral("placement.ini")), QSettings::IniFormat);
    applyPlacement(w.form, startPlacement(w.form, QSize(1016, 736), nothingSaved));
    QCoreApplication::processEvents();
    for (const char *name : {"CheckBox6", "CheckBox7"}) {
        auto *box = control<QWidget>(w.form, name);
        QVERIFY2(box->parentWidget()->rect().contains(box->geometry()), name);
        QVERIFY2(w.form.rect().contains(QRect(box->mapTo(&w.form, QPoint(0, 0)), box->size())), name);
    }
    auto *scroll = control<QScrollArea>(w.form, "ScrollBox1");
    auto *exportButton = control<QWidget>(w.form, "Button2");
    scroll->ensureWidgetVisible(exportButton);
    QCoreApplication::processEvents();
    const QRect shown(exportButton->mapTo(scroll->viewport(), QPoint(0, 0)), exportButton->size());
    QVERIFY(scroll->viewport()->rect().contains(shown));
}

QTEST_MAIN(WindowMannersTest)
#include "WindowMannersTest.moc"
