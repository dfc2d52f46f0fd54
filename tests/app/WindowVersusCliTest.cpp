// The window and the batch command share one engine: the same images give the same values in both.
#include "AppTestSupport.h"

#include "app/GridCells.h"

#include "results/AnalysesSheet.h"

#include "cli/BatchCommand.h"

#include "app/ResultsGrid.h"
#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QSlider>
#include <QtTest>

#include <sstream>

using namespace tess;
using tess::test::control;

class WindowVersusCliTest : public QObject {
    Q_OBJECT
private slots:
    void samplesGiveTheSameValues();
    void provenanceMatchesTheAnalysesRows();
};

namespace {
QStringList samplePaths()
{
    const QDir samples(QStringLiteral(TESSARINE_SAMPLES));
    QStringList paths;
    for (const QString &name : samples.entryList({QStringLiteral("*.png")}, QDir::Files, QDir::Name))
        paths << samples.filePath(name);
    return paths;
}

// A cell of the "Analyses" sheet as the JSON value the batch command gives for it.
QJsonValue asJson(const SheetValue &value)
{
    if (const double *number = std::get_if<double>(&value))
        return *number;
    if (const QString *text = std::get_if<QString>(&value))
        return *text;
    return QJsonValue::Null;
}
} // namespace

void WindowVersusCliTest::samplesGiveTheSameValues()
{
    const QDir samples(QStringLiteral(TESSARINE_SAMPLES));
    QStringList paths;
    for (const QString &name : samples.entryList({QStringLiteral("*.png")}, QDir::Files, QDir::Name))
        paths << samples.filePath(name);
    QVERIFY(paths.size() >= 2);

    std::ostringstream out, err;
    QCOMPARE(cli::runCommandLine(paths, out, err, false), 0);
    QStringList records = QString::fromStdString(out.str()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    const QStringList header = records.takeFirst().split(QLatin1Char(','));
    const int tableColumn = int(header.indexOf(QStringLiteral("table_text")));
    const int meanColumn = int(header.indexOf(QStringLiteral("mean_text")));
    const int effectiveColumn = int(header.indexOf(QStringLiteral("effective_text")));
    QVERIFY(tableColumn > 0 && meanColumn > 0 && effectiveColumn > 0);
    QCOMPARE(records.size(), paths.size());

    test::ErrorCatcher errors;
    TForm1 form(&errors);
    form.show();
    QVERIFY(test::dropFiles(form, &form, paths));
    QCOMPARE(errors.messages, QStringList());
    auto *red = control<ResultsGrid>(form, "StringGrid4");
    for (int k = 0; k < records.size(); ++k) {
        const QStringList fields = records[k].split(QLatin1Char(','));
        QCOMPARE(cellText(red, 0, k), fields[tableColumn]);
    }
    const QStringList last = records.last().split(QLatin1Char(','));
    QCOMPARE(control<QLineEdit>(form, "Edit7")->text(), last[meanColumn]);
    QCOMPARE(control<QLineEdit>(form, "Edit8")->text(), last[effectiveColumn]);
}

// With a threshold of 40 and the upper slider pulled back to 27 pixels, so that clumps lie above the
// range, the records of --provenance carry what the window's "Analyses" rows carry for the samples.
void WindowVersusCliTest::provenanceMatchesTheAnalysesRows()
{
    const QStringList paths = samplePaths();
    QVERIFY(paths.size() >= 2);
    std::ostringstream out, err;
    QCOMPARE(cli::runCommandLine(QStringList{QStringLiteral("--json"), QStringLiteral("--provenance"),
                                             QStringLiteral("--threshold"), QStringLiteral("40"),
                                             QStringLiteral("--max-pos"), QStringLiteral("3300")} +
                                     paths,
                                 out, err, false),
             0);
    const QStringList lines = QString::fromStdString(out.str()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), paths.size());

    test::ErrorCatcher errors;
    TForm1 form(&errors);
    form.show();
    control<QSlider>(form, "TrackBar1")->setValue(40);
    auto *upper = control<QSlider>(form, "TrackBar3");
    upper->setMaximum(3301);
    upper->setValue(3300);
    QVERIFY(test::dropFiles(form, &form, paths));
    QCOMPARE(errors.messages, QStringList());
    const AnalysesSheet sheet = analysesSheet(form.Document.records(), form.Document.tables(), QLatin1Char('.'));
    QCOMPARE(sheet.rows.size(), size_t(paths.size()));

    const QStringList headers = analysesHeaders();
    const struct {
        const char *header;
        const char *key;
    } pairs[] = {
        {"Path", "path"},
        {"Threshold", "threshold"},
        {"Passes", "passes"},
        {"Lower slider position", "min_pos"},
        {"Upper slider position", "max_pos"},
        {"Min cell size", "min_cell_size"},
        {"Max cell size", "max_cell_size"},
        {"Fixed mean cell size", "fixed_mean"},
        {"Detected pixels", "detected"},
        {"Labels", "label_count"},
        {"Accepted cells", "cells"},
        {"Mean cell size", "mean_cell_size"},
        {"Objects below range", "objects_below"},
        {"Objects above range", "objects_above"},
        {"Clump pixels", "clump_pixels"},
    };
    for (int k = 0; k < lines.size(); ++k) {
        const QJsonObject record = QJsonDocument::fromJson(lines[k].toUtf8()).object();
        const std::vector<SheetValue> &row = sheet.rows[size_t(k)];
        const auto cell = [&](const char *header) { return row.at(size_t(headers.indexOf(QLatin1String(header)))); };
        for (const auto &pair : pairs)
            QVERIFY2(asJson(cell(pair.header)) == record[QLatin1String(pair.key)],
                     qPrintable(QStringLiteral("%1: %2").arg(QLatin1String(pair.header), lines[k])));
        QCOMPARE(asJson(cell("Cell")).toString(), QStringLiteral("Sheet1!A%1").arg(k + 2));
        QCOMPARE(asJson(cell("File")).toString(), QFileInfo(record[QStringLiteral("file")].toString()).fileName());
        QCOMPARE(asJson(cell("Channel")).toString(), record[QStringLiteral("channel")].toString().toUpper());
        QCOMPARE(asJson(cell("Detection mode")).toString(), QStringLiteral("R-G,G-R > T"));
        QCOMPARE(record[QStringLiteral("mode")].toString(), QStringLiteral("diff"));
        QCOMPARE(asJson(cell("Value written")).toDouble(), record[QStringLiteral("table_text")].toString().toDouble());
        QCOMPARE(asJson(cell("Effective cells")).toDouble(),
                 record[QStringLiteral("effective_text")].toString().toDouble());
        QVERIFY(record[QStringLiteral("objects_above")].toInt() > 0);
    }
}

QTEST_MAIN(WindowVersusCliTest)
#include "WindowVersusCliTest.moc"
