// The analysis commands of the window: batch analysis of a drop, re-analysis, re-application of the
// size range, manual exclusion, and the fixed-size mode.
#include "AppTestSupport.h"

#include "results/CellProvenance.h"

#include "app/GridCells.h"
#include "app/ImageView.h"
#include "app/RadioGroup.h"

#include "analysis/SizeScale.h"

#include "app/ResultsGrid.h"
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QtTest>

using namespace tess;
using tess::test::control;

namespace {
// Images of red squares of 9 and 12 pixels: with the sliders fitted, every square is one accepted
// cell, so the effective number of cells is the number of squares.
struct Files {
    QTemporaryDir dir;
    QString cells(int count, const char *name = nullptr)
    {
        const QString file = name ? QString::fromUtf8(name) : QStringLiteral("cells%1.bmp").arg(count);
        return test::saveCells(dir, file, 30, 20, count);
    }
};

struct Window : test::ShownWindow {
    QString text(const char *edit) { return control<QLineEdit>(form, edit)->text(); }
    // Presses Image2 over a raster pixel: the view is 400 x 400 and stretches the 30 x 20 raster.
    QPoint overPixel(int column, int row) { return QPoint(column * 400 / 30 + 6, row * 400 / 20 + 10); }
    void press(QPoint at, Qt::KeyboardModifiers keys = {})
    {
        QTest::mouseClick(control<ImageView>(form, "Image2"), Qt::LeftButton, keys, at);
    }
    // What Qt delivers for a double click: press, release, double click, release.
    void doubleClick(QPoint at, Qt::KeyboardModifiers keys = {})
    {
        auto *view = control<ImageView>(form, "Image2");
        QTest::mouseClick(view, Qt::LeftButton, keys, at);
        QMouseEvent dbl(QEvent::MouseButtonDblClick, at, view->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, keys);
        QApplication::sendEvent(view, &dbl);
        QTest::mouseRelease(view, Qt::LeftButton, keys, at);
        tess::test::finishCommands(form);
    }
    QStringList stats(const char *a, const char *b, const char *c, const char *d)
    {
        return {text(a), text(b), text(c), text(d)};
    }
};
} // namespace

class AnalysisCommandsTest : public QObject {
    Q_OBJECT
private slots:
    void threeFilesGoDownFromTheSelectedCell();
    void filesPastTheLastRowAreNamed();
    void anErrorStopsTheBatch();
    void picturesWithoutACountAreNamed();
    void reanalysisWritesTheLastFileAtTheCurrentCell();
    void reanalysisFollowsTheChannel();
    void reapplyingTheSameRangeGivesTheSameResult();
    void reapplyAfterStartCollapsesTheSliders();
    void markingAndRecomputing();
    void shiftClickRemovesFromTheCount();
    void excludingEveryCell();
    void fixedSizeMode_data();
    void fixedSizeMode();
    void fixedSizeModeWithoutAMean();
    void checkBox1FreezesTheCountAndMeanEdits();
};

void AnalysisCommandsTest::threeFilesGoDownFromTheSelectedCell()
{
    Files files;
    Window w;
    auto *red = w.grid("StringGrid4");
    red->setCurrentCell(5, 2);
    w.drop({files.cells(3), files.cells(4), files.cells(5)});
    QCOMPARE(w.errors.messages, QStringList());
    QCOMPARE(cellText(red, 2, 5), QStringLiteral("3.000"));
    QCOMPARE(cellText(red, 2, 6), QStringLiteral("4.000"));
    QCOMPARE(cellText(red, 2, 7), QStringLiteral("5.000"));
    QCOMPARE(red->currentRow(), 5);
    QCOMPARE(red->currentColumn(), 2);
    // The edits show the last file: 5 squares of 9, 12, 9, 12 and 9 pixels.
    QCOMPARE(w.stats("Edit5", "Edit6", "Edit7", "Edit8"), QStringList({"51", "5", "10.2", "5"}));
    // Fitting the size scale moved the upper slider (its echo follows) but not the lower one.
    const int top = scaleMaximum(30, 20);
    QCOMPARE(control<QSlider>(w.form, "TrackBar3")->value(), top);
    QCOMPARE(control<QSlider>(w.form, "TrackBar2")->maximum(), top);
    QCOMPARE(w.text("Edit11"), QString::number(sizeForPosition(top)));
    QCOMPARE(w.text("Edit10"), QString());
    QCOMPARE(control<ImageView>(w.form, "Image1")->picture().size(), QSize(30, 20));
    QCOMPARE(control<ImageView>(w.form, "Image2")->picture().size(), QSize(30, 20));
}

