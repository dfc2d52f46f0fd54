// Files dropped on the window: the order, the paths, every control letting the drop through, and
// an error in the middle of a drop.
#include "AppTestSupport.h"

#include "app/CGauge.h"
#include "app/GridCells.h"
#include "app/ImageView.h"

#include "base/FileName.h"

#include "app/ResultsGrid.h"
#include "results/CellProvenance.h"
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QtTest>

#include <tiffio.h>

using namespace tess;
using tess::test::control;

namespace {
// The sizes of the pictures Image1 was painted with, in order.
class PaintLog : public QObject {
public:
    explicit PaintLog(ImageView *image1) : view(image1) { view->installEventFilter(this); }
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
    void channelFilesAreAskedAboutOnce_data();
    void channelFilesAreAskedAboutOnce();
    void aStackIsReadAsAnswered();
    void theSliceOnShowIsChosenOnThePicture();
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
    QCOMPARE(form.state().CurrentFileName, b);
    QCOMPARE(form.state().ImageWidth, 40u);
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
    QCOMPARE(form.state().CurrentFileName, a);
    QCOMPARE(errors.messages, QStringList());
}

void DropTest::textDropsAreIgnored()
{
    TForm1 form;
    form.show();
    auto *edit = control<QLineEdit>(form, "Edit5");
    QVERIFY(!test::dropText(form, edit, QStringLiteral("12")));
    QVERIFY(edit->text().isEmpty());
    QVERIFY(form.state().CurrentFileName.isEmpty());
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
    QCOMPARE(form.state().CurrentFileName, raw);
    QCOMPARE(form.state().ImageWidth, 30u);
    QCOMPARE(form.state().RedPixelTotal, 0.0);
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
    QCOMPARE(form.state().CurrentFileName, firstRow >= 0 ? files[2] : QString());

    // Re-analysis replaces the current cell on purpose, without asking.
    if (firstRow >= 0) {
        control<QPushButton>(form, "Button1")->click();
        tess::test::finishCommands(form);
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
    QCOMPARE(form.state().CurrentFileName, cafe);
    QCOMPARE(form.state().ImageWidth, 30u);

    QVERIFY(test::dropFiles(form, &form, {gone}));
    QCOMPARE(errors.messages, QStringList({QStringLiteral("Cannot open file \"%1/gone\ufffd.bmp\". No such file or "
                                                          "directory")
                                               .arg(dir.path())}));
}

void DropTest::channelFilesAreAskedAboutOnce_data()
{
    QTest::addColumn<bool>("together");
    QTest::newRow("put together") << true;
    QTest::newRow("each alone") << false;
}

// A drop whose names form a group of channel files asks once whether to put them together; put
// together, they give one value, as the colour picture they came from, whose record names them.
void DropTest::channelFilesAreAskedAboutOnce()
{
    QFETCH(bool, together);
    QTemporaryDir dir;
    const QString colour = test::saveCells(dir, QStringLiteral("colour.png"), 30, 20, 3);
    const QImage picture(colour);
    QImage red(picture.size(), QImage::Format_Grayscale8), green(picture.size(), QImage::Format_Grayscale8);
    green.fill(0);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            red.scanLine(y)[x] = uchar(qRed(picture.pixel(x, y)));
    const QString redFile = test::saveImage(dir, QStringLiteral("s_C1.png"), red);
    const QString greenFile = test::saveImage(dir, QStringLiteral("s_C2.png"), green);
    const QString other = test::saveCells(dir, QStringLiteral("other.bmp"), 30, 20, 5);

    test::ShownWindow reference;
    reference.drop({colour, other});
    test::ShownWindow w;
    w.errors.pairAnswer = together;
    w.drop({greenFile, other, redFile});
    QCOMPARE(w.errors.messages, QStringList());
    QCOMPARE(w.errors.pairQuestions.size(), 1);
    QVERIFY(w.errors.pairQuestions[0].contains(QLatin1String("\ns: red=s_C1.png;green=s_C2.png\n")));
    const ResultsGrid *grid = w.grid("StringGrid4");
    if (together) {
        QCOMPARE(cellText(grid, 0, 0), cellText(reference.grid("StringGrid4"), 0, 0));
        QCOMPARE(cellText(grid, 0, 1), cellText(reference.grid("StringGrid4"), 0, 1));
        QCOMPARE(cellText(grid, 0, 2), QString());
        const CellProvenance *record = w.form.Document.record({RedTable, 0, 0});
        QVERIFY(record);
        QCOMPARE(record->filePath, dir.filePath(QStringLiteral("s")));
        QCOMPARE(record->channelFiles, QStringLiteral("red=s_C1.png;green=s_C2.png"));
        QCOMPARE(checkFile(*record), FileCheck::Unchecked);
        QVERIFY(w.form.cellProvenanceText(grid, 0, 0)
                    .startsWith(QStringLiteral("s\nPut together from red=s_C1.png;green=s_C2.png\n")));
    } else {
        // Alone, each grey file counts nothing in the colour-difference mode, and is told so.
        QCOMPARE(cellText(grid, 0, 0), QString());
        QCOMPARE(cellText(grid, 0, 1), cellText(reference.grid("StringGrid4"), 0, 1));
        QCOMPARE(cellText(grid, 0, 2), QString());
        const CellProvenance *record = w.form.Document.record({RedTable, 0, 1});
        QVERIFY(record);
        QCOMPARE(record->filePath, other);
        QCOMPARE(record->channelFiles, QString());
    }
    // A drop of files that form no group asks nothing.
    w.drop({colour, other});
    QCOMPARE(w.errors.pairQuestions.size(), 1);
}

QTEST_MAIN(DropTest)
// An ImageJ stack of 2 channels by 2 slices, 30 x 20 pixels of 8 bits: channel 1 holds one 5 x 5 cell
// of 200 in slice 1 and two in slice 2, channel 2 nothing.
void writeChannelStack(const QString &path)
{
    TIFF *t = TIFFOpen(QFile::encodeName(path).constData(), "w");
    QVERIFY(t);
    const uint32_t width = 30, height = 20;
    for (int page = 0; page < 4; ++page) {
        const int channel = page % 2, slice = page / 2;
        std::vector<uint8_t> pixels(width * height, 0);
        for (int cell = 0; channel == 0 && cell <= slice; ++cell)
            for (uint32_t r = 2; r < 7; ++r)
                for (uint32_t c = 2 + 10 * uint32_t(cell); c < 7 + 10 * uint32_t(cell); ++c)
                    pixels[r * width + c] = 200;
        TIFFSetField(t, TIFFTAG_IMAGEWIDTH, width);
        TIFFSetField(t, TIFFTAG_IMAGELENGTH, height);
        TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, uint16_t(8));
        TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, uint16_t(1));
        TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
        TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, height);
        if (page == 0)
            TIFFSetField(t, TIFFTAG_IMAGEDESCRIPTION, "ImageJ=1.54f\nimages=4\nchannels=2\nslices=2\n");
        QVERIFY(TIFFWriteEncodedStrip(t, 0, pixels.data(), tmsize_t(pixels.size())) >= 0);
        QVERIFY(TIFFWriteDirectory(t));
    }
    TIFFClose(t);
}

