// A drop of z-stacks measured for their biofilm structure: the stack question's choice, the rows the
// window keeps (the same figures as the batch command's --structure), their undo step, and the
// structure window with the last stack's thickness maps and layer areas.
#include "AppTestSupport.h"

#include "app/DropChannels.h"
#include "app/StackQuestion.h"
#include "app/StructureView.h"

#include "cli/BatchCommand.h"
#include "support/PictureFiles.h"

#include <QChartView>
#include <QDialog>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineSeries>
#include <QProcess>
#include <QRadioButton>
#include <QSlider>
#include <QTableWidget>
#include <QTimer>
#include <QtTest>

#include <tiffio.h>

#include <sstream>

using namespace tess;
using tess::test::control;

class StructureWindowTest : public QObject {
    Q_OBJECT
private slots:
    void theStackQuestionOffersTheStructureOfAStackOfSlices();
    void theWindowMeasuresWhatTheBatchMeasures();
    void aStackWithoutItsZStepIsRefusedInTheWindowsWords();
};

namespace {

constexpr uint32_t Side = 32;

// Two channels of three slices: red two squares on the substratum with one above, green one square
// per slice, one above the other. ImageJ's pixel of 0.2 µm (resolution 5 per micron) and a spacing
// of 0.5 µm, the spacing left out when asked.
QString writeBiofilm(const QTemporaryDir &dir, const char *name, bool spacing = true)
{
    const auto page = [](const std::vector<std::pair<uint32_t, uint32_t>> &cells) {
        return test::cellsPage(Side, cells);
    };
    test::StackFile file;
    file.width = file.height = Side;
    file.pages = {page({{2, 2}, {20, 14}}), page({{10, 10}}), page({{20, 14}}),
                  page({{10, 10}}),         page({}),         page({{10, 10}})};
    file.description = std::string("ImageJ=1.54f\nimages=6\nchannels=2\nslices=3\nhyperstack=true\nunit=micron\n") +
                       (spacing ? "spacing=0.5\n" : "") + "min=0.0\nmax=4095.0\n";
    file.firstPageTags = [](tiff *t) {
        TIFFSetField(t, TIFFTAG_XRESOLUTION, 5.0f);
        TIFFSetField(t, TIFFTAG_YRESOLUTION, 5.0f);
        TIFFSetField(t, TIFFTAG_RESOLUTIONUNIT, uint16_t(RESUNIT_NONE));
    };
    const QString path = dir.filePath(QLatin1String(name));
    test::writeStack(path, file);
    return path;
}

StackChoice structureChoice()
{
    StackChoice choice;
    choice.structure = true;
    return choice;
}

// Answers the box open in the event loop by a click on the radio button of the given name; records
// whether it was there to see.
void answerStackQuestion(const char *radio, bool *shown)
{
    QTimer::singleShot(0, [radio, shown] {
        auto *box = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        QVERIFY(box);
        auto *button = box->findChild<QRadioButton *>(QLatin1String(radio));
        QVERIFY(button);
        *shown = button->isVisibleTo(box);
        if (*shown)
            button->setChecked(true);
        box->accept();
    });
}

} // namespace

void StructureWindowTest::theStackQuestionOffersTheStructureOfAStackOfSlices()
{
    QTemporaryDir dir;
    const QString stack = writeBiofilm(dir, "stack.tif");
    PictureFacts facts;
    facts.channels = 2;
    facts.slices = 3;
    bool shown = false;
    answerStackQuestion("structure", &shown);
    std::optional<StackChoice> choice = StackQuestion(nullptr, stack, facts);
    QVERIFY(shown);
    QVERIFY(choice && choice->structure);
    // A stack of channels alone has no slices to measure over.
    facts.slices = 1;
    answerStackQuestion("structure", &shown);
    choice = StackQuestion(nullptr, stack, facts);
    QVERIFY(!shown);
    QVERIFY(choice && !choice->structure);
}

