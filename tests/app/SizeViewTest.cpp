// The size distribution view: its numbers against the batch command's, the suggested range taken with
// one click, the hint about clumps, sizes typed in pixels, and objects outside the range removed.
#include "AppTestSupport.h"

#include "app/ImageView.h"
#include "app/SizeDistributionView.h"

#include "analysis/MarkCell.h"
#include "analysis/RasterImages.h"
#include "analysis/SizeScale.h"

#include "cli/BatchCommand.h"

#include "results/CalibratedSizes.h"
#include "results/CellNumber.h"
#include "results/NumberText.h"
#include "support/SyntheticBiofilm.h"
#include "support/TestImages.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QtTest>

#include <sstream>

using namespace tess;
using tess::test::control;

// Checks the size distribution view by driving a real window with clicks and typed text and
// comparing what it shows with the JSON record of the batch command, run in the same process on
// the same picture. The picture is made once before the tests, and each test drops it on a window
// of its own, so no window state passes from one test to the next. After a click that starts a
// command the tests let the commands finish before they read sliders, labels or records. Expected
// numbers come mostly from the batch record rather than from constants, so the tests demand
// agreement between the two ways in, not particular counts.
class SizeViewTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void viewAndBatchCommandAgree();
    void typedSizesTakeTheBatchCommandsPositions();
    void objectsOutsideTheRangeAreDimmedAndCanBeRemoved();
    void cancelledSuggestionsMoveNothing();
    void typedPixelSizeCalibratesLikeTheBatchCommand();

private:
    // Owns the picture files; QTemporaryDir deletes them with the test object, so paths into it
    // are good only while that object lives.
    QTemporaryDir dir;
    // Path of the generated picture, set by initTestCase and only read afterwards.
    QString picture;
};

namespace {
// Runs the batch command in process and parses what it wrote to its output stream. A non-zero
// result ends the whole test program through qFatal, since no comparison would mean anything
// without the record. A key that the record lacks reads as 0 or an empty string, not as an error.
QJsonObject cliRecord(const QStringList &arguments)
{
    std::ostringstream out, err;
    if (cli::runCommandLine(QStringList{QStringLiteral("--json"), QStringLiteral("--provenance")} + arguments, out, err,
                            false) != 0)
        qFatal("the batch command failed: %s", err.str().c_str());
    return QJsonDocument::fromJson(QByteArray::fromStdString(out.str())).object();
}

QString text(const TForm1 &form, const char *label)
{
    return control<QLabel>(form, label)->text();
}
} // namespace

// QtTest calls this slot once before the test slots. The recipe is fixed, seed included, because
// later tests rely on the picture raising the clump warning and having an object above the
// suggested range.
void SizeViewTest::initTestCase()
{
    test::BiofilmRecipe recipe;
    recipe.width = recipe.height = 512;
    recipe.singles = 150;
    recipe.clumps = 15;
    recipe.seed = 9;
    picture = test::saveImage(dir, QStringLiteral("film.png"), test::toImage(test::makeBiofilm(recipe).rgb));
}