// The channel stack beside a shown window whose stack question is answered "slice 2".
struct StackOnWindow {
    QTemporaryDir dir;
    QString stack = dir.filePath(QStringLiteral("stack.tif"));
    test::ErrorCatcher errors;
    TForm1 form{&errors};
    StackOnWindow()
    {
        writeChannelStack(stack);
        StackChoice second;
        second.planes = StackChoice::Planes::Slice;
        second.slice = 2;
        errors.stackAnswer = second;
        form.show();
    }
};

// A drop asks once how to read its stacks; here the second slice, of two cells where the first has
// one. Re-analysis reads the same slice.
void DropTest::aStackIsReadAsAnswered()
{
    StackOnWindow w;
    QTemporaryDir &dir = w.dir;
    const QString &stack = w.stack;
    test::ErrorCatcher &errors = w.errors;
    TForm1 &form = w.form;
    auto *grid = control<ResultsGrid>(form, "StringGrid4");
    auto *label = control<QWidget>(form, "Label1");
    grid->setCurrentCell(5, 2);
    QVERIFY(test::dropFiles(form, label, {stack}));
    QCOMPARE(errors.messages, QStringList());
    QCOMPARE(errors.stackQuestions, QStringList({QStringLiteral("stack.tif: 2 channel(s), 2 slice(s), 1 frame(s)")}));
    QCOMPARE(cellText(grid, 2, 5), QStringLiteral("2.000"));
    control<QPushButton>(form, "Button1")->click();
    tess::test::finishCommands(form);
    QCOMPARE(cellText(grid, 2, 5), QStringLiteral("2.000"));
    QCOMPARE(errors.stackQuestions.size(), 1);

    // A picture of one slice in the same drop is read as it is.
    QVERIFY(test::dropFiles(form, label, {test::saveCells(dir, QStringLiteral("a.bmp"), 30, 20, 3), stack}));
    QCOMPARE(errors.messages, QStringList());
    QCOMPARE(cellText(grid, 2, 5), QStringLiteral("3.000"));
    QCOMPARE(cellText(grid, 2, 6), QStringLiteral("2.000"));

    // Cancelling the question cancels the drop.
    errors.stackAnswer.reset();
    grid->setCurrentCell(8, 2);
    QVERIFY(test::dropFiles(form, label, {stack}));
    QCOMPARE(errors.stackQuestions.size(), 3);
    QCOMPARE(cellText(grid, 2, 8), QString());
}

