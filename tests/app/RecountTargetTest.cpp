// "Re-analyze current image", "Re-apply cell range" and the recount by double-click write at the
// selected cell, but not over another image's value without asking: after a drop of three files the
// selected cell is still the first file's while the third image is on show.
#include "AppTestSupport.h"

#include "app/DesktopDialogs.h"
#include "app/GridCells.h"
#include "app/ImageView.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QSlider>
#include <QTimer>
#include <QtTest>

using namespace tess;
using tess::test::control;

Q_DECLARE_METATYPE(tess::RecountChoice)

namespace {

enum class Command { Reanalyse, ReapplyRange, Recount };

struct Window : test::ShownWindow {
    QTemporaryDir dir;
    QStringList files;
    // Three images of 3, 4 and 5 red squares (9 and 12 pixels) in rows 0 to 2 of the red table's first
    // column; the selected cell stays at row 0 and the third image is on show.
    Window()
    {
        for (int count : {3, 4, 5})
            files << test::saveCells(dir, QStringLiteral("cells%1.bmp").arg(count), 30, 20, count);
        drop(files);
    }
    QString red(int row) { return cellText(grid("StringGrid4"), 0, row); }
    // Runs the command so that the third image counts differently than at the drop: squares of 9
    // pixels below the range (3 of 5 left out: 51 pixels / 12 = 4.25), or one 12-pixel square left out
    // of the mean (51 / 9.75 = 5.231).
    void run(Command command)
    {
        auto *view = control<ImageView>(form, "Image2");
        switch (command) {
        case Command::Reanalyse:
            control<QSlider>(form, "TrackBar2")->setValue(2304); // 10 pixels
            click("Button1");
            return;
        case Command::ReapplyRange:
            control<QSlider>(form, "TrackBar2")->setValue(2304);
            click("Button3");
            return;
        case Command::Recount: {
            QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(9 * 400 / 30 + 6, 3 * 400 / 20 + 10));
            const QPoint background(6, 10);
            QTest::mouseClick(view, Qt::LeftButton, {}, background);
            QMouseEvent dbl(QEvent::MouseButtonDblClick, background, view->mapToGlobal(background), Qt::LeftButton,
                            Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(view, &dbl);
            QTest::mouseRelease(view, Qt::LeftButton, {}, background);
            tess::test::finishCommands(form);
            return;
        }
        }
    }
};

const char *newValue(Command command)
{
    return command == Command::Recount ? "5.231" : "4.250";
}

} // namespace

class RecountTargetTest : public QObject {
    Q_OBJECT
private slots:
    void theUserChoosesWhereTheValueGoes_data();
    void theUserChoosesWhereTheValueGoes();
    void enterInTheBoxWritesTheImagesOwnCell();
    void withoutItsOwnCellTheValueGoesBelowTheColumn();
    void theImagesOwnCellAsksNothing();
};

void RecountTargetTest::theUserChoosesWhereTheValueGoes_data()
{
    QTest::addColumn<int>("command");
    QTest::addColumn<RecountChoice>("answer");
    QTest::addColumn<QStringList>("column"); // rows 0 to 2 afterwards
    for (const Command command : {Command::Reanalyse, Command::ReapplyRange, Command::Recount}) {
        const char *names[] = {"re-analysis", "re-applied range", "recount"};
        const char *name = names[int(command)];
        const QString value = QString::fromLatin1(newValue(command));
        QTest::addRow("%s, own cell", name)
            << int(command) << RecountChoice::OwnCell << QStringList({"3.000", "4.000", value});
        QTest::addRow("%s, replace", name)
            << int(command) << RecountChoice::Replace << QStringList({value, "4.000", "5.000"});
        QTest::addRow("%s, cancel", name)
            << int(command) << RecountChoice::Cancel << QStringList({"3.000", "4.000", "5.000"});
    }
}

