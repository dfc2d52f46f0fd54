// The window and the batch command share one engine: the same images give the same values in both.
#include "AppTestSupport.h"

#include "app/GridCells.h"

#include "cli/BatchCommand.h"

#include <QDir>
#include <QLineEdit>
#include <QTableWidget>
#include <QtTest>

#include <sstream>

using namespace tess;
using tess::test::control;

class WindowVersusCliTest : public QObject {
    Q_OBJECT
private slots:
    void samplesGiveTheSameValues();
};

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
    TForm1 form;
    form.show();
    QVERIFY(test::dropFiles(form, &form, paths));
    QCOMPARE(errors.messages, QStringList());
    auto *red = control<QTableWidget>(form, "StringGrid4");
    for (int k = 0; k < records.size(); ++k) {
        const QStringList fields = records[k].split(QLatin1Char(','));
        QCOMPARE(cellText(red, 0, k), fields[tableColumn]);
    }
    const QStringList last = records.last().split(QLatin1Char(','));
    QCOMPARE(control<QLineEdit>(form, "Edit7")->text(), last[meanColumn]);
    QCOMPARE(control<QLineEdit>(form, "Edit8")->text(), last[effectiveColumn]);
}

QTEST_MAIN(WindowVersusCliTest)
#include "WindowVersusCliTest.moc"
