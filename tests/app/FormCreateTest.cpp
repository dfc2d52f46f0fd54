// The window directly after start: the initial values of every control the user reads or sets.
#include "AppTestSupport.h"

#include "app/CGauge.h"
#include "app/ErrorBox.h"
#include "app/GridCells.h"
#include "app/ImageView.h"
#include "app/RadioGroup.h"

#include "app/ResultsGrid.h"
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QSlider>
#include <QtTest>

using namespace tess;
using tess::test::control;

class FormCreateTest : public QObject {
    Q_OBJECT
private slots:
    void windowIsAtItsDesignSize();
    void headerGridsReadOneToSeven();
    void valueGridsAreEmptyWithTheirCurrentCellAtTheOrigin_data();
    void valueGridsAreEmptyWithTheirCurrentCellAtTheOrigin();
    void gridStates();
    void checkBoxesAndSeriesList();
    void slidersAndChoices();
    void statisticsEditsAreEmptyAndEnabled();
    void imageViews();
    void errorBoxLooksStandard();
};

void FormCreateTest::windowIsAtItsDesignSize()
{
    TForm1 form;
    form.show();
    QCOMPARE(form.size(), QSize(1095, 916));
    QCOMPARE(form.windowTitle(), QStringLiteral("Tessarine -- Semi-automatic processing of fluorescent microscopic "
                                                "images focused on biofilm research issues"));
    QVERIFY(!(form.windowFlags() & Qt::WindowMaximizeButtonHint));
    QCOMPARE(control<QWidget>(form, "Panel3")->geometry(), QRect(0, 0, 690, 916));
    QCOMPARE(control<QWidget>(form, "Panel1")->geometry(), QRect(693, 0, 402, 916));
    // The design bounds come back from the stacking of aligned controls.
    QCOMPARE(control<QWidget>(form, "Image1")->geometry(), QRect(1, 97, 400, 369));
    QCOMPARE(control<QWidget>(form, "Image2")->geometry(), QRect(1, 466, 400, 400));
    QCOMPARE(control<QWidget>(form, "Panel4")->geometry(), QRect(1, 866, 400, 49));
    QCOMPARE(control<QWidget>(form, "ScrollBox1")->geometry(), QRect(1, 605, 688, 310));
    // The value grids end where the statistics area begins (605, below the grid panel's top at 208
    // and the header row's 23), so that no row runs beneath it out of sight.
    QCOMPARE(control<QWidget>(form, "StringGrid1")->geometry(), QRect(511, 23, 176, 605 - 208 - 23 - 1));
    QCOMPARE(control<QWidget>(form, "StringGrid8")->geometry(), QRect(511, 1, 174, 20));
    QCOMPARE(control<QWidget>(form, "GroupBox4")->geometry(), QRect(1, 204, 472, 103));
    QCOMPARE(control<QWidget>(form, "Label1")->geometry(), QRect(113, 448, 167, 16));
    QCOMPARE(control<QWidget>(form, "Edit9")->geometry(), QRect(345, 27, 56, 24));
}

void FormCreateTest::headerGridsReadOneToSeven()
{
    TForm1 form;
    for (const char *name : {"StringGrid2", "StringGrid5", "StringGrid6", "StringGrid8"}) {
        auto *grid = control<ResultsGrid>(form, name);
        QCOMPARE(grid->rowCount(), 1);
        QCOMPARE(grid->columnCount(), 7);
        for (int c = 0; c < 7; ++c)
            QCOMPARE(cellText(grid, c, 0), QString::number(c + 1));
    }
}