void AnalysisCommandsTest::filesPastTheLastRowAreNamed()
{
    Files files;
    Window w;
    auto *red = w.grid("StringGrid4");
    red->setCurrentCell(98, 0);
    const QString last = files.cells(5, "last one.bmp");
    w.drop({files.cells(3), files.cells(4), last});
    QCOMPARE(cellText(red, 0, 98), QStringLiteral("3.000"));
    QCOMPARE(cellText(red, 0, 99), QStringLiteral("4.000"));
    QCOMPARE(w.text("Edit6"), QStringLiteral("5")); // the third file is analysed and shown all the same
    QCOMPARE(w.errors.notices.size(), 1);
    QVERIFY(w.errors.notices[0].startsWith(QStringLiteral("1 result(s) did not fit")));
    QVERIFY(w.errors.notices[0].contains(QStringLiteral("last one.bmp")));

    // when an error ends such a batch, its message names the results that did not fit as well
    red->setCurrentCell(99, 0);
    const QString raw = QDir(files.dir.path()).filePath(QStringLiteral("x.raw"));
    QFile(raw).open(QIODevice::WriteOnly);
    w.drop({files.cells(3), last, raw});
    QCOMPARE(w.errors.questions.size(), 1); // answered: replace
    QCOMPARE(w.errors.messages.size(), 1);
    QVERIFY(w.errors.messages[0].startsWith(QStringLiteral("Unknown picture file extension (.raw)\n\n1 result(s)")));
    QVERIFY(w.errors.messages[0].contains(QStringLiteral("last one.bmp")));
}

void AnalysisCommandsTest::picturesWithoutACountAreNamed()
{
    Files files;
    Window w;
    // The upper bound pulled back to 1 pixel: no square of 9 or 12 pixels lies in the range.
    control<QSlider>(w.form, "TrackBar3")->setValue(200);
    auto *red = w.grid("StringGrid4");
    red->setCurrentCell(0, 0);
    w.drop({files.cells(3), files.cells(4, "four.bmp")});
    QCOMPARE(w.errors.messages, QStringList());
    QCOMPARE(cellText(red, 0, 0), QString());
    QCOMPARE(cellText(red, 0, 1), QString());
    QCOMPARE(w.errors.notices.size(), 1);
    const QString notice = w.errors.notices.first();
    QVERIFY2(notice.startsWith(QStringLiteral("Nothing was written for 2 picture(s) without a count")),
             qPrintable(notice));
    QVERIFY2(notice.contains(QStringLiteral("cells3.bmp: no object lies between 1 and 1 pixels (all 3 objects are 1 "
                                            "pixels or larger), so there is no effective count")),
             qPrintable(notice));
    QVERIFY(notice.contains(QStringLiteral("four.bmp: ")));
    // The last picture is on show, its objects dimmed as outside the range.
    const QImage labels = control<ImageView>(w.form, "Image2")->picture();
    QCOMPARE(labels.size(), QSize(30, 20));
    QVERIFY(labels.pixel(3, 3) != labels.pixel(0, 0));
    QCOMPARE(control<ImageView>(w.form, "Image1")->picture().size(), QSize(30, 20));

    // A re-application of the range tells it too, and only once.
    w.click("Button3");
    QCOMPARE(w.errors.notices.size(), 2);
    QVERIFY(w.errors.notices.last().contains(QStringLiteral("four.bmp: no object lies between")));
}

