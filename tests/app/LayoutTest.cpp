// The layout rules run on resizing and on moving the splitter, and the overlay of the picture as loaded.
#include "AppTestSupport.h"

#include "app/ImageView.h"
#include "app/SplitterBar.h"

#include "app/ResultsGrid.h"
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QScrollBar>
#include <QtTest>

using namespace tess;
using tess::test::control;

class LayoutTest : public QObject {
    Q_OBJECT
private slots:
    void clientHeightSharesTheImageViews_data();
    void clientHeightSharesTheImageViews();
    void imageWidthCentresTheHint_data();
    void imageWidthCentresTheHint();
    void splitterSetsTheGridWidths_data();
    void splitterSetsTheGridWidths();
    void splitterKeepsBothSidesAtLeast130();
    void everyRowCanBeReachedAndSeen_data();
    void everyRowCanBeReachedAndSeen();
    void resizeLeavesTheResultsSideAlone();
    void overlayToggles();
};

void LayoutTest::clientHeightSharesTheImageViews_data()
{
    QTest::addColumn<int>("clientHeight");
    QTest::addColumn<int>("image2Height");
    QTest::newRow("design") << 916 << 400;
    QTest::newRow("odd") << 917 << 400;
    QTest::newRow("117") << 117 << 0;
    QTest::newRow("116") << 116 << 0;
    QTest::newRow("115") << 115 << 0; // -1 / 2 truncates toward zero
    QTest::newRow("114") << 114 << -1;
}

void LayoutTest::clientHeightSharesTheImageViews()
{
    QFETCH(int, clientHeight);
    QFETCH(int, image2Height);
    TForm1 form;
    form.show();
    form.resize(1095, clientHeight);
    QCOMPARE(form.height(), clientHeight);
    auto *image2 = control<ImageView>(form, "Image2");
    QCOMPARE(form.designBounds(image2).height(), image2Height);
    QCOMPARE(image2->height(), std::max(image2Height, 0));
    // Image2 sits right above Panel4 (49 high, inside Panel1's 1-pixel border); Image1 fills the rest
    // below the gauge, which ends at 97.
    const int panel4Top = clientHeight - 1 - 49;
    QCOMPARE(form.designBounds(image2).top(), panel4Top - image2Height);
    QCOMPARE(form.designBounds(control<ImageView>(form, "Image1")).height(), panel4Top - image2Height - 97);
}

void LayoutTest::imageWidthCentresTheHint_data()
{
    QTest::addColumn<int>("image2Width");
    QTest::addColumn<int>("label1Left");
    QTest::newRow("173 leaves it") << 173 << 113;
    QTest::newRow("174") << 174 << 0;
    QTest::newRow("175") << 175 << 1;
    QTest::newRow("176") << 176 << 1;
    QTest::newRow("400") << 400 << 113;
}

void LayoutTest::imageWidthCentresTheHint()
{
    QFETCH(int, image2Width);
    QFETCH(int, label1Left);
    TForm1 form;
    form.show();
    // Panel1 fills the width right of Panel3 (690) and the splitter (3); Image2 is Panel1 less its border.
    form.resize(693 + image2Width + 2, 916);
    QCOMPARE(control<ImageView>(form, "Image2")->width(), image2Width);
    QCOMPARE(control<QLabel>(form, "Label1")->x(), label1Left);
    QCOMPARE(control<QLabel>(form, "Label1")->y(), 448);
    QCOMPARE(control<QLineEdit>(form, "Edit9")->x(), image2Width + 2 - 57);
}

void LayoutTest::splitterSetsTheGridWidths_data()
{
    QTest::addColumn<int>("panel3Width");
    QTest::addColumn<int>("gridWidth");
    QTest::addColumn<int>("headerFillWidth"); // StringGrid8, what the three header grids leave of Panel8
    QTest::addColumn<int>("valueFillWidth");  // StringGrid1, what the three value grids leave of Panel7
    QTest::newRow("design") << 690 << 170 << 174 << 176;
    // Below it the fraction grids take what is left of the side, with their scroll bar inside it.
    QTest::newRow("minimum") << 130 << 30 << 34 << 36;
    // From 690 on, the grid panel widens with Panel3, so the fraction grids keep about a quarter.
    QTest::newRow("920") << 920 << 228 << 230 << 232;
    QTest::newRow("924") << 924 << 229 << 231 << 233;
}

