// Files dropped on the window: the order, the paths, every control letting the drop through, and
// an error in the middle of a drop.
#include "AppTestSupport.h"

#include "app/CGauge.h"
#include "app/GridCells.h"
#include "app/ImageView.h"

#include "base/FileName.h"

#include "app/ResultsGrid.h"
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using namespace tess;
using tess::test::control;

namespace {
// The sizes of the pictures Image1 was painted with, in order.
class PaintLog : public QObject {
public:
    explicit PaintLog(ImageView *view) : view(view) { view->installEventFilter(this); }
    QList<QSize> sizes;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !view->picture().isNull() &&
            (sizes.isEmpty() || sizes.last() != view->picture().size()))
            sizes << view->picture().size();
        return false;
    }

private:
    ImageView *view;
};
} // namespace

class DropTest : public QObject {
    Q_OBJECT
private slots:
    void twoImagesAreHandledInOrder_data();
    void twoImagesAreHandledInOrder();
    void dropsOnChildControlsReachTheWindow_data();
    void dropsOnChildControlsReachTheWindow();
    void textDropsAreIgnored();
    void unknownExtensionStopsTheDrop();
    void aDropOverFilledCellsAsksOnce_data();
    void aDropOverFilledCellsAsksOnce();
    void namesThatAreNotUtf8AreOpenedByTheirBytes();
};

void DropTest::twoImagesAreHandledInOrder_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::newRow("plain") << "a.bmp"
                           << "b.bmp";
    QTest::newRow("spaces") << "my cells 1.bmp"
                            << "my cells 2.BMP";
    QTest::newRow("non-ASCII") << QString::fromUtf8("Zellen ä.bmp") << QString::fromUtf8("細胞 ø.bmp");
}

void DropTest::twoImagesAreHandledInOrder()
{
    QFETCH(QString, first);
    QFETCH(QString, second);
    QTemporaryDir dir;
    const QString a = test::saveCells(dir, first, 30, 20, 3);
    const QString b = test::saveCells(dir, second, 40, 24, 5);
    test::ErrorCatcher errors;
    TForm1 form(&errors);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    auto *image1 = control<ImageView>(form, "Image1");
    PaintLog painted(image1);
    auto *hint = control<QWidget>(form, "Label1");
    QVERIFY(hint->isVisible());

    QVERIFY(test::dropFiles(form, hint, {a, b}));
    QCOMPARE(errors.messages, QStringList());
    // The hint goes once a picture is on show, and the gauge ends full.
    QVERIFY(!hint->isVisible());
    QCOMPARE(control<CGauge>(form, "CGauge1")->percentDone(), 100);
    QCOMPARE(painted.sizes, QList<QSize>({QSize(30, 20), QSize(40, 24)}));
    QCOMPARE(form.State.CurrentFileName, b);
    QCOMPARE(form.State.ImageWidth, 40u);
    QCOMPARE(control<ImageView>(form, "Image4")->picture().size(), QSize(40, 24));
}