void AnalysisCommandsTest::anErrorStopsTheBatch()
{
    Files files;
    Window w;
    const QString raw = QDir(files.dir.path()).filePath(QStringLiteral("x.raw"));
    QFile(raw).open(QIODevice::WriteOnly);
    // red over red: a refresh would write 1 beside every red value
    control<QCheckBox>(w.form, "CheckBox2")->click();
    control<QCheckBox>(w.form, "CheckBox3")->click();
    w.drop({files.cells(3), raw, files.cells(5)});
    QCOMPARE(w.errors.messages, QStringList({QStringLiteral("Unknown picture file extension (.raw)")}));
    auto *red = w.grid("StringGrid4");
    QCOMPARE(cellText(red, 0, 0), QStringLiteral("3.000"));
    QCOMPARE(cellText(red, 0, 2), QString());
    // What was written before the error stands, and its fraction follows from it.
    QCOMPARE(cellText(w.grid("StringGrid1"), 0, 0), QStringLiteral("1"));
    QCOMPARE(cellText(w.grid("StringGrid1"), 0, 1), QString());
    QCOMPARE(w.form.state().CurrentFileName, raw);
    QCOMPARE(w.form.state().RedPixelTotal, 0.0);
    w.drop({files.cells(3)});
    QCOMPARE(cellText(w.grid("StringGrid1"), 0, 0), QStringLiteral("1"));
}

void AnalysisCommandsTest::reanalysisWritesTheLastFileAtTheCurrentCell()
{
    Files files;
    Window w;
    w.drop({files.cells(3), files.cells(5)});
    auto *red = w.grid("StringGrid4");
    QCOMPARE(cellText(red, 0, 1), QStringLiteral("5.000"));
    w.click("Button1");
    QCOMPARE(cellText(red, 0, 0), QStringLiteral("5.000"));
    QCOMPARE(w.errors.messages, QStringList());
}

void AnalysisCommandsTest::reanalysisFollowsTheChannel()
{
    Files files;
    Window w;
    w.drop({files.cells(3)});
    control<RadioGroup>(w.form, "RadioGroup2")->setItemIndex(1);
    w.grid("StringGrid3")->setCurrentCell(4, 1);
    test::typeIntoCell(w.grid("StringGrid3"), 1, 4, QStringLiteral("7"));
    w.click("Button1");
    // Red squares hold nothing green: the green edits show no cells and the green table keeps its text.
    QCOMPARE(w.stats("Edit1", "Edit2", "Edit3", "Edit4"), QStringList({"0", "0", "0", ""}));
    QCOMPARE(cellText(w.grid("StringGrid3"), 1, 4), QStringLiteral("7"));
    QCOMPARE(cellText(w.grid("StringGrid4"), 0, 0), QStringLiteral("3.000"));
    QCOMPARE(w.text("Edit6"), QStringLiteral("3"));
}

void AnalysisCommandsTest::reapplyingTheSameRangeGivesTheSameResult()
{
    Files files;
    Window w;
    w.drop({files.cells(5)});
    const QStringList first = w.stats("Edit5", "Edit6", "Edit7", "Edit8");
    const QImage firstLabels = control<ImageView>(w.form, "Image2")->picture();
    auto *lower = control<QSlider>(w.form, "TrackBar2");
    lower->setValue(2304); // 10 pixels: the squares of 9 drop out of the count and of the view
    QCOMPARE(w.text("Edit10"), QStringLiteral("10"));
    w.click("Button3");
    QCOMPARE(w.stats("Edit5", "Edit6", "Edit7", "Edit8"), QStringList({"51", "2", "12", "4.25"}));
    QCOMPARE(cellText(w.grid("StringGrid4"), 0, 0), QStringLiteral("4.250"));
    lower->setValue(0);
    w.click("Button3");
    QCOMPARE(w.stats("Edit5", "Edit6", "Edit7", "Edit8"), first);
    QCOMPARE(cellText(w.grid("StringGrid4"), 0, 0), QStringLiteral("5.000"));
    QCOMPARE(control<ImageView>(w.form, "Image2")->picture(), firstLabels);
}