void LayoutTest::splitterSetsTheGridWidths()
{
    QFETCH(int, panel3Width);
    QFETCH(int, gridWidth);
    QFETCH(int, headerFillWidth);
    QFETCH(int, valueFillWidth);
    TForm1 form;
    form.show();
    auto *splitter = control<SplitterBar>(form, "Splitter1");
    // Drag the bar so that its left edge lands at the wanted width of Panel3.
    const int grab = 1;
    QTest::mousePress(splitter, Qt::LeftButton, {}, QPoint(grab, 100));
    QMouseEvent move(QEvent::MouseMove, QPointF(panel3Width - splitter->x() + grab, 100),
                     splitter->mapToGlobal(QPointF(panel3Width - splitter->x() + grab, 100)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(splitter, &move);
    QTest::mouseRelease(splitter, Qt::LeftButton, {}, QPoint(grab, 100));

    QCOMPARE(form.designBounds(control<QWidget>(form, "Panel3")).width(), panel3Width);
    for (const char *name : {"StringGrid2", "StringGrid3", "StringGrid4", "StringGrid5", "StringGrid6", "StringGrid7"})
        QCOMPARE(control<ResultsGrid>(form, name)->width(), gridWidth);
    QCOMPARE(form.designBounds(control<ResultsGrid>(form, "StringGrid8")).width(), headerFillWidth);
    QCOMPARE(form.designBounds(control<ResultsGrid>(form, "StringGrid1")).width(), valueFillWidth);
    // A drag back to where it started is no move: the series list stays at its design position.
    QCOMPARE(control<QListWidget>(form, "CheckListBox1")->x(), panel3Width == 690 ? 562 : panel3Width - 124);
    // The grid panel spans Panel3 and ends where the statistics area begins.
    QCOMPARE(control<QWidget>(form, "Panel7")->geometry(),
             QRect(1, 208, panel3Width - 2, control<QWidget>(form, "ScrollBox1")->y() - 208));
}

void LayoutTest::everyRowCanBeReachedAndSeen_data()
{
    QTest::addColumn<QSize>("window");
    QTest::addColumn<int>("panel3Width");
    QTest::newRow("1400 x 1000") << QSize(1400, 1000) << 690;
    QTest::newRow("1024 x 768") << QSize(1024, 768) << 690;
    QTest::newRow("splitter dragged left") << QSize(1400, 1000) << 300;
    QTest::newRow("splitter at its left end") << QSize(1024, 768) << 130;
}

void LayoutTest::everyRowCanBeReachedAndSeen()
{
    QFETCH(QSize, window);
    QFETCH(int, panel3Width);
    TForm1 form;
    form.show();
    form.resize(window);
    control<SplitterBar>(form, "Splitter1")->dragTo(panel3Width);
    auto *panel3 = control<QWidget>(form, "Panel3");
    // What the results side shows of the grids: its width, down to the statistics area.
    const QRect side(0, 0, panel3->width(), control<QWidget>(form, "ScrollBox1")->y());
    const auto inSight = [&](const QWidget *w) {
        return side.contains(QRect(w->mapTo(panel3, QPoint(0, 0)), w->size()));
    };
    for (const char *name : {"StringGrid4", "StringGrid3", "StringGrid7", "StringGrid1", "StringGrid2", "StringGrid5",
                             "StringGrid6", "StringGrid8"}) {
        auto *grid = control<ResultsGrid>(form, name);
        QVERIFY2(inSight(grid), name);
        for (const QScrollBar *bar : {grid->verticalScrollBar(), grid->horizontalScrollBar()})
            QVERIFY2(!bar->isVisible() || inSight(bar), name);
        if (grid->rowCount() == 1)
            continue;
        QVERIFY2(grid->verticalScrollBar()->isVisible(), name);
        // The keyboard's current cell is scrolled into sight all the way down (across, as far as a
        // grid narrower than a column shows it).
        grid->setFocus();
        grid->setCurrentCell(0, ResultColumnCount - 1);
        const QRect view = grid->viewport()->rect();
        for (int r = 1; r < ResultRowCount; ++r) {
            QTest::keyClick(grid, Qt::Key_Down);
            QCOMPARE(grid->currentRow(), r);
            const QRect cell = grid->visualRect(grid->model()->index(r, ResultColumnCount - 1));
            const bool seen = cell.width() <= view.width()
                                  ? view.contains(cell)
                                  : view.intersects(cell) && cell.top() >= view.top() && cell.bottom() <= view.bottom();
            QVERIFY2(seen, qPrintable(QStringLiteral("%1 row %2").arg(name).arg(r)));
        }
    }
}

void LayoutTest::splitterKeepsBothSidesAtLeast130()
{
    TForm1 form;
    form.show();
    auto *splitter = control<SplitterBar>(form, "Splitter1");
    auto *panel3 = control<QWidget>(form, "Panel3");
    splitter->dragTo(20);
    QCOMPARE(panel3->width(), 130);
    splitter->dragTo(5000);
    QCOMPARE(panel3->width(), 962);
    QCOMPARE(control<QWidget>(form, "Panel1")->width(), 130);
}

void LayoutTest::resizeLeavesTheResultsSideAlone()
{
    TForm1 form;
    form.show();
    form.resize(1400, 700);
    QCOMPARE(control<QWidget>(form, "Panel3")->width(), 690);
    QCOMPARE(control<QWidget>(form, "Panel1")->width(), 1400 - 693);
    QCOMPARE(control<ResultsGrid>(form, "StringGrid4")->width(), 170);
    QCOMPARE(control<QListWidget>(form, "CheckListBox1")->x(), 562);
    QCOMPARE(control<QWidget>(form, "ScrollBox1")->y(), 700 - 1 - 310);
}

void LayoutTest::overlayToggles()
{
    TForm1 form;
    form.show();
    auto *image1 = control<ImageView>(form, "Image1");
    auto *image4 = control<ImageView>(form, "Image4");
    QCOMPARE(image4->geometry(), QRect(1, 66, 400, 400));

    // A click on Image1 before any picture still shows the (empty) overlay at Image1's bounds.
    QTest::mouseClick(image1, Qt::LeftButton);
    QVERIFY(image4->isVisible());
    QVERIFY(!image4->transparent());
    QCOMPARE(image4->geometry(), image1->geometry());
    const QRect shownAt = image1->geometry();

    // A resize does not move the overlay; a click on it hides it with the bounds it had.
    form.resize(1095, 600);
    QVERIFY(image1->geometry() != shownAt);
    QCOMPARE(image4->geometry(), shownAt);
    QTest::mouseClick(image4, Qt::LeftButton, {}, QPoint(5, 5));
    QVERIFY(!image4->isVisible());
    QVERIFY(image4->transparent());
    QCOMPARE(image4->geometry(), shownAt);

    // The next click on Image1 fits the overlay to Image1 as it is now.
    QTest::mouseClick(image1, Qt::LeftButton);
    QVERIFY(image4->isVisible());
    QCOMPARE(image4->geometry(), image1->geometry());
}

QTEST_MAIN(LayoutTest)
#include "LayoutTest.moc"
