// The size distribution view: its numbers against the batch command's, the suggested range taken with
// one click, the hint about clumps, sizes typed in pixels, and objects outside the range removed.
#include "AppTestSupport.h"

#include "app/ImageView.h"
#include "app/SizeDistributionView.h"

#include "analysis/MarkCell.h"
#include "analysis/RasterImages.h"
#include "analysis/SizeScale.h"

#include "cli/BatchCommand.h"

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

class SizeViewTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void viewAndBatchCommandAgree();
    void typedSizesTakeTheBatchCommandsPositions();
    void objectsOutsideTheRangeAreDimmedAndCanBeRemoved();

private:
    QTemporaryDir dir;
    QString picture;
};

namespace {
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
    QVERIFY(w.form.SizeView->isVisible());

    // The default range: the view counts as the batch command does, and the window warns of clumps.
    const QJsonObject plain = cliRecord({picture});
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
    const QJsonObject suggested = cliRecord({QStringLiteral("--auto-range"), picture});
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

    // The suggested threshold, taken with one click, is the one --auto-threshold detects at.
    const QJsonObject automatic = cliRecord({QStringLiteral("--auto-threshold"), picture});
    control<QPushButton>(w.form, "UseSuggestedThreshold")->click();
    QCOMPARE(control<QSlider>(w.form, "TrackBar1")->value(), automatic[QStringLiteral("threshold")].toInt());
    QCOMPARE(control<QLineEdit>(w.form, "Edit5")->text(),
             QString::number(automatic[QStringLiteral("detected")].toInt()));
}

void SizeViewTest::typedSizesTakeTheBatchCommandsPositions()
{
    test::ShownWindow w;
    w.drop({picture});
    auto *minSize = control<QLineEdit>(w.form, "MinSizeInPixels");
    auto *maxSize = control<QLineEdit>(w.form, "MaxSizeInPixels");
    for (const int size : {4, 27, 997, 1000, 5000}) {
        const QString typed = QString::number(size);
        const QJsonObject r =
            cliRecord({QStringLiteral("--min-size"), typed, QStringLiteral("--max-size"), typed, picture});
        minSize->setText(typed);
        QTest::keyClick(minSize, Qt::Key_Return);
        maxSize->setText(typed);
        QTest::keyClick(maxSize, Qt::Key_Return);
        QCOMPARE(control<QSlider>(w.form, "TrackBar2")->value(), r[QStringLiteral("min_pos")].toInt());
        QCOMPARE(control<QSlider>(w.form, "TrackBar3")->value(), r[QStringLiteral("max_pos")].toInt());
    }
}

void SizeViewTest::objectsOutsideTheRangeAreDimmedAndCanBeRemoved()
{
    test::ShownWindow w;
    w.drop({picture});
    control<QPushButton>(w.form, "UseSuggestedRange")->click();
    // An object above the range: background in the shown raster, drawn dimmed.
    const LabelRaster &kept = w.form.Labels.kept();
    std::optional<RasterPoint> at;
    uint32_t label = 0;
    for (uint32_t r = 0; r < kept.height && !at; ++r)
        for (uint32_t c = 0; c < kept.width && !at; ++c) {
            const uint32_t l = kept.at(r, c);
            if (l != 0 && w.form.State.labelSize(l) >= w.form.State.MaxCellSize) {
                at = RasterPoint{c, r};
                label = l;
            }
        }
    QVERIFY(at);
    const uint32_t size = w.form.State.labelSize(label);
    QCOMPARE(w.form.Labels.shown().at(at->row, at->column), 0u);
    QCOMPARE(w.form.Image2->picture().pixel(int(at->column), int(at->row)), DimmedObject);
    const double total = w.form.State.RedPixelTotal;

    // Shift+click takes it out of the count with its pixels; the recount shows the new total.
    w.form.Image2->resize(int(kept.width), int(kept.height));
    w.form.Image2MouseDown(QPoint(int(at->column), int(at->row)), Qt::ShiftModifier);
    QCOMPARE(w.form.State.RedPixelTotal, total - size);
    QCOMPARE(w.form.Labels.shown().at(at->row, at->column), RemovedLabel);
    w.form.Image2DblClick();
    QCOMPARE(control<QLineEdit>(w.form, "Edit5")->text(), QString::number(total - size));
    QCOMPARE(w.form.Labels.shown().at(at->row, at->column), RemovedLabel);
}

QTEST_MAIN(SizeViewTest)
#include "SizeViewTest.moc"