// The slice selector over the picture: another slice is analysed at once into the selected cell, the
// projection below slice 1; each value is re-analysed from the slice its record names; a picture of one
// slice hides the selector.
void DropTest::theSliceOnShowIsChosenOnThePicture()
{
    StackOnWindow w;
    QTemporaryDir &dir = w.dir;
    const QString &stack = w.stack;
    test::ErrorCatcher &errors = w.errors;
    TForm1 &form = w.form;
    auto *grid = control<ResultsGrid>(form, "StringGrid4");
    auto *label = control<QWidget>(form, "Label1");
    auto *selector = control<QWidget>(form, "SliceSelector");
    auto *slice = control<QSpinBox>(form, "SliceNumber");
    QVERIFY(!selector->isVisible());
    grid->setCurrentCell(0, 0);
    QVERIFY(test::dropFiles(form, label, {stack}));
    QCOMPARE(errors.messages, QStringList());
    QVERIFY(selector->isVisible());
    QCOMPARE(slice->value(), 2);
    QCOMPARE(slice->maximum(), 2);
    QVERIFY(!control<QSpinBox>(form, "FrameNumber")->isVisible());
    QCOMPARE(cellText(grid, 0, 0), QStringLiteral("2.000"));

    // Slice 1 over its own value; then slice 2 again into the next cell.
    slice->setValue(1);
    test::finishCommands(form);
    QCOMPARE(errors.messages, QStringList());
    QCOMPARE(cellText(grid, 0, 0), QStringLiteral("1.000"));
    QCOMPARE(form.Document.record({RedTable, 0, 0})->slice, QStringLiteral("1"));
    grid->setCurrentCell(1, 0);
    slice->setValue(2);
    test::finishCommands(form);
    QCOMPARE(cellText(grid, 0, 1), QStringLiteral("2.000"));
    // "max", below 1: the brightest sample of both slices holds both cells.
    grid->setCurrentCell(2, 0);
    slice->setValue(0);
    test::finishCommands(form);
    QCOMPARE(slice->text(), QStringLiteral("max"));
    QCOMPARE(cellText(grid, 0, 2), QStringLiteral("2.000"));
    QCOMPARE(form.Document.record({RedTable, 0, 2})->slice, QStringLiteral("max"));
    QVERIFY(form.cellProvenanceText(grid, 0, 0)
                .startsWith(QStringLiteral("stack.tif\nSlice 1, frame 1, channels 1,2,0 as red, green, blue\n")));
    QVERIFY(form.cellProvenanceText(grid, 0, 2).contains(QStringLiteral("\nMaximum-intensity projection, frame 1,")));
    QCOMPARE(errors.stackQuestions.size(), 1);

    // Re-analysis reads each value's own slice, whatever slice is on show.
    slice->setValue(2);
    test::finishCommands(form);
    const auto plant = [&](int row) {
        CellProvenance record = *form.Document.record({RedTable, 0, row});
        record.tableText = QStringLiteral("9.000");
        form.Document.writeAnalysisValue({RedTable, 0, row}, record.tableText, record);
    };
    for (int row : {0, 1, 2})
        plant(row);
    form.reanalyseAll();
    tess::test::finishCommands(form);
    QCOMPARE(errors.messages, QStringList());
    QCOMPARE(cellText(grid, 0, 0), QStringLiteral("1.000"));
    QCOMPARE(cellText(grid, 0, 1), QStringLiteral("2.000"));
    QCOMPARE(cellText(grid, 0, 2), QStringLiteral("2.000"));
    QCOMPARE(form.Document.record({RedTable, 0, 0})->slice, QStringLiteral("1"));

    // After a file that fails to load the stack stays on show, and its selector picks its slices.
    grid->setCurrentCell(3, 0);
    const QString raw = dir.filePath(QStringLiteral("x.raw"));
    QFile(raw).open(QIODevice::WriteOnly);
    QVERIFY(test::dropFiles(form, label, {raw}));
    QCOMPARE(errors.messages, QStringList({QStringLiteral("Unknown picture file extension (.raw)")}));
    errors.messages.clear();
    QVERIFY(selector->isVisible());
    slice->setValue(1);
    test::finishCommands(form);
    QCOMPARE(errors.messages, QStringList());
    QCOMPARE(cellText(grid, 0, 3), QStringLiteral("1.000"));
    QCOMPARE(QFileInfo(form.Document.record({RedTable, 0, 3})->filePath).fileName(), QStringLiteral("stack.tif"));

    // A picture of one slice hides the selector.
    grid->setCurrentCell(5, 0);
    QVERIFY(test::dropFiles(form, label, {test::saveCells(dir, QStringLiteral("a.bmp"), 30, 20, 3)}));
    QVERIFY(!selector->isVisible());
}

#include "DropTest.moc"