void AnalysisCommandsTest::reapplyAfterStartCollapsesTheSliders()
{
    Window w;
    w.click("Button3");
    QCOMPARE(w.errors.messages, QStringList());
    QCOMPARE(control<QSlider>(w.form, "TrackBar2")->maximum(), 0);
    QCOMPARE(control<QSlider>(w.form, "TrackBar3")->maximum(), 0);
    QCOMPARE(control<QSlider>(w.form, "TrackBar3")->value(), 0);
    QCOMPARE(w.text("Edit11"), QStringLiteral("1"));
    QCOMPARE(w.stats("Edit5", "Edit6", "Edit7", "Edit8"), QStringList({"0", "0", "0", ""}));
    QCOMPARE(cellText(w.grid("StringGrid4"), 0, 0), QString());

    // The next analysis fits both sliders again.
    Files files;
    w.drop({files.cells(3)});
    QCOMPARE(control<QSlider>(w.form, "TrackBar3")->value(), scaleMaximum(30, 20));
    QCOMPARE(cellText(w.grid("StringGrid4"), 0, 0), QStringLiteral("3.000"));
}

void AnalysisCommandsTest::markingAndRecomputing()
{
    Files files;
    Window w;
    w.drop({files.cells(3)}); // squares at columns 2-4 (9 px), 8-11 (12 px), 14-16 (9 px), rows 2-4
    auto *view = control<ImageView>(w.form, "Image2");
    const QStringList before = w.stats("Edit5", "Edit6", "Edit7", "Edit8");

    // Before any press the hint says what a press on an object does; one on the background changes nothing.
    const QString idle = view->toolTip();
    QVERIFY(idle.startsWith(QStringLiteral("Click an object to leave it out of the mean cell size")));
    w.press(w.overPixel(0, 0));
    QCOMPARE(view->toolTip(), idle);

    w.press(w.overPixel(3, 3));
    const uint32_t label = w.form.labels().shown().at(3, 3);
    QCOMPARE(label, MarkedLabel);
    QVERIFY(view->toolTip().startsWith(QStringLiteral("X=3;Y=3;C=")));
    QVERIFY(view->toolTip().endsWith(QStringLiteral(";Size=9")));
    const uint32_t cell = view->toolTip().section(QLatin1Char(';'), 2, 2).mid(2).toUInt();
    QCOMPARE(w.form.state().labelSize(cell), 0u);
    QCOMPARE(view->picture().pixel(2, 4), qRgb(255, 0, 0));
    QCOMPARE(w.stats("Edit5", "Edit6", "Edit7", "Edit8"), before); // marking alone changes no statistic

    // A double click on the 12-pixel square: the first press marks it, the double click recomputes
    // without both marked squares, and the second press finds background.
    w.doubleClick(w.overPixel(9, 3));
    QCOMPARE(w.stats("Edit5", "Edit6", "Edit7", "Edit8"), QStringList({"30", "1", "9", "3.33333333333333"}));
    QCOMPARE(cellText(w.grid("StringGrid4"), 0, 0), QStringLiteral("3.333"));
    QCOMPARE(view->picture().pixel(9, 3), qRgb(0, 0, 0));
    QCOMPARE(view->picture().pixel(3, 3), qRgb(0, 0, 0));
    // The hint says what the click did.
    const QStringList hint = view->toolTip().split(QLatin1Char('\n'));
    QCOMPARE(hint.size(), 2);
    QVERIFY(hint[0].startsWith(QStringLiteral("X=9;Y=3;C=")));
    QVERIFY(hint[0].endsWith(QStringLiteral(";Size=12")));
    QVERIFY(hint[1].startsWith(QStringLiteral("Left out of the mean cell size; its pixels still count.")));
}

