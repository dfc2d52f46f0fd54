// The results side of the window: typing into the tables, the fraction grid and the chart after a
// refresh, the header row, the channel chosen by a grid, and the export.
#include "AppTestSupport.h"

#include "app/GridCells.h"
#include "app/RadioGroup.h"
#include "app/ResultsExport.h"
#include "app/SubpopulationChart.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QLegend>
#include <QLegendMarker>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QValueAxis>
#include <QXYSeries>
#include <QtTest>

using namespace tess;
using tess::test::control;

namespace {

using Points = QList<QPointF>;

// The desktop locale for one test, restored afterwards.
struct DefaultLocale {
    explicit DefaultLocale(const QLocale &locale) { QLocale::setDefault(locale); }
    ~DefaultLocale() { QLocale::setDefault(QLocale::c()); }
};

struct Window {
    test::ErrorCatcher errors;
    TForm1 form;
    Window()
    {
        form.show();
        form.activateWindow();
        if (!QTest::qWaitForWindowActive(&form))
            qFatal("window not active");
    }
    QTableWidget *grid(const char *name) { return control<QTableWidget>(form, name); }
    QString text(const char *name, int column, int row) { return cellText(grid(name), column, row); }
    SubpopulationChart *chart() { return control<SubpopulationChart>(form, "Chart1"); }
    Points series(int index) { return chart()->series(index)->points(); }
    void click(const char *checkBox) { control<QCheckBox>(form, checkBox)->click(); }
    void tickSeries(int item, bool ticked)
    {
        control<QListWidget>(form, "CheckListBox1")->item(item)->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
        // The list's click refreshes from the event queue.
        QCoreApplication::processEvents();
    }
    QPoint cellCentre(QTableWidget *g, int column, int row)
    {
        return g->visualRect(g->model()->index(row, column)).center();
    }
    void clickCell(const char *name, int column, int row)
    {
        QTableWidget *g = grid(name);
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, cellCentre(g, column, row));
    }
    // Selects a cell with the pointer and types into it as the user does; Return ends the edit.
    void type(const char *name, int column, int row, const QString &text)
    {
        clickCell(name, column, row);
        for (const QChar ch : text)
            QTest::keyClicks(QApplication::focusWidget(), QString(ch));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        // The editor hands its text to the cell from the event loop.
        QCoreApplication::processEvents();
    }
};

} // namespace

class ResultsWindowTest : public QObject {
    Q_OBJECT
private slots:
    void refreshFillsTheFractionGridAndTheChart_data();
    void refreshFillsTheFractionGridAndTheChart();
    void onlyTheRedAndGreenTablesAndTheRedHeaderTakeTyping_data();
    void onlyTheRedAndGreenTablesAndTheRedHeaderTakeTyping();
    void theHeaderRowIsCopiedOnlyByAClick();
    void aChannelGridSelectsItsChannel_data();
    void aChannelGridSelectsItsChannel();
    void aTextThatIsNotANumberStopsTheRefreshOnce();
    void chartLegendAndZoom();
    void everyExportIsANewWorkbook();
    void exportErrorsNameThePath_data();
    void exportErrorsNameThePath();
    void cleanup();
};

void ResultsWindowTest::cleanup()
{
    setDocumentOpener({});
}

void ResultsWindowTest::refreshFillsTheFractionGridAndTheChart_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("red");
    QTest::addColumn<QString>("green");
    QTest::addColumn<QString>("fraction");
    QTest::newRow("decimal point") << QLocale::c() << "30.000" << "10.000" << "0.75";
    QTest::newRow("decimal comma") << QLocale(QLocale::German) << "30,000" << "10,000" << "0,75";
}

