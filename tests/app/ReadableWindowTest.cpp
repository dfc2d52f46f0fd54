// What a person meets in the window: readable results grids, formula boxes that answer a click
// anywhere on them, a series list whose clicks refresh, and clicks that change nothing they should not.
#include "AppTestSupport.h"

#include "results/ResultsDocument.h"

#include "app/GridCells.h"
#include "app/GridLook.h"
#include "app/ImageView.h"
#include "app/SplitterBar.h"

#include "app/ResultsGrid.h"
#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QSignalSpy>
#include <QToolTip>
#include <QtTest>

using namespace tess;
using tess::test::control;

namespace {
const char *const ValueGrids[] = {"StringGrid4", "StringGrid3", "StringGrid7", "StringGrid1"};
const char *const HeaderGrids[] = {"StringGrid2", "StringGrid5", "StringGrid6", "StringGrid8"};

void dragSplitter(TForm1 &form, int panelWidth)
{
    control<SplitterBar>(form, "Splitter1")->dragTo(panelWidth);
    form.Splitter1Moved();
}
} // namespace

class ReadableWindowTest : public QObject {
    Q_OBJECT
private slots:
    void gridTextsAreClippedAndWholeOnHover();
    void widerGridsShareTheirWidthWithTheHeadersAligned();
    void longStatisticsAndGreyedEchoesStayLegible();
    void formulaBoxesAnswerAClickAnywhere();
    void seriesListClicksAndKeysRefresh();
    void splitterClickWithoutMoveAndOtherButtonsChangeNothing();
};

void ReadableWindowTest::gridTextsAreClippedAndWholeOnHover()
{
    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    for (const char *name : {ValueGrids[0], ValueGrids[1], ValueGrids[2], ValueGrids[3], HeaderGrids[0], HeaderGrids[1],
                             HeaderGrids[2], HeaderGrids[3]}) {
        auto *grid = control<ResultsGrid>(form, name);
        QVERIFY2(grid->textElideMode() == Qt::ElideNone, name);
        QVERIFY2(!grid->wordWrap(), name);
        QCOMPARE(grid->columnWidth(6), GridLook::DesignColumnWidth);
        // Disabled header grids keep the text colour of the enabled one.
        QCOMPARE(grid->palette().color(QPalette::Disabled, QPalette::Text),
                 grid->palette().color(QPalette::Active, QPalette::Text));
    }
    auto *blue = control<ResultsGrid>(form, "StringGrid7");
    test::typeIntoCell(blue, 2, 5, QStringLiteral("133.700"));
    QCOMPARE(cellToolTip(blue, 2, 5), QStringLiteral("133.700"));
    QCOMPARE(cellToolTip(blue, 3, 5), QString());
    // Hovering the cell shows it.
    const QPoint at = blue->visualRect(blue->model()->index(5, 2)).center();
    QHelpEvent hover(QEvent::ToolTip, at, blue->viewport()->mapToGlobal(at));
    QApplication::sendEvent(blue->viewport(), &hover);
    // Its first line is the whole text; a value that no analysis wrote is also told to be typed by hand.
    QCOMPARE(QToolTip::text(), QStringLiteral("133.700\nEdited by hand"));
}

void ReadableWindowTest::longStatisticsAndGreyedEchoesStayLegible()
{
    TForm1 form;
    auto *meanSize = control<QLineEdit>(form, "Edit7");
    meanSize->setText(QStringLiteral("23.0777777777778"));
    QVERIFY(meanSize->fontMetrics().horizontalAdvance(meanSize->text()) > meanSize->width());
    QCOMPARE(meanSize->toolTip(), meanSize->text());
    meanSize->clear();
    QCOMPARE(meanSize->toolTip(), QString());
    for (const char *name : {"Edit9", "Edit10", "Edit11"}) {
        auto *echo = control<QLineEdit>(form, name);
        QVERIFY2(!echo->isEnabled(), name);
        QCOMPARE(echo->palette().color(QPalette::Disabled, QPalette::Text),
                 echo->palette().color(QPalette::Active, QPalette::Text));
    }
}