// Shift+click removes an object from the count altogether, Shift+click again restores it.
void AnalysisCommandsTest::shiftClickRemovesFromTheCount()
{
    Files files;
    Window w;
    w.drop({files.cells(3)}); // squares of 9, 12 and 9 pixels: total 30, mean 10, 3 cells
    auto *view = control<ImageView>(w.form, "Image2");
    const QStringList before = w.stats("Edit5", "Edit6", "Edit7", "Edit8");
    QCOMPARE(before, QStringList({"30", "3", "10", "3"}));
    const QRgb magenta = qRgb(255, 0, 255);

    const QString idle = view->toolTip();
    w.press(w.overPixel(0, 0), Qt::ShiftModifier); // background
    QCOMPARE(view->toolTip(), idle);
    w.press(w.overPixel(9, 3), Qt::ShiftModifier);
    QCOMPARE(view->picture().pixel(9, 3), magenta);
    QVERIFY(view->toolTip().endsWith(QStringLiteral(";Size=12\nRemoved from the count: out of the mean cell size, "
                                                    "and its pixels out of the total. Shift+click it again to "
                                                    "restore it. Double-click to recount.")));
    QCOMPARE(w.form.state().removedCellCount(), 1u);
    QCOMPARE(w.stats("Edit5", "Edit6", "Edit7", "Edit8"), before); // until the recount
    // A plain click on it changes nothing.
    w.press(w.overPixel(9, 3));
    QCOMPARE(view->picture().pixel(9, 3), magenta);

    w.doubleClick(w.overPixel(0, 0));
    QCOMPARE(w.stats("Edit5", "Edit6", "Edit7", "Edit8"), QStringList({"18", "2", "9", "2"}));
    QCOMPARE(cellText(w.grid("StringGrid4"), 0, 0), QStringLiteral("2.000"));
    QCOMPARE(view->picture().pixel(9, 3), magenta); // still on show, to be restored
    // The value's record tells what was removed.
    const CellProvenance *record = w.form.Document.record({RedTable, 0, 0});
    QVERIFY(record);
    QCOMPARE(record->removedObjects, 1u);
    QCOMPARE(record->removedPixels, uint64_t(12));

    // Shift+double-click: the first press removes, the recount follows, the second press keeps it removed.
    w.doubleClick(w.overPixel(3, 3), Qt::ShiftModifier);
    QCOMPARE(w.stats("Edit5", "Edit6", "Edit7", "Edit8"), QStringList({"9", "1", "9", "1"}));
    QCOMPARE(view->picture().pixel(3, 3), magenta);
    QCOMPARE(w.form.state().removedCellCount(), 2u);

    // Restored, it counts again.
    w.press(w.overPixel(9, 3), Qt::ShiftModifier);
    QVERIFY(view->toolTip().contains(QStringLiteral("Restored to the count.")));
    QVERIFY(view->picture().pixel(9, 3) != magenta);
    w.doubleClick(w.overPixel(0, 0));
    QCOMPARE(w.stats("Edit5", "Edit6", "Edit7", "Edit8"), QStringList({"21", "2", "10.5", "2"}));
    QCOMPARE(w.form.state().removedCellCount(), 1u);

    // A new analysis ends the removals.
    w.click("Button1");
    QCOMPARE(w.stats("Edit5", "Edit6", "Edit7", "Edit8"), before);
    QCOMPARE(w.form.state().removedCellCount(), 0u);
}