void ResultsWindowTest::refreshFillsTheFractionGridAndTheChart()
{
    QFETCH(QLocale, locale);
    QFETCH(QString, red);
    QFETCH(QString, green);
    QFETCH(QString, fraction);
    const DefaultLocale desktop(locale);
    Window w;
    w.type("StringGrid4", 2, 4, red);
    QCOMPARE(w.text("StringGrid4", 2, 4), red);
    setCellText(w.grid("StringGrid3"), 2, 4, green); // as an analysis writes it
    // Typing does not refresh.
    QVERIFY(w.text("StringGrid1", 2, 4).isEmpty());
    QVERIFY(w.series(0).isEmpty());

    w.click("CheckBox2"); // numerator red
    w.click("CheckBox3"); // denominator red
    std::vector<std::unique_ptr<QSignalSpy>> replaced, added;
    for (int i = 0; i < SubpopulationChart::SeriesCount; ++i) {
        replaced.push_back(std::make_unique<QSignalSpy>(w.chart()->series(i), &QXYSeries::pointsReplaced));
        added.push_back(std::make_unique<QSignalSpy>(w.chart()->series(i), &QXYSeries::pointAdded));
    }
    w.click("CheckBox5"); // denominator green: 30 / (30 + 10)
    QVERIFY(w.errors.messages.isEmpty());

    QCOMPARE(w.text("StringGrid1", 2, 4), fraction);
    QCOMPARE(w.series(0), Points({{3, 30}}));
    QCOMPARE(w.series(1), Points({{3, 10}}));
    QCOMPARE(w.series(2), Points());
    // The fraction series reads back the text just written.
    QCOMPARE(w.series(3), Points({{3, 0.75}}));
    QCOMPARE(w.series(4), Points({{3, 30}}));
    QCOMPARE(w.series(5), Points({{3, 10}}));
    QCOMPARE(w.series(7), Points({{3, 0.75}}));
    for (int i = 0; i < SubpopulationChart::SeriesCount; ++i) {
        QCOMPARE(replaced[size_t(i)]->count(), 1);
        QCOMPARE(added[size_t(i)]->count(), 0);
    }
    // The axes show every point.
    QVERIFY(w.chart()->axisX()->min() < 3 && w.chart()->axisX()->max() > 3);
    QVERIFY(w.chart()->axisY()->min() < 0.75 && w.chart()->axisY()->max() > 30);

    // Without a denominator the fraction text of the last run with one stays, and is still plotted.
    w.click("CheckBox3"); // 30 / 10
    w.click("CheckBox5");
    setCellText(w.grid("StringGrid4"), 2, 4, QStringLiteral("60"));
    w.click("CheckBox4");
    QCOMPARE(w.text("StringGrid1", 2, 4), QStringLiteral("3"));
    QCOMPARE(w.series(3), Points({{3, 3}}));
}

void ResultsWindowTest::onlyTheRedAndGreenTablesAndTheRedHeaderTakeTyping_data()
{
    QTest::addColumn<QString>("grid");
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("editable");
    QTest::newRow("red") << "StringGrid4" << 1 << true;
    QTest::newRow("green") << "StringGrid3" << 1 << true;
    QTest::newRow("red header") << "StringGrid2" << 0 << true;
    QTest::newRow("blue") << "StringGrid7" << 1 << false;
    QTest::newRow("fraction") << "StringGrid1" << 1 << false;
    QTest::newRow("green header") << "StringGrid5" << 0 << false;
    QTest::newRow("fraction header") << "StringGrid8" << 0 << false;
}

void ResultsWindowTest::onlyTheRedAndGreenTablesAndTheRedHeaderTakeTyping()
{
    QFETCH(QString, grid);
    QFETCH(int, row);
    QFETCH(bool, editable);
    Window w;
    const QByteArray name = grid.toLatin1();
    const QString before = w.text(name.constData(), 1, row);
    w.type(name.constData(), 1, row, QStringLiteral("42"));
    QCOMPARE(w.text(name.constData(), 1, row), editable ? QStringLiteral("42") : before);
}

void ResultsWindowTest::theHeaderRowIsCopiedOnlyByAClick()
{
    Window w;
    setCellText(w.grid("StringGrid3"), 2, 0, QStringLiteral("8"));
    w.click("CheckBox5");
    QCOMPARE(w.series(1), Points({{3, 8}}));

    w.type("StringGrid2", 2, 0, QStringLiteral("10"));
    for (const char *header : {"StringGrid5", "StringGrid6", "StringGrid8"})
        QCOMPARE(w.text(header, 2, 0), QStringLiteral("3"));

    // Selecting another cell ends the edit and copies the whole row, the change included.
    setCellText(w.grid("StringGrid2"), 6, 0, QString());
    w.clickCell("StringGrid2", 4, 0);
    for (const char *header : {"StringGrid5", "StringGrid6", "StringGrid8"})
        for (int c = 0; c < 7; ++c)
            QCOMPARE(w.text(header, c, 0), w.text("StringGrid2", c, 0));
    QCOMPARE(w.text("StringGrid8", 2, 0), QStringLiteral("10"));
    QVERIFY(w.text("StringGrid8", 6, 0).isEmpty());
    // The chart keeps the old X until the next refresh.
    QCOMPARE(w.series(1), Points({{3, 8}}));
    QCOMPARE(w.text("StringGrid3", 2, 0), QStringLiteral("8"));
    w.click("CheckBox5");
    QCOMPARE(w.series(1), Points({{10, 8}}));
}