void StructureWindowTest::theWindowMeasuresWhatTheBatchMeasures()
{
    QTemporaryDir dir;
    const QString stack = writeBiofilm(dir, "biofilm.tif");
    test::ShownWindow window;
    control<DropChannels>(window.form, "DropChannels")->setEveryTicked(true); // red and green
    control<QSlider>(window.form, "TrackBar1")->setValue(40);
    window.errors.stackAnswer = structureChoice();
    window.drop({stack});
    QCOMPARE(window.errors.messages, QStringList());
    QCOMPARE(window.errors.stackQuestions.size(), 1);

    std::ostringstream out, err;
    QCOMPARE(
        cli::runCommandLine({QStringLiteral("--structure"), QStringLiteral("--json"), QStringLiteral("--channel"),
                             QStringLiteral("red,green"), QStringLiteral("--threshold"), QStringLiteral("40"), stack},
                            out, err, false),
        0);
    const QStringList lines = QString::fromStdString(out.str()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    const StructureRows &rows = window.form.Document.structureRows();
    QCOMPARE(rows.size(), size_t(lines.size()));
    QCOMPARE(rows.size(), size_t(2));
    for (size_t k = 0; k < rows.size(); ++k) {
        const QJsonObject batch = QJsonDocument::fromJson(lines[qsizetype(k)].toUtf8()).object();
        const StructureRow &r = rows[k];
        const auto optional = [](const QJsonValue &v) {
            return v.isNull() ? std::nullopt : std::optional<double>(v.toDouble());
        };
        QCOMPARE(r.file, stack);
        QCOMPARE(r.channel, batch[QLatin1String("channel")].toString());
        QCOMPARE(double(r.slices), batch[QLatin1String("slices")].toDouble());
        QCOMPARE(r.zStepUm, batch[QLatin1String("z_step_um")].toDouble());
        QCOMPARE(r.biovolumeUm3, batch[QLatin1String("biovolume_um3")].toDouble());
        QCOMPARE(r.biomassUm3PerUm2, batch[QLatin1String("biomass_um3_per_um2")].toDouble());
        QCOMPARE(r.meanThicknessUm, batch[QLatin1String("mean_thickness_um")].toDouble());
        QCOMPARE(r.maxThicknessUm, batch[QLatin1String("max_thickness_um")].toDouble());
        QCOMPARE(r.roughness, optional(batch[QLatin1String("roughness")]));
        QCOMPARE(r.substratumCoverage, batch[QLatin1String("substratum_coverage")].toDouble());
        QCOMPARE(r.surfaceToBiovolumePerUm, optional(batch[QLatin1String("surface_to_biovolume_per_um")]));
        // And its record: how it was measured.
        QCOMPARE(r.mode, batch[QLatin1String("mode")].toString());
        QCOMPARE(r.threshold, batch[QLatin1String("threshold")].toInt());
        QCOMPARE(QString::number(r.frame), batch[QLatin1String("frame")].toVariant().toString());
        QCOMPARE(r.pixelWidthUm, batch[QLatin1String("pixel_width_um")].toDouble());
        QCOMPARE(r.pixelHeightUm, batch[QLatin1String("pixel_height_um")].toDouble());
        QCOMPARE(r.pixelSizeSource, batch[QLatin1String("pixel_size_source")].toString());
        QCOMPARE(r.zStepSource, batch[QLatin1String("z_step_source")].toString());
    }
    // The stack's figures, not an empty detection: 2 red squares of 25 pixels and 1 above them.
    QCOMPARE(rows[0].biovolumeUm3, 75 * 0.2 * 0.2 * 0.5);
    // No cell was counted and no table written.
    QCOMPARE(window.form.Document.records().records().size(), size_t(0));

    auto *view = control<StructureView>(window.form, "StructureView");
    QVERIFY(view->isVisible());
    QCOMPARE(view->table()->rowCount(), 2);
    QCOMPARE(view->table()->item(1, 1)->text(), QStringLiteral("green"));
    QCOMPARE(view->findChildren<QLabel *>(QStringLiteral("thicknessMap")).size(), 2);
    const QList<QAbstractSeries *> series = control<QChartView>(*view, "layerAreaChart")->chart()->series();
    QCOMPARE(series.size(), 2);
    QCOMPARE(static_cast<QLineSeries *>(series[0])->count(), 3);
    QCOMPARE(static_cast<QLineSeries *>(series[0])->at(0).y(), 50 * 0.2 * 0.2);

    // The export carries them in a sheet of their own, and keeps them for the close question.
    {
        test::TemporaryHome home;
        QVERIFY(window.form.Document.needsKeeping());
        const QString workbook = window.form.exportResults();
        QVERIFY(!window.form.Document.needsKeeping());
        QProcess python;
        python.start(QStringLiteral(TESSARINE_PYTHON),
                     {QStringLiteral("-c"),
                      QStringLiteral("import openpyxl, sys\n"
                                     "rows = list(openpyxl.load_workbook(sys.argv[1])['Structure'].values)\n"
                                     "print(len(rows), rows[2][1])\n"),
                      workbook});
        QVERIFY(python.waitForFinished(60000));
        QCOMPARE(QString::fromUtf8(python.readAllStandardOutput()).trimmed(), QStringLiteral("3 green"));
    }

    // The drop is one step; its undo takes the rows and the window's table with it.
    QCOMPARE(window.form.Document.history().text(window.form.Document.history().count() - 1),
             QStringLiteral("Drop of 1 file(s)"));
    window.form.Document.undo();
    QVERIFY(window.form.Document.structureRows().empty());
    QCOMPARE(view->table()->rowCount(), 0);
    window.form.Document.redo();
    QCOMPARE(view->table()->rowCount(), 2);
}

void StructureWindowTest::aStackWithoutItsZStepIsRefusedInTheWindowsWords()
{
    QTemporaryDir dir;
    const QString flat = writeBiofilm(dir, "flat.tif", false);
    const QString good = writeBiofilm(dir, "good.tif");
    test::ShownWindow window;
    window.errors.stackAnswer = structureChoice();
    window.drop({flat, good});
    QCOMPARE(window.errors.messages,
             QStringList(QStringLiteral("\"%1\" does not tell the distance between its slices, so its structure cannot "
                                        "be measured in micrometres. Save the stack with its voxel depth, or measure "
                                        "it with tessarine-cli --structure --z-step (as 0.5um).")
                             .arg(QDir::toNativeSeparators(flat))));
    // The stack after it is measured all the same.
    QCOMPARE(window.form.Document.structureRows().size(), size_t(1));
    QCOMPARE(window.form.Document.structureRows()[0].file, good);
}

QTEST_MAIN(StructureWindowTest)
#include "StructureWindowTest.moc"