void AnalysisCommandsTest::excludingEveryCell()
{
    Files files;
    Window w;
    w.drop({files.cells(3)});
    for (int column : {3, 9, 15})
        w.press(w.overPixel(column, 3));
    w.doubleClick(w.overPixel(0, 0));
    QCOMPARE(w.stats("Edit5", "Edit6", "Edit7", "Edit8"), QStringList({"30", "0", "0", ""}));
    QCOMPARE(cellText(w.grid("StringGrid4"), 0, 0), QStringLiteral("3.000")); // not written
}

void AnalysisCommandsTest::fixedSizeMode_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("mean");
    QTest::addColumn<QString>("table");
    QTest::newRow("decimal point") << "en_US"
                                   << "57.5"
                                   << "20.000";
    QTest::newRow("decimal comma") << "de_DE"
                                   << "57,5"
                                   << "20,000";
}

void AnalysisCommandsTest::fixedSizeMode()
{
    QFETCH(QString, locale);
    QFETCH(QString, mean);
    QFETCH(QString, table);
    QLocale::setDefault(QLocale(locale));
    QImage image(60, 30, QImage::Format_RGB888);
    image.fill(Qt::black);
    for (int y = 0; y < 23; ++y)
        for (int x = 0; x < 50; ++x)
            image.setPixel(x, y, qRgb(0, 200, 0)); // 1150 green pixels in one block
    Files files;
    const QString path = test::saveImage(files.dir, QStringLiteral("green.bmp"), image);
    Window w;
    control<RadioGroup>(w.form, "RadioGroup2")->setItemIndex(1);
    control<QLineEdit>(w.form, "Edit3")->setText(mean);
    control<QCheckBox>(w.form, "CheckBox1")->setChecked(true);
    w.drop({path});
    QLocale::setDefault(QLocale::c());
    QCOMPARE(w.errors.messages, QStringList());
    QCOMPARE(w.stats("Edit1", "Edit2", "Edit3", "Edit4"), QStringList({"1150", "", mean, "20"}));
    QCOMPARE(cellText(w.grid("StringGrid3"), 0, 0), table);
    QVERIFY(control<ImageView>(w.form, "Image2")->picture().isNull()); // the label view is left as it was
    QCOMPARE(w.form.labels().kept().width, 60u);                       // the kept copy is replaced
}

void AnalysisCommandsTest::fixedSizeModeWithoutAMean()
{
    Files files;
    Window w;
    control<QCheckBox>(w.form, "CheckBox1")->setChecked(true);
    w.drop({files.cells(3), files.cells(4)});
    QCOMPARE(w.errors.messages, QStringList({QStringLiteral("'' is not a valid floating point value")}));
    QCOMPARE(w.text("Edit5"), QStringLiteral("30")); // the first file's total, shown before the error
    QCOMPARE(w.text("Edit8"), QString());
    QCOMPARE(cellText(w.grid("StringGrid4"), 0, 0), QString());
    QCOMPARE(w.form.state().CurrentFileName, files.dir.filePath(QStringLiteral("cells3.bmp")));
}

void AnalysisCommandsTest::checkBox1FreezesTheCountAndMeanEdits()
{
    Window w;
    const char *frozen[] = {"Button3", "Edit2", "Edit6", "Edit13", "Edit3", "Edit7", "Edit14"};
    auto *box = control<QCheckBox>(w.form, "CheckBox1");
    QTest::mouseClick(box, Qt::LeftButton);
    for (const char *name : frozen)
        QVERIFY2(!control<QWidget>(w.form, name)->isEnabled(), name);
    QVERIFY(control<QWidget>(w.form, "Edit1")->isEnabled());
    QVERIFY(control<QWidget>(w.form, "Edit8")->isEnabled());
    QTest::mouseClick(box, Qt::LeftButton);
    for (const char *name : frozen)
        QVERIFY2(control<QWidget>(w.form, name)->isEnabled(), name);
}

QTEST_MAIN(AnalysisCommandsTest)
#include "AnalysisCommandsTest.moc"