void ResultsWindowTest::aChannelGridSelectsItsChannel_data()
{
    QTest::addColumn<QString>("grid");
    QTest::addColumn<int>("channel"); // -1: the fraction grid selects none
    QTest::newRow("red") << "StringGrid4" << 0;
    QTest::newRow("green") << "StringGrid3" << 1;
    QTest::newRow("blue, not editable") << "StringGrid7" << 2;
    QTest::newRow("fraction") << "StringGrid1" << -1;
}

void ResultsWindowTest::aChannelGridSelectsItsChannel()
{
    QFETCH(QString, grid);
    QFETCH(int, channel);
    Window w;
    const QByteArray name = grid.toLatin1();
    auto *radio = control<RadioGroup>(w.form, "RadioGroup2");
    const int other = channel == 1 ? 2 : 1;
    const int expected = channel < 0 ? other : channel;

    radio->setItemIndex(other);
    w.clickCell(name.constData(), 3, 5);
    QCOMPARE(radio->itemIndex(), expected);
    QCOMPARE(w.grid(name.constData())->currentRow(), 5);
    QCOMPARE(w.grid(name.constData())->currentColumn(), 3);

    // The cell that is already current, clicked again.
    radio->setItemIndex(other);
    w.clickCell(name.constData(), 3, 5);
    QCOMPARE(radio->itemIndex(), expected);

    // A selection by the keys.
    radio->setItemIndex(other);
    QTest::keyClick(w.grid(name.constData()), Qt::Key_Down);
    QCOMPARE(w.grid(name.constData())->currentRow(), 6);
    QCOMPARE(radio->itemIndex(), expected);
}

void ResultsWindowTest::aTextThatIsNotANumberStopsTheRefreshOnce()
{
    Window w;
    for (int c = 0; c < 2; ++c)
        for (int r = 0; r < 10; ++r) {
            setCellText(w.grid("StringGrid4"), c, r, QStringLiteral("1"));
            setCellText(w.grid("StringGrid3"), c, r, QStringLiteral("2"));
        }
    w.type("StringGrid4", 0, 5, QStringLiteral("abc"));

    // Neither the formula nor the chart reads the red table: no error.
    w.tickSeries(0, false);
    w.click("CheckBox5"); // denominator green, no numerator
    QVERIFY(w.errors.messages.isEmpty());
    QCOMPARE(w.text("StringGrid1", 0, 9), QStringLiteral("0"));
    QCOMPARE(w.text("StringGrid1", 1, 0), QStringLiteral("0"));

    w.click("CheckBox2"); // numerator red: the fraction of row 5 reads abc
    QCOMPARE(w.errors.messages, QStringList{QStringLiteral("'abc' is not a valid floating point value")});
    for (int r = 0; r < 5; ++r)
        QCOMPARE(w.text("StringGrid1", 0, r), QStringLiteral("0.5"));
    for (int r = 5; r < 10; ++r)
        QCOMPARE(w.text("StringGrid1", 0, r), QStringLiteral("0"));
    QCOMPARE(w.text("StringGrid1", 1, 0), QStringLiteral("0"));
    // The chart keeps what the run added before the error: rows 0 to 4 of column 0, no means.
    QCOMPARE(w.series(1), Points(5, QPointF(1, 2)));
    QCOMPARE(w.series(3), Points(5, QPointF(1, 0.5)));
    QVERIFY(w.series(0).isEmpty());
    QVERIFY(w.series(5).isEmpty());

    // Corrected, the next refresh rebuilds everything.
    w.type("StringGrid4", 0, 5, QStringLiteral("1"));
    w.tickSeries(0, true);
    QCOMPARE(w.errors.messages.size(), 1);
    QCOMPARE(w.text("StringGrid1", 1, 9), QStringLiteral("0.5"));
    QCOMPARE(w.series(0).size(), 20);
    QCOMPARE(w.series(4), Points({{1, 1}, {2, 1}}));
}