void FormCreateTest::valueGridsAreEmptyWithTheirCurrentCellAtTheOrigin_data()
{
    QTest::addColumn<QString>("name");
    for (const char *name : {"StringGrid4", "StringGrid3", "StringGrid7", "StringGrid1"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

void FormCreateTest::valueGridsAreEmptyWithTheirCurrentCellAtTheOrigin()
{
    QFETCH(QString, name);
    TForm1 form;
    auto *grid = form.findChild<ResultsGrid *>(name);
    QVERIFY(grid);
    QCOMPARE(grid->rowCount(), 100);
    QCOMPARE(grid->columnCount(), 7);
    QCOMPARE(grid->currentRow(), 0);
    QCOMPARE(grid->currentColumn(), 0);
    for (int r = 0; r < 100; ++r)
        for (int c = 0; c < 7; ++c)
            QVERIFY(cellText(grid, c, r).isEmpty());
    QCOMPARE(grid->columnWidth(3), 19);
    QCOMPARE(grid->rowHeight(50), 15);
}

void FormCreateTest::gridStates()
{
    TForm1 form;
    const auto editable = [&](const char *name) {
        return control<ResultsGrid>(form, name)->editTriggers() != QAbstractItemView::NoEditTriggers;
    };
    QVERIFY(editable("StringGrid4"));
    QVERIFY(editable("StringGrid3"));
    QVERIFY(!editable("StringGrid7"));
    QVERIFY(!editable("StringGrid1"));
    QVERIFY(control<ResultsGrid>(form, "StringGrid2")->isEnabled());
    for (const char *name : {"StringGrid5", "StringGrid6", "StringGrid8"})
        QVERIFY(!control<ResultsGrid>(form, name)->isEnabled());
    QCOMPARE(control<ResultsGrid>(form, "StringGrid4")->palette().color(QPalette::Base), QColor(Qt::red));
    QCOMPARE(control<ResultsGrid>(form, "StringGrid3")->palette().color(QPalette::Base), QColor(0, 255, 0));
    QCOMPARE(control<ResultsGrid>(form, "StringGrid7")->palette().color(QPalette::Base), QColor(0, 255, 255));
}

void FormCreateTest::checkBoxesAndSeriesList()
{
    TForm1 form;
    auto *list = control<QListWidget>(form, "CheckListBox1");
    QCOMPARE(list->count(), 4);
    const QStringList items{"Red", "Green", "Blue", "Fraction"};
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(list->item(i)->text(), items[i]);
        QCOMPARE(list->item(i)->checkState(), Qt::Checked);
    }
    const char *boxes[] = {"CheckBox1", "CheckBox2", "CheckBox3", "CheckBox4", "CheckBox5", "CheckBox6", "CheckBox7"};
    for (const char *name : boxes)
        QVERIFY2(!control<QCheckBox>(form, name)->isChecked(), name);
    QCOMPARE(control<QCheckBox>(form, "CheckBox1")->text(), QStringLiteral("Fix current effective cell sizes"));
    QCOMPARE(control<QCheckBox>(form, "CheckBox6")->text(), QStringLiteral("Blue"));
}

void FormCreateTest::slidersAndChoices()
{
    TForm1 form;
    struct Slider {
        const char *name;
        int position;
    };
    for (const Slider &s : {Slider{"TrackBar1", 30}, Slider{"TrackBar2", 0}, Slider{"TrackBar3", 255}}) {
        auto *slider = control<QSlider>(form, s.name);
        QCOMPARE(slider->value(), s.position);
        QCOMPARE(slider->minimum(), 0);
        QCOMPARE(slider->maximum(), 255);
        QCOMPARE(slider->tickInterval(), 16);
    }
    QCOMPARE(control<QLineEdit>(form, "Edit9")->text(), QStringLiteral("30"));
    QVERIFY(!control<QLineEdit>(form, "Edit9")->isEnabled());
    for (const char *name : {"Edit10", "Edit11"}) {
        QVERIFY(control<QLineEdit>(form, name)->text().isEmpty());
        QVERIFY(!control<QLineEdit>(form, name)->isEnabled());
    }
    auto *passes = control<QComboBox>(form, "ComboBox1");
    QCOMPARE(passes->currentText(), QStringLiteral("5x"));
    QCOMPARE(passes->count(), 5);
    auto *channel = control<RadioGroup>(form, "RadioGroup2");
    QCOMPARE(channel->itemIndex(), 0);
    QCOMPARE(channel->items(), QStringList({"RED", "GREEN", "BLUE"}));
    QCOMPARE(channel->title(), QStringLiteral("Now count ..."));
    auto *mode = control<RadioGroup>(form, "RadioGroup3");
    QCOMPARE(mode->itemIndex(), 0);
    QCOMPARE(mode->items().first(), QStringLiteral("R-G,G-R > T"));
    QCOMPARE(control<QPushButton>(form, "Button1")->text(), QStringLiteral("Re-analyze current image"));
    QCOMPARE(control<QPushButton>(form, "Button3")->text(), QStringLiteral("Re-apply cell range"));
    QCOMPARE(control<CGauge>(form, "CGauge1")->percentDone(), 0);
}

void FormCreateTest::statisticsEditsAreEmptyAndEnabled()
{
    TForm1 form;
    for (int i : {1, 2, 3, 4, 5, 6, 7, 8, 12, 13, 14, 15}) {
        const QByteArray name = "Edit" + QByteArray::number(i);
        auto *edit = control<QLineEdit>(form, name.constData());
        QVERIFY2(edit->text().isEmpty(), name.constData());
        QVERIFY2(edit->isEnabled() && !edit->isReadOnly(), name.constData());
    }
    QCOMPARE(control<QLabel>(form, "Label4")->text(),
             QStringLiteral("Total pixels above the threshold in the \"GREEN\" channel"));
}

void FormCreateTest::imageViews()
{
    TForm1 form;
    form.show();
    QVERIFY(!control<ImageView>(form, "Image4")->isVisible());
    QVERIFY(!control<ImageView>(form, "Image3")->isVisible());
    QVERIFY(control<ImageView>(form, "Image4")->transparent());
    QVERIFY(control<ImageView>(form, "Image1")->isVisible());
    QVERIFY(control<ImageView>(form, "Image2")->picture().isNull());
}

void FormCreateTest::errorBoxLooksStandard()
{
    const auto box = makeErrorBox(QStringLiteral("Bitmap image is not valid"));
    QCOMPARE(box->icon(), QMessageBox::Critical);
    QCOMPARE(box->windowTitle(), QStringLiteral("Tessarine"));
    QCOMPARE(box->text(), QStringLiteral("Bitmap image is not valid"));
    QCOMPARE(box->standardButtons(), QMessageBox::StandardButtons(QMessageBox::Ok));
}

QTEST_MAIN(FormCreateTest)
#include "FormCreateTest.moc"