void SizeViewTest::viewAndBatchCommandAgree()
{
    test::ShownWindow w;
    w.drop({picture});
    QCOMPARE(w.errors.messages, QStringList());
    auto *button = control<QPushButton>(w.form, "SizeButton");
    button->click();
    QVERIFY(control<SizeDistributionView>(w.form, "SizeDistributionView")->isVisible());

    // The default range: the view counts as the batch command does, and the window warns of clumps.
    const QJsonObject plain = cliRecord({picture});
    // The lower bound is written out as 1 because no range has been set yet; the upper one comes
    // from the record.
    QCOMPARE(text(w.form, "SizeCounts"),
             QStringLiteral("Objects: %1 below, %2 inside, %3 above the range 1 to %4 pixels")
                 .arg(plain[QStringLiteral("objects_below")].toInt())
                 .arg(plain[QStringLiteral("cells")].toInt())
                 .arg(plain[QStringLiteral("objects_above")].toInt())
                 .arg(plain[QStringLiteral("max_cell_size")].toInt()));
    QVERIFY(button->text().startsWith(QStringLiteral("Clumps counted as cells: try ")));
    QVERIFY(control<QLabel>(w.form, "SizeWarning")
                ->text()
                .startsWith(QStringLiteral("Clumps are counted as single cells: the cell-size range 1 to ")));

    // One click takes the suggested range: the same numbers as --auto-range, and no warning.
    control<QPushButton>(w.form, "UseSuggestedRange")->click();
    tess::test::finishCommands(w.form);
    const QJsonObject suggested = cliRecord({QStringLiteral("--auto-range"), picture});
    // The sliders hold positions on the size scale, not pixels, so they are compared with the
    // record's positions; the sizes in pixels are checked through the SizeCounts text below.
    QCOMPARE(control<QSlider>(w.form, "TrackBar2")->value(), suggested[QStringLiteral("min_pos")].toInt());
    QCOMPARE(control<QSlider>(w.form, "TrackBar3")->value(), suggested[QStringLiteral("max_pos")].toInt());
    QCOMPARE(control<QLineEdit>(w.form, "Edit7")->text(), suggested[QStringLiteral("mean_text")].toString());
    QCOMPARE(control<QLineEdit>(w.form, "Edit8")->text(), suggested[QStringLiteral("effective_text")].toString());
    QCOMPARE(text(w.form, "SizeCounts"),
             QStringLiteral("Objects: %1 below, %2 inside, %3 above the range %4 to %5 pixels")
                 .arg(suggested[QStringLiteral("objects_below")].toInt())
                 .arg(suggested[QStringLiteral("cells")].toInt())
                 .arg(suggested[QStringLiteral("objects_above")].toInt())
                 .arg(suggested[QStringLiteral("min_cell_size")].toInt())
                 .arg(suggested[QStringLiteral("max_cell_size")].toInt()));
    QCOMPARE(button->text(), QStringLiteral("Sizes"));
    QVERIFY(w.form.clumpWarning().isEmpty());
    // The interval and the model as the batch command gives them: in the effective count's tooltip and
    // the view, rounded as the records' short form rounds them.
    const QString interval = intervalText(suggested[QStringLiteral("effective_low")].toDouble(),
                                          suggested[QStringLiteral("effective_high")].toDouble(), QLatin1Char('.'));
    QVERIFY2(control<QLineEdit>(w.form, "Edit8")->toolTip().contains(QStringLiteral("95 % interval: ") + interval),
             qPrintable(control<QLineEdit>(w.form, "Edit8")->toolTip()));
    QVERIFY(text(w.form, "SizeModel").contains(QStringLiteral("Effective cells, 95 % interval: ") + interval));
    // The view writes the mean in the default locale with one decimal, unlike the interval above,
    // which has a fixed point: 27.34 would be looked for as "27.3 pixels, 95 %", or with a comma
    // where the locale uses one.
    QVERIFY(text(w.form, "SizeModel")
                .contains(QLocale().toString(suggested[QStringLiteral("single_cell_mean")].toDouble(), 'f', 1) +
                          QStringLiteral(" pixels, 95 %")));

    // The suggested threshold, taken with one click, is the one --auto-threshold detects at.
    const QJsonObject automatic = cliRecord({QStringLiteral("--auto-threshold"), picture});
    control<QPushButton>(w.form, "UseSuggestedThreshold")->click();
    tess::test::finishCommands(w.form);
    QCOMPARE(control<QSlider>(w.form, "TrackBar1")->value(), automatic[QStringLiteral("threshold")].toInt());
    QCOMPARE(control<QLineEdit>(w.form, "Edit5")->text(),
             QString::number(automatic[QStringLiteral("detected")].toInt()));
    // Its record names the method as the batch command's does; moved by hand, the slider's is "given".
    const auto recordAtFirstCell = [&] { return w.form.Document.records().find({RedTable, 0, 0}); };
    QVERIFY(recordAtFirstCell());
    QCOMPARE(recordAtFirstCell()->thresholdSource, automatic[QStringLiteral("threshold_source")].toString());
    QCOMPARE(recordAtFirstCell()->threshold, automatic[QStringLiteral("threshold")].toInt());
    // One step away from the suggestion makes it a real move: a QSlider set to the value it
    // already has signals no change.
    control<QSlider>(w.form, "TrackBar1")->setValue(automatic[QStringLiteral("threshold")].toInt() + 1);
    control<QPushButton>(w.form, "Button1")->click();
    tess::test::finishCommands(w.form);
    QCOMPARE(recordAtFirstCell()->thresholdSource, QStringLiteral("given"));
}