void ResultsWindowTest::chartLegendAndZoom()
{
    Window w;
    SubpopulationChart *chart = w.chart();
    QCOMPARE(chart->chart()->title(), QStringLiteral("Sub-populations of cells"));
    QStringList legend;
    for (QLegendMarker *marker : chart->chart()->legend()->markers())
        if (marker->isVisible())
            legend << marker->label();
    QCOMPARE(legend, QStringList({"Red", "Green", "Blue", "Fraction"}));
    QCOMPARE(control<QWidget>(w.form, "CheckListBox1")->parentWidget(), chart);
    QCOMPARE(control<QWidget>(w.form, "Label15")->parentWidget(), chart);

    for (int c = 0; c < 7; ++c)
        setCellText(w.grid("StringGrid4"), c, 0, QString::number(10 * (c + 1)));
    w.click("CheckBox2");
    const auto range = [&] {
        return QRectF(QPointF(chart->axisX()->min(), chart->axisY()->min()),
                      QPointF(chart->axisX()->max(), chart->axisY()->max()));
    };
    const QRectF whole = range();
    QVERIFY(whole.contains(QPointF(1, 10)) && whole.contains(QPointF(7, 70)));

    const QRectF plot = chart->chart()->plotArea();
    const auto dragZoom = [&] {
        QTest::mousePress(chart->viewport(), Qt::LeftButton, {}, plot.center().toPoint() - QPoint(40, 20));
        QTest::mouseMove(chart->viewport(), plot.center().toPoint() + QPoint(40, 20));
        QTest::mouseRelease(chart->viewport(), Qt::LeftButton, {}, plot.center().toPoint() + QPoint(40, 20));
        QVERIFY(range().width() < whole.width() / 2);
    };
    dragZoom();
    QTest::mouseClick(chart->viewport(), Qt::RightButton, {}, plot.center().toPoint());
    QCOMPARE(range(), whole);
    dragZoom();
    QTest::mouseDClick(chart->viewport(), Qt::LeftButton, {}, plot.center().toPoint());
    QCOMPARE(range(), whole);
}

void ResultsWindowTest::everyExportIsANewWorkbook()
{
    QTemporaryDir temp;
    const QByteArray previous = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(temp.path()));
    QStringList opened;
    setDocumentOpener([&](const QUrl &url) {
        opened << url.toLocalFile();
        return true;
    });
    {
        Window w;
        setCellText(w.grid("StringGrid4"), 0, 0, QStringLiteral("12.5"));
        auto *button = control<QPushButton>(w.form, "Button2");
        QCOMPARE(button->text(), QStringLiteral("> > > Export results to Excel > > >"));
        QTest::mouseClick(button, Qt::LeftButton);
        QTest::mouseClick(button, Qt::LeftButton);
        QVERIFY(w.errors.messages.isEmpty());
        QCOMPARE(w.text("StringGrid4", 0, 0), QStringLiteral("12.5"));
    }
    qputenv("TMPDIR", previous);
    QCOMPARE(opened.size(), 2);
    QVERIFY(opened[0] != opened[1]);
    for (const QString &path : opened) {
        const QFileInfo file(path);
        QCOMPARE(file.absolutePath(), QDir(temp.path()).absolutePath());
        QVERIFY(file.fileName().startsWith(QStringLiteral("Tessarine results ")));
        QCOMPARE(file.suffix(), QStringLiteral("xlsx"));
        QFile workbook(path);
        QVERIFY(workbook.open(QIODevice::ReadOnly));
        QCOMPARE(workbook.read(2), QByteArray("PK")); // a zip container, as .xlsx is
    }
}

void ResultsWindowTest::exportErrorsNameThePath_data()
{
    QTest::addColumn<bool>("folderExists");
    QTest::addColumn<bool>("opens");
    QTest::newRow("temporary folder not writable") << false << true;
    QTest::newRow("no application opens it") << true << false;
}

void ResultsWindowTest::exportErrorsNameThePath()
{
    QFETCH(bool, folderExists);
    QFETCH(bool, opens);
    QTemporaryDir temp;
    const QString folder = folderExists ? temp.path() : QDir(temp.path()).filePath(QStringLiteral("gone"));
    const QByteArray previous = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(folder));
    QStringList opened;
    setDocumentOpener([&](const QUrl &url) {
        opened << url.toLocalFile();
        return opens;
    });
    QStringList messages;
    {
        Window w;
        QTest::mouseClick(control<QPushButton>(w.form, "Button2"), Qt::LeftButton);
        messages = w.errors.messages;
    }
    qputenv("TMPDIR", previous);
    QCOMPARE(messages.size(), 1);
    const QString prefix = QDir::toNativeSeparators(QDir(folder).filePath(QStringLiteral("Tessarine results ")));
    if (!folderExists) {
        QVERIFY(opened.isEmpty());
        QVERIFY2(messages[0].startsWith(QStringLiteral("The results workbook \"") + prefix), qPrintable(messages[0]));
        QVERIFY2(messages[0].contains(QStringLiteral("could not be written")), qPrintable(messages[0]));
        return;
    }
    QCOMPARE(opened.size(), 1);
    QVERIFY(QFileInfo::exists(opened[0]));
    QCOMPARE(messages[0], QStringLiteral("No application could be started to open the results workbook. The results "
                                         "were written to \"%1\".")
                              .arg(QDir::toNativeSeparators(opened[0])));
}

QTEST_MAIN(ResultsWindowTest)
#include "ResultsWindowTest.moc"