void DropTest::dropsOnChildControlsReachTheWindow_data()
{
    QTest::addColumn<QString>("target");
    for (const char *name : {"Edit5", "Edit9", "StringGrid4", "StringGrid1", "ComboBox1", "Chart1", "CheckListBox1",
                             "Image2", "TrackBar1", "Button1"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

void DropTest::dropsOnChildControlsReachTheWindow()
{
    QFETCH(QString, target);
    QTemporaryDir dir;
    const QString a = test::saveCells(dir, QStringLiteral("a.bmp"), 30, 20, 3);
    test::ErrorCatcher errors;
    TForm1 form(&errors);
    form.show();
    auto *over = form.findChild<QWidget *>(target);
    QVERIFY(over);
    QVERIFY(test::dropFiles(form, over, {a}));
    QCOMPARE(form.State.CurrentFileName, a);
    QCOMPARE(errors.messages, QStringList());
}

void DropTest::textDropsAreIgnored()
{
    TForm1 form;
    form.show();
    auto *edit = control<QLineEdit>(form, "Edit5");
    QVERIFY(!test::dropText(form, edit, QStringLiteral("12")));
    QVERIFY(edit->text().isEmpty());
    QVERIFY(form.State.CurrentFileName.isEmpty());
}

void DropTest::unknownExtensionStopsTheDrop()
{
    QTemporaryDir dir;
    const QString a = test::saveCells(dir, QStringLiteral("a.bmp"), 30, 20, 3);
    const QString raw = QDir(dir.path()).filePath(QStringLiteral("b.raw"));
    QFile file(raw);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("not a picture");
    file.close();
    const QString c = test::saveCells(dir, QStringLiteral("c.bmp"), 40, 24, 5);
    test::ErrorCatcher errors;
    TForm1 form(&errors);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    PaintLog painted(control<ImageView>(form, "Image1"));

    QVERIFY(test::dropFiles(form, control<QWidget>(form, "StringGrid3"), {a, raw, c}));
    QCOMPARE(errors.messages, QStringList({QStringLiteral("Unknown picture file extension (.raw)")}));
    QCOMPARE(painted.sizes, QList<QSize>({QSize(30, 20)}));
    QCOMPARE(form.State.CurrentFileName, raw);
    QCOMPARE(form.State.ImageWidth, 30u);
    QCOMPARE(form.State.RedPixelTotal, 0.0);
    QCOMPARE(control<ImageView>(form, "Image4")->picture().size(), QSize(30, 20));
}

void DropTest::aDropOverFilledCellsAsksOnce_data()
{
    QTest::addColumn<bool>("filled");
    QTest::addColumn<int>("answer");
    QTest::addColumn<int>("firstRow"); // -1: nothing written
    QTest::newRow("empty cells: no question") << false << int(DropTarget::Cancel) << 5;
    QTest::newRow("replace") << true << int(DropTarget::Replace) << 5;
    QTest::newRow("below the last filled row") << true << int(DropTarget::BelowLastFilled) << 10;
    QTest::newRow("cancel") << true << int(DropTarget::Cancel) << -1;
}

void DropTest::aDropOverFilledCellsAsksOnce()
{
    QFETCH(bool, filled);
    QFETCH(int, answer);
    QFETCH(int, firstRow);
    QTemporaryDir dir;
    const QStringList files = {test::saveCells(dir, QStringLiteral("a.bmp"), 30, 20, 3),
                               test::saveCells(dir, QStringLiteral("b.bmp"), 30, 20, 4),
                               test::saveCells(dir, QStringLiteral("c.bmp"), 30, 20, 5)};
    test::ErrorCatcher errors;
    errors.dropAnswer = DropTarget(answer);
    const QStringList &questions = errors.questions;
    TForm1 form(&errors);
    form.show();
    auto *grid = control<ResultsGrid>(form, "StringGrid4");
    grid->setCurrentCell(5, 2);
    const QString kept = QStringLiteral("99.000");
    if (filled) {
        test::typeIntoCell(grid, 2, 6, kept);
        test::typeIntoCell(grid, 2, 9, kept);  // the last filled row of the column
        test::typeIntoCell(grid, 3, 20, kept); // another column does not count
    }

    QVERIFY(test::dropFiles(form, control<QWidget>(form, "Label1"), files));
    QCOMPARE(questions.size(), filled ? 1 : 0);
    if (filled)
        QVERIFY2(questions[0].contains(QStringLiteral("1 filled cell(s) of the red table")), qPrintable(questions[0]));
    QCOMPARE(errors.messages, QStringList());
    QCOMPARE(grid->currentRow(), 5);
    QCOMPARE(grid->currentColumn(), 2);
    QStringList column;
    for (int r = 0; r < 14; ++r)
        column << cellText(grid, 2, r);
    QStringList expected(14);
    if (filled)
        expected[6] = expected[9] = kept;
    if (firstRow >= 0)
        for (int k = 0; k < 3; ++k)
            expected[firstRow + k] = QStringLiteral("%1.000").arg(3 + k);
    QCOMPARE(column, expected);
    QCOMPARE(form.State.CurrentFileName, firstRow >= 0 ? files[2] : QString());

    // Re-analysis replaces the current cell on purpose, without asking.
    if (firstRow >= 0) {
        control<QPushButton>(form, "Button1")->click();
        QCOMPARE(cellText(grid, 2, 5), QStringLiteral("5.000"));
        QCOMPARE(questions.size(), filled ? 1 : 0);
    }
}

// A Latin-1 name ("caf\xe9.bmp") comes percent-encoded byte by byte: the picture is opened by those
// bytes, and a message names it with U+FFFD in place of the byte.
void DropTest::namesThatAreNotUtf8AreOpenedByTheirBytes()
{
    QTemporaryDir dir;
    const QString saved = test::saveCells(dir, QStringLiteral("saved.bmp"), 30, 20, 3);
    const QByteArray folder = QFile::encodeName(dir.path());
    const QString cafe = fileNameFromBytes(folder + "/caf\xe9.bmp");
    QCOMPARE(::rename(QFile::encodeName(saved).constData(), fileNameBytes(cafe).constData()), 0);
    const QString gone = fileNameFromBytes(folder + "/gone\xe9.bmp");
    test::ErrorCatcher errors;
    TForm1 form(&errors);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));

    QVERIFY(test::dropFiles(form, &form, {cafe}));
    QCOMPARE(errors.messages, QStringList());
    QCOMPARE(form.State.CurrentFileName, cafe);
    QCOMPARE(form.State.ImageWidth, 30u);

    QVERIFY(test::dropFiles(form, &form, {gone}));
    QCOMPARE(errors.messages, QStringList({QStringLiteral("Cannot open file \"%1/gone\ufffd.bmp\". No such file or "
                                                          "directory")
                                               .arg(dir.path())}));
}

QTEST_MAIN(DropTest)
#include "DropTest.moc"