void SizeViewTest::typedSizesTakeTheBatchCommandsPositions()
{
    test::ShownWindow w;
    w.drop({picture});
    auto *minSize = control<QLineEdit>(w.form, "MinSizeInPixels");
    auto *maxSize = control<QLineEdit>(w.form, "MaxSizeInPixels");
    auto *lower = control<QSlider>(w.form, "TrackBar2");
    auto *upper = control<QSlider>(w.form, "TrackBar3");
    // Setting the text alone does not submit it; the Return key does, as it would for a user.
    const auto type = [](QLineEdit *box, const QString &text) {
        box->setText(text);
        QTest::keyClick(box, Qt::Key_Return);
    };
    for (const int size : {4, 27, 997, 1000, 5000}) {
        const QString low = QString::number(size), high = QString::number(2 * size + 1);
        const QJsonObject r =
            cliRecord({QStringLiteral("--min-size"), low, QStringLiteral("--max-size"), high, picture});
        // The upper bound goes first because the sizes rise from round to round. After 27 to 55,
        // typing 997 as the lower bound would be refused against 55, whereas 1995 as the upper
        // bound is accepted above 27.
        type(maxSize, high);
        type(minSize, low);
        QCOMPARE(lower->value(), r[QStringLiteral("min_pos")].toInt());
        QCOMPARE(upper->value(), r[QStringLiteral("max_pos")].toInt());
    }
    QVERIFY(w.errors.messages.isEmpty());

    // Every text is read whole: refused with a message and nothing moved, or rounded and said so.
    type(minSize, QStringLiteral("10"));
    // The refusals below count on the range 10 to 100. Here the lower bound goes first, since 100
    // would be refused while the lower bound still stood near 5000.
    type(maxSize, QStringLiteral("100"));
    const struct {
        bool lowerBox;
        const char *text;
        const char *error; // empty: taken
        // %1 stands for the size the slider really took; rows that know their size have it
        // replaced by nothing.
        const char *note;
        // The exact size expected on the scale, or 0 where the row is refused or the size is read
        // from the slider.
        uint32_t size;
    } cases[] = {
        {true, "150.7",
         "The lower bound (151 pixels) must lie below the upper bound (100 pixels): no object could be "
         "counted between them.",
         "", 0},
        {true, "abc", "'abc' is not a size in pixels: type a whole number of pixels, such as 27.", "", 0},
        {true, "-5", "'-5' is no size: an object has 1 pixel or more.", "", 0},
        {false, "1e20", "'1e20' pixels are more than any picture holds (at most 4294967295).", "", 0},
        {false, "10",
         "The upper bound (10 pixels) must lie above the lower bound (10 pixels): no object could be "
         "counted between them.",
         "", 0},
        {true, "100",
         "The lower bound (100 pixels) must lie below the upper bound (100 pixels): no object could be "
         "counted between them.",
         "", 0},
        {true, "12.4", "", "'12.4' was rounded to 12 pixels.%1", 12},
        {false, "50.5", "", "'50.5' was rounded to 51 pixels.%1", 51},
        {false, "1e9", "", "The nearest size of the scale to 1000000000 pixels is %1.", 0},
    };
    // The rows share one window and their order matters: refused rows leave 10 to 100 in place for
    // the next, and only the last three move a bound. "150.7" is rounded to 151 before it is held
    // against 100, and a bound equal to the other one is refused too.
    for (const auto &c : cases) {
        w.errors.messages.clear();
        const int lowerBefore = lower->value(), upperBefore = upper->value();
        type(c.lowerBox ? minSize : maxSize, QString::fromLatin1(c.text));
        const auto *note =
            control<QLabel>(*control<SizeDistributionView>(w.form, "SizeDistributionView"), "SizeTypedNote");
        // An empty string starts with the terminating zero, so this is true just for the rows that
        // expect a refusal.
        if (*c.error) {
            QCOMPARE(w.errors.messages, QStringList(QString::fromLatin1(c.error)));
            QCOMPARE(lower->value(), lowerBefore);
            QCOMPARE(upper->value(), upperBefore);
            continue;
        }
        QVERIFY2(w.errors.messages.isEmpty(), c.text);
        QSlider *moved = c.lowerBox ? lower : upper;
        const uint32_t shown = sizeForPosition(moved->value());
        if (c.size)
            QCOMPARE(shown, c.size);
        // The rounded rows carry a %1 as well, so that arg() always finds a marker: with size 12
        // it becomes empty and the text ends at "12 pixels."
        QCOMPARE(note->text(), QString::fromLatin1(c.note).arg(c.size ? QString() : QString::number(shown)));
    }
}