void ReadableWindowTest::widerGridsShareTheirWidthWithTheHeadersAligned()
{
    TForm1 form;
    form.resize(1400, 916);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    dragSplitter(form, 1200);
    for (int k = 0; k < 4; ++k) {
        auto *values = control<ResultsGrid>(form, ValueGrids[k]);
        auto *header = control<ResultsGrid>(form, HeaderGrids[k]);
        const QRect cell = values->visualRect(values->model()->index(0, 3));
        // The table text of an analysis fits its cell with the margins the grid draws.
        QVERIFY2(values->fontMetrics().horizontalAdvance(QStringLiteral("133.700")) + 6 <= cell.width(),
                 qPrintable(QStringLiteral("%1: %2 wide").arg(QLatin1String(ValueGrids[k])).arg(cell.width())));
        for (int c = 0; c < 7; ++c) {
            QCOMPARE(header->columnWidth(c), values->columnWidth(c));
            const int headerX = header->viewport()->mapTo(&form, QPoint(header->columnViewportPosition(c), 0)).x();
            const int valueX = values->viewport()->mapTo(&form, QPoint(values->columnViewportPosition(c), 0)).x();
            QVERIFY2(std::abs(headerX - valueX) <= 1, HeaderGrids[k]);
        }
    }
    // Back at the design width the columns have the design's width again.
    dragSplitter(form, 690);
    QCOMPARE(control<ResultsGrid>(form, "StringGrid4")->columnWidth(0), GridLook::DesignColumnWidth);
}

void ReadableWindowTest::formulaBoxesAnswerAClickAnywhere()
{
    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    for (const char *name : {"CheckBox2", "CheckBox4", "CheckBox6", "CheckBox3", "CheckBox5", "CheckBox7"}) {
        auto *box = control<QCheckBox>(form, name);
        // Neighbours in a row overlap by a few pixels in the design: the left part of each box is its own.
        for (const QPoint at :
             {box->rect().center(), box->rect().bottomLeft() + QPoint(3, -2), box->rect().topLeft() + QPoint(3, 2)})
            QVERIFY2(form.childAt(box->mapTo(&form, at)) == box, name);
    }
}

void ReadableWindowTest::seriesListClicksAndKeysRefresh()
{
    test::ErrorCatcher errors;
    TForm1 form(&errors);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QSignalSpy refreshes(&form.Document, &ResultsDocument::refreshed);
    auto *list = control<QListWidget>(form, "CheckListBox1");
    const QRect item = list->visualItemRect(list->item(1));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(item.right() - 10, item.center().y()));
    QCOMPARE(list->item(1)->checkState(), Qt::Checked);
    QTRY_COMPARE(refreshes.size(), 1);
    QTest::keyClick(list, Qt::Key_Down);
    QCOMPARE(list->currentRow(), 2);
    QTRY_COMPARE(refreshes.size(), 2);
    // A click on a tick refreshes once.
    const QRect tick = list->visualItemRect(list->item(3));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(tick.left() + 8, tick.center().y()));
    QCOMPARE(list->item(3)->checkState(), Qt::Unchecked);
    QTRY_COMPARE(refreshes.size(), 3);
    QTest::qWait(20);
    QCOMPARE(refreshes.size(), 3);
}

void ReadableWindowTest::splitterClickWithoutMoveAndOtherButtonsChangeNothing()
{
    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    auto *list = control<QListWidget>(form, "CheckListBox1");
    auto *splitter = control<SplitterBar>(form, "Splitter1");
    QTest::mouseClick(splitter, Qt::LeftButton, {}, QPoint(1, 100));
    QCOMPARE(list->x(), 562);
    QTest::mousePress(splitter, Qt::RightButton, {}, QPoint(1, 100));
    QTest::mouseMove(splitter, QPoint(40, 100));
    QTest::mouseRelease(splitter, Qt::RightButton, {}, QPoint(40, 100));
    QCOMPARE(form.designBounds(control<QWidget>(form, "Panel3")).width(), 690);
    QCOMPARE(list->x(), 562);

    auto *image1 = control<ImageView>(form, "Image1");
    auto *image4 = control<ImageView>(form, "Image4");
    for (Qt::MouseButton button : {Qt::RightButton, Qt::MiddleButton}) {
        QTest::mouseClick(image1, button);
        QVERIFY(!image4->isVisible());
    }
    QTest::mouseClick(image1, Qt::LeftButton);
    QVERIFY(image4->isVisible());
    QTest::mouseClick(image4, Qt::RightButton);
    QVERIFY(image4->isVisible());
}

QTEST_MAIN(ReadableWindowTest)
#include "ReadableWindowTest.moc"