void RecountTargetTest::theUserChoosesWhereTheValueGoes()
{
    QFETCH(int, command);
    QFETCH(RecountChoice, answer);
    QFETCH(QStringList, column);
    Window w;
    QCOMPARE(QStringList({w.red(0), w.red(1), w.red(2)}), QStringList({"3.000", "4.000", "5.000"}));
    w.errors.recountAnswer = answer;
    w.run(Command(command));
    QCOMPARE(w.errors.messages, QStringList());
    QCOMPARE(w.errors.recountQuestions,
             QStringList({"The selected cell of the red table (column 1, row 1) holds the value of \"cells3.bmp\", but "
                          "the image on show is \"cells5.bmp\".\n\nWrite the new value into the image's own cell "
                          "(column 1, row 3), replace the value of \"cells3.bmp\", or cancel?"}));
    QCOMPARE(QStringList({w.red(0), w.red(1), w.red(2)}), column);
    // The selected cell stays where the user put it.
    QCOMPARE(w.grid("StringGrid4")->currentRow(), 0);
    // The selected cell's record names the image whose value it holds.
    const CellProvenance *record = w.form.Document.record({RedTable, 0, 0});
    QVERIFY(record);
    QCOMPARE(QFileInfo(record->filePath).fileName(),
             answer == RecountChoice::Replace ? QStringLiteral("cells5.bmp") : QStringLiteral("cells3.bmp"));
}

// The real box: Enter takes the default, the image's own cell.
void RecountTargetTest::enterInTheBoxWritesTheImagesOwnCell()
{
    Window w;
    // The desktop's box, as the window shows it.
    w.errors.recountAsker = [](const QString &question, bool ownCellOffered) {
        return DesktopDialogs().askRecountTarget(question, ownCellOffered);
    };
    QString asked;
    QTimer::singleShot(0, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        asked = box->text();
        QCOMPARE(box->defaultButton()->text(), QStringLiteral("Write to its own cell"));
        QTest::keyClick(box, Qt::Key_Return);
    });
    w.run(Command::Reanalyse);
    QVERIFY(asked.startsWith(QStringLiteral("The selected cell of the red table")));
    QCOMPARE(QStringList({w.red(0), w.red(1), w.red(2)}), QStringList({"3.000", "4.000", "4.250"}));
}

// The image on show has no value in the table (its cell was cleared): its own cell is the row below
// the column's last filled one; in a full column only "Replace" and "Cancel" are left.
void RecountTargetTest::withoutItsOwnCellTheValueGoesBelowTheColumn()
{
    Window w;
    w.form.Document.clear({{RedTable, 0, 2, false}});
    w.errors.recountAnswer = RecountChoice::OwnCell;
    w.run(Command::Reanalyse);
    QVERIFY(w.errors.recountQuestions.value(0).endsWith(
        QStringLiteral("(column 1, row 3, below the last filled row), replace the value of \"cells3.bmp\", or "
                       "cancel?")));
    QCOMPARE(QStringList({w.red(0), w.red(1), w.red(2)}), QStringList({"3.000", "4.000", "4.250"}));

    w.form.Document.clear({{RedTable, 0, 2, false}});
    for (int row = 3; row < 100; ++row)
        w.form.Document.typeText({RedTable, 0, row, false}, QStringLiteral("1"));
    w.errors.recountQuestions.clear();
    bool offered = true;
    w.errors.recountAsker = [&](const QString &question, bool ownCellOffered) {
        w.errors.recountQuestions << question;
        offered = ownCellOffered;
        return RecountChoice::OwnCell; // not on offer: nothing is written
    };
    w.click("Button1");
    QVERIFY(!offered);
    QVERIFY(w.errors.recountQuestions.value(0).endsWith(
        QStringLiteral("The column has no empty row below its last value. Replace the value of \"cells3.bmp\", or "
                       "cancel?")));
    QCOMPARE(w.red(0), QStringLiteral("3.000"));
    QCOMPARE(w.red(2), QString());
}

// Selected on the image's own value, or on a cell typed by hand, the commands write as designed.
void RecountTargetTest::theImagesOwnCellAsksNothing()
{
    Window w;
    w.grid("StringGrid4")->setCurrentCell(2, 0);
    w.run(Command::Reanalyse);
    w.grid("StringGrid4")->setCurrentCell(5, 0);
    w.form.Document.typeText({RedTable, 0, 5, false}, QStringLiteral("12"));
    w.click("Button3");
    QCOMPARE(w.errors.recountQuestions, QStringList());
    QCOMPARE(w.red(2), QStringLiteral("4.250"));
    QCOMPARE(w.red(5), QStringLiteral("4.250"));
}

QTEST_MAIN(RecountTargetTest)
#include "RecountTargetTest.moc"