// The selected cell holds another picture's value: the question comes before any slider moves.
void SizeViewTest::cancelledSuggestionsMoveNothing()
{
    const QString other = QDir(dir.path()).filePath(QStringLiteral("other.png"));
    // QFile::copy does not overwrite, so a copy left in place would make the next line fail.
    QFile::remove(other);
    QVERIFY(QFile::copy(picture, other));
    test::ShownWindow w;
    w.drop({other, picture});
    // The window's recount question gets this answer without a dialog.
    w.errors.recountAnswer = RecountChoice::Cancel;
    const auto sliders = [&] {
        return QList<int>{control<QSlider>(w.form, "TrackBar1")->value(),
                          control<QSlider>(w.form, "TrackBar2")->value(),
                          control<QSlider>(w.form, "TrackBar3")->value()};
    };
    const QList<int> before = sliders();
    const QString count = control<QLineEdit>(w.form, "Edit2")->text();
    for (const char *button : {"UseSuggestedRange", "UseSuggestedThreshold"}) {
        // A click on a disabled button does nothing, and the checks below would then pass without
        // the question ever having been put.
        QVERIFY(control<QPushButton>(w.form, button)->isEnabled());
        control<QPushButton>(w.form, button)->click();
        tess::test::finishCommands(w.form);
        QCOMPARE(sliders(), before);
        QCOMPARE(control<QLineEdit>(w.form, "Edit2")->text(), count);
    }
    // One question for each button: the first Cancel does not settle the second click.
    QCOMPARE(w.errors.recountQuestions.size(), 2);

    // The clump warning on the corner button shows whole, also after a click on an object.
    auto *button = control<QPushButton>(w.form, "SizeButton");
    QVERIFY(button->text().startsWith(QStringLiteral("Clumps counted as cells: try ")));
    QVERIFY(button->width() >= button->sizeHint().width());
    const LabelRaster &shown = w.form.labels().shown();
    // Takes the first labelled pixel, row by row; both loops stop once it is found.
    std::optional<QPoint> object;
    for (uint32_t r = 0; r < shown.height && !object; ++r)
        for (uint32_t c = 0; c < shown.width && !object; ++c)
            if (shown.at(r, c) != 0)
                object = QPoint(int(c), int(r));
    QVERIFY(object);
    // At the raster's own size, a point in the view has the same coordinates as the pixel in the
    // raster.
    control<ImageView>(w.form, "Image2")->resize(int(shown.width), int(shown.height));
    w.form.Image2MouseDown(*object, {});
    auto *note = control<QLabel>(w.form, "Image2Note");
    QVERIFY(note->isVisible());
    QVERIFY(!note->geometry().intersects(button->geometry()));
}

void SizeViewTest::objectsOutsideTheRangeAreDimmedAndCanBeRemoved()
{
    test::ShownWindow w;
    w.drop({picture});
    control<QPushButton>(w.form, "UseSuggestedRange")->click();
    tess::test::finishCommands(w.form);
    // An object above the range: background in the shown raster, drawn dimmed.
    const LabelRaster &kept = w.form.labels().kept();
    // Searches the kept raster, since it still has the labels of objects that the shown raster
    // blanks out for their size.
    std::optional<RasterPoint> at;
    uint32_t label = 0;
    for (uint32_t r = 0; r < kept.height && !at; ++r)
        for (uint32_t c = 0; c < kept.width && !at; ++c) {
            const uint32_t l = kept.at(r, c);
            // The upper bound itself is outside the range: with MaxCellSize 100, an object of 100
            // pixels is picked and one of 99 is not.
            if (l != 0 && w.form.state().labelSize(l) >= w.form.state().MaxCellSize) {
                at = RasterPoint{c, r};
                label = l;
            }
        }
    QVERIFY(at);
    const uint32_t size = w.form.state().labelSize(label);
    QCOMPARE(w.form.labels().shown().at(at->row, at->column), 0u);
    QCOMPARE(control<ImageView>(w.form, "Image2")->picture().pixel(int(at->column), int(at->row)), DimmedObject);
    // Read before the click, which lowers it at once, ahead of any recount.
    const double total = w.form.state().RedPixelTotal;

    // Shift+click takes it out of the count with its pixels; the recount shows the new total.
    control<ImageView>(w.form, "Image2")->resize(int(kept.width), int(kept.height));
    // The point is column then row, while at() takes row then column; swapping them would hit
    // another object or none.
    w.form.Image2MouseDown(QPoint(int(at->column), int(at->row)), Qt::ShiftModifier);
    QCOMPARE(w.form.state().RedPixelTotal, total - size);
    QCOMPARE(w.form.labels().shown().at(at->row, at->column), RemovedLabel);
    // The recount must not bring the object back: its pixel keeps RemovedLabel instead of
    // returning to the 0 it had while merely out of range.
    w.form.Image2DblClick();
    tess::test::finishCommands(w.form);
    // QString::number writes a double with six significant digits. That is enough here, as the
    // picture has 512 x 512 = 262144 pixels; a total of a million or more would turn into exponent
    // form.
    QCOMPARE(control<QLineEdit>(w.form, "Edit5")->text(), QString::number(total - size));
    QCOMPARE(w.form.labels().shown().at(at->row, at->column), RemovedLabel);
}

// A pixel size typed in the view calibrates the pictures analysed after it, as --pixel-size does in the
// batch: the record's pixel size, the areas beside the sizes in pixels and the density. A text that is
// no length is refused; an empty box gives the files their own calibration back.
void SizeViewTest::typedPixelSizeCalibratesLikeTheBatchCommand()
{
    test::ShownWindow w;
    w.drop({picture});
    control<QPushButton>(w.form, "SizeButton")->click();
    QVERIFY(text(w.form, "SizeCalibration").contains(QStringLiteral("not calibrated")));
    QVERIFY(!text(w.form, "SizeMean").contains(QStringLiteral("\u00b5m")));

    auto *box = control<QLineEdit>(w.form, "PixelSizeInMicrometres");
    const auto type = [&](const QString &typed) {
        box->setText(typed);
        QTest::keyClick(box, Qt::Key_Return);
    };
    // The decimal comma is accepted: this is read as 0.5.
    type(QStringLiteral("0,5"));
    QCOMPARE(w.errors.messages, QStringList());
    // The typed size reaches the record through a new count, so each change in this test is
    // followed by this click before the record is read.
    w.click("Button1");
    const CellProvenance *record = w.form.Document.record({RedTable, 0, 0});
    QVERIFY(record);
    QCOMPARE(record->pixelWidthUm, std::optional<double>(0.5));
    QCOMPARE(record->pixelHeightUm, std::optional<double>(0.5));
    QVERIFY(text(w.form, "SizeCalibration").contains(QStringLiteral("0.5 \u00b5m, from the pixel size typed")));
    // The record's numbers are the batch command's with --pixel-size; the view gives areas beside pixels.
    const QJsonObject cli = cliRecord({QStringLiteral("--pixel-size"), QStringLiteral("0.5um"), picture});
    QCOMPARE(record->meanCellSize, cli.value(QStringLiteral("mean_cell_size")).toDouble());
    // An area is the pixel count times width times height, 0.5 x 0.5 = 0.25: a mean of 40 pixels
    // gives 10 square micrometres.
    QCOMPARE(cli.value(QStringLiteral("mean_cell_size_um2")).toDouble(), record->meanCellSize * 0.25);
    for (const char *label : {"SizeMean", "SizeCounts", "SizeModel"})
        QVERIFY2(text(w.form, label).contains(QStringLiteral(" \u00b5m\u00b2)")), label);
    const CalibratedSizes sizes =
        calibratedSizes(record->meanCellSize, cellNumberIfAny(record->effectiveText, QLatin1Char('.')),
                        record->imageWidth, record->imageHeight, *record->pixelWidthUm, *record->pixelHeightUm);
    // The table's text has three decimals of the effective count.
    const double density = cli.value(QStringLiteral("density_per_mm2")).toDouble();
    // The tolerance is relative, one part in ten thousand: a density of 5000 may differ by less
    // than 0.5. The optional is tested first because it is read only if it holds a value.
    QVERIFY(sizes.densityPerMm2 && std::abs(*sizes.densityPerMm2 - density) < 1e-4 * density);

    QVERIFY(w.form.cellProvenanceText(w.grid("StringGrid4"), 0, 0)
                .contains(QStringLiteral("\nPixel 0.5 \u00b5m: mean cell ")));

    type(QStringLiteral("half a micron"));
    // The messages are not cleared in this test, so a count of 1 also shows that nothing before
    // this text was refused.
    QCOMPARE(w.errors.messages.size(), 1);
    QVERIFY(w.errors.messages.front().contains(QStringLiteral("'half a micron' is not a pixel size")));
    type(QStringLiteral("108 nm"));
    w.click("Button1");
    // The unit is converted, 108 nm to 0.108 micrometres. The record is fetched again rather than
    // read through the earlier pointer, as the picture has been counted anew.
    QCOMPARE(w.form.Document.record({RedTable, 0, 0})->pixelWidthUm, std::optional<double>(0.108));
    type(QString());
    w.click("Button1");
    QCOMPARE(w.form.Document.record({RedTable, 0, 0})->pixelWidthUm, std::nullopt);
    QVERIFY(text(w.form, "SizeCalibration").contains(QStringLiteral("not calibrated")));
}

// Supplies main() with a QApplication, which the widgets need. The moc output is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(SizeViewTest)
#include "SizeViewTest.moc"
