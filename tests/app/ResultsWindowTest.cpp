// The results side of the window: typing into the tables, the fraction grid and the chart after a
// refresh, the header row, the channel chosen by a grid, and the export.
#include "AppTestSupport.h"

#include "app/GridCells.h"
#include "app/RadioGroup.h"
#include "app/ResultsExport.h"
#include "app/SubpopulationChart.h"

#include "app/ResultsGrid.h"
#include <QApplication>
#include <QCategoryAxis>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QLegend>
#include <QLegendMarker>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QXYSeries>
#include <QtTest>

using namespace tess;
using tess::test::control;
using tess::test::DefaultLocale;
using tess::test::TemporaryHome;

namespace {

using Points = QList<QPointF>;

struct Window : test::ShownWindow {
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
    QPoint cellCentre(ResultsGrid *g, int column, int row)
    {
        return g->visualRect(g->model()->index(row, column)).center();
    }
    void clickCell(const char *name, int column, int row)
    {
        ResultsGrid *g = grid(name);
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
    void theHeaderRowIsCopiedWhenAnEditIsCommitted_data();
    void theHeaderRowIsCopiedWhenAnEditIsCommitted();
    void aChannelGridSelectsItsChannel_data();
    void aChannelGridSelectsItsChannel();
    void aTextInACellLeavesOnlyItsColumnWithoutFigures();
    void chartLegendAndZoom();
    void everyExportIsANewWorkbook();
    void exportErrorsNameThePath_data();
    void exportErrorsNameThePath();
    void exportFolderThatCannotBeMade();
    void theSavedFileBoxOutlastsTheOpenersPatience();
};

void ResultsWindowTest::refreshFillsTheFractionGridAndTheChart_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("red");
    QTest::addColumn<QString>("green");
    QTest::addColumn<QString>("fraction");
    QTest::newRow("decimal point") << QLocale::c() << "30.000"
                                   << "10.000"
                                   << "0.75";
    QTest::newRow("decimal comma") << QLocale(QLocale::German) << "30,000"
                                   << "10,000"
                                   << "0,75";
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
    test::typeIntoCell(w.grid("StringGrid3"), 2, 4, green);
    // Typing refreshes the chart; without a formula no fraction is computed.
    QVERIFY(w.text("StringGrid1", 2, 4).isEmpty());
    QCOMPARE(w.series(0).size(), 1);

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
    // The axes show every point: counts on the left from 0, the fraction on the right from 0 to 1,
    // X labelled at the one header value, every label with the tables' decimal separator.
    SubpopulationChart *chart = w.chart();
    QVERIFY(chart->axisX()->min() < 3 && chart->axisX()->max() > 3);
    QCOMPARE(chart->axisX()->categoriesLabels(), QStringList({"3"}));
    QCOMPARE(chart->axisY()->titleText(), QStringLiteral("Effective cells"));
    QCOMPARE(chart->axisY()->categoriesLabels(), QStringList({"0", "10", "20", "30", "40"}));
    QCOMPARE(chart->axisY()->endValue(QStringLiteral("0")), 0.0);
    QCOMPARE(chart->axisY()->endValue(QStringLiteral("40")), 40.0);
    QCOMPARE(chart->axisFraction()->titleText(), QStringLiteral("Fraction"));
    QCOMPARE(chart->axisFraction()->endValue(chart->axisFraction()->categoriesLabels().first()), 0.0);
    QCOMPARE(chart->axisFraction()->endValue(chart->axisFraction()->categoriesLabels().last()), 1.0);
    // The axes reach a marker's 8 pixels beyond their first and last ticks, so that a marker at
    // exactly 0 or 1, or at the top count, shows whole.
    const QRectF plot = chart->chart()->plotArea();
    for (const auto &[value, series] : {std::pair{0.0, 3}, std::pair{1.0, 3}, std::pair{0.0, 0}, std::pair{40.0, 0}}) {
        const QPointF at = chart->chart()->mapToPosition(QPointF(3, value), chart->series(series));
        QVERIFY2(at.y() - plot.top() >= 7.5 && plot.bottom() - at.y() >= 7.5, qPrintable(QString::number(value)));
    }
    const QString zero = QLocale().toString(0.0, 'f', 1);
    const QString half = QLocale().toString(0.4, 'f', 1);
    QCOMPARE(chart->axisFraction()->categoriesLabels().at(0), zero);
    QCOMPARE(chart->axisFraction()->categoriesLabels().at(2), half);
    for (int i = 0; i < SubpopulationChart::SeriesCount; ++i) {
        const auto attached = chart->series(i)->attachedAxes();
        QCOMPARE(attached.size(), 2);
        QVERIFY(attached.contains(i % 4 == 3 ? chart->axisFraction() : chart->axisY()));
    }

    // A fraction that no longer follows from the tables is emptied, neither plotted nor kept.
    w.click("CheckBox3"); // 30 / 10
    QCOMPARE(w.text("StringGrid1", 2, 4), QStringLiteral("3"));
    w.click("CheckBox5"); // formula changed: no denominator left
    QCOMPARE(w.text("StringGrid1", 2, 4), QString());
    QCOMPARE(w.series(3), Points());
    QCOMPARE(w.series(7), Points());
    w.click("CheckBox3"); // red over red and green again: 0.75
    w.click("CheckBox5");
    QCOMPARE(w.text("StringGrid1", 2, 4), fraction);
    // Both denominator cells cleared.
    test::typeIntoCell(w.grid("StringGrid4"), 2, 4, QString());
    test::typeIntoCell(w.grid("StringGrid3"), 2, 4, QString());
    w.click("CheckBox4"); // any refresh
    QCOMPARE(w.text("StringGrid1", 2, 4), QString());
    QCOMPARE(w.series(3), Points());
    QVERIFY(w.errors.messages.isEmpty());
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

void ResultsWindowTest::theHeaderRowIsCopiedWhenAnEditIsCommitted_data()
{
    QTest::addColumn<int>("commit");
    QTest::newRow("Enter") << int(Qt::Key_Return);
    QTest::newRow("Tab") << int(Qt::Key_Tab);
    QTest::newRow("focus leaving") << 0;
}

void ResultsWindowTest::theHeaderRowIsCopiedWhenAnEditIsCommitted()
{
    QFETCH(int, commit);
    Window w;
    test::typeIntoCell(w.grid("StringGrid3"), 2, 0, QStringLiteral("8"));
    w.click("CheckBox5");
    QCOMPARE(w.series(1), Points({{3, 8}}));

    w.clickCell("StringGrid2", 2, 0);
    for (const QChar ch : QStringLiteral("10"))
        QTest::keyClicks(QApplication::focusWidget(), QString(ch));
    // While the edit is open the other grids keep the committed row.
    QCOMPARE(w.text("StringGrid8", 2, 0), QStringLiteral("3"));
    if (commit != 0)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(commit));
    else
        w.clickCell("StringGrid4", 0, 0);
    QCoreApplication::processEvents();
    QCOMPARE(w.text("StringGrid2", 2, 0), QStringLiteral("10"));
    for (const char *header : {"StringGrid5", "StringGrid6", "StringGrid8"})
        for (int c = 0; c < 7; ++c)
            QCOMPARE(w.text(header, c, 0), w.text("StringGrid2", c, 0));
    // The chart follows the committed header at once.
    QCOMPARE(w.series(1), Points({{10, 8}}));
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

void ResultsWindowTest::aTextInACellLeavesOnlyItsColumnWithoutFigures()
{
    Window w;
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 10; ++r) {
            test::typeIntoCell(w.grid("StringGrid4"), c, r, QStringLiteral("1"));
            test::typeIntoCell(w.grid("StringGrid3"), c, r, QStringLiteral("2"));
        }
    w.click("CheckBox2"); // Red / (Red + Green)
    w.click("CheckBox3");
    w.click("CheckBox5");
    QCOMPARE(w.text("StringGrid1", 0, 5), QStringLiteral("0.333333333333333"));

    // Typed over a value, the text stays, counts for nothing and is told once in a notice.
    w.type("StringGrid4", 0, 5, QStringLiteral("x"));
    QVERIFY(w.errors.messages.isEmpty());
    QCOMPARE(w.text("StringGrid4", 0, 5), QStringLiteral("x"));
    QCOMPARE(w.errors.notices.size(), 1);
    QVERIFY(w.errors.notices.first().contains(QStringLiteral("'x' in Red, column 1, row 6")));
    QCOMPARE(w.text("StringGrid1", 0, 5), QString());
    // The other rows and columns go on: a changed value is followed at once, a new one-sided row too.
    w.type("StringGrid3", 0, 1, QStringLiteral("3"));
    QCOMPARE(w.text("StringGrid1", 0, 1), QStringLiteral("0.25"));
    w.type("StringGrid3", 2, 20, QStringLiteral("4"));
    QCOMPARE(w.text("StringGrid1", 2, 20), QStringLiteral("0"));
    QCOMPARE(w.errors.notices.size(), 1);
    QVERIFY(w.errors.messages.isEmpty());
    // Column 1 of the red table has its nine numbers plotted and no mean; the later columns have both.
    QCOMPARE(w.series(0).size(), 29);
    QCOMPARE(w.series(4), Points({{2, 1}, {3, 1}}));
    QCOMPARE(w.series(5).size(), 3);
    QCOMPARE(w.series(7).size(), 3);

    // Corrected, the column has its figures again.
    w.type("StringGrid4", 0, 5, QStringLiteral("1"));
    QCOMPARE(w.series(4), Points({{1, 1}, {2, 1}, {3, 1}}));
    QCOMPARE(w.text("StringGrid1", 0, 5), QStringLiteral("0.333333333333333"));
    QCOMPARE(w.errors.notices.size(), 1);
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
        test::typeIntoCell(w.grid("StringGrid4"), c, 0, QString::number(10 * (c + 1)));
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
    TemporaryHome home;
    Window w;
    test::typeIntoCell(w.grid("StringGrid4"), 0, 0, QStringLiteral("12.5"));
    // The header grids other than the red one take no text of their own.
    test::typeIntoCell(w.grid("StringGrid6"), 3, 0, QStringLiteral("stale"));
    auto *button = control<QPushButton>(w.form, "Button2");
    QCOMPARE(button->text(), QStringLiteral("> > > Export results to Excel > > >"));
    QTest::mouseClick(button, Qt::LeftButton);
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(w.text("StringGrid4", 0, 0), QStringLiteral("12.5"));
    QCOMPARE(w.text("StringGrid6", 3, 0), QStringLiteral("4"));
    // Each workbook has the chart beside it as a figure, under the same name.
    QCOMPARE(QDir(home.exports()).entryList(QDir::Files).size(), 6);
    const QFileInfoList files = QDir(home.exports()).entryInfoList({QStringLiteral("*.xlsx")}, QDir::Files, QDir::Name);
    QCOMPARE(files.size(), 2);
    for (const QFileInfo &file : files) {
        QVERIFY(file.fileName().startsWith(QStringLiteral("Tessarine results ")));
        QCOMPARE(file.suffix(), QStringLiteral("xlsx"));
        QFile workbook(file.filePath());
        QVERIFY(workbook.open(QIODevice::ReadOnly));
        QCOMPARE(workbook.read(2), QByteArray("PK")); // a zip container, as .xlsx is
        const QString base = file.dir().filePath(file.completeBaseName());
        QVERIFY(!QImage(base + QStringLiteral(".png")).isNull());
        QVERIFY(QFileInfo(base + QStringLiteral(".svg")).size() > 0);
    }
    // The last saved path stays at hand on the button; an opener that worked leaves no box.
    QVERIFY(files[0].fileName() != files[1].fileName());
    QVERIFY(button->toolTip().startsWith(QStringLiteral("Last export: ") + QDir::toNativeSeparators(home.exports())));
    QTest::qWait(50);
    QCOMPARE(w.errors.notices, QStringList());
    QCOMPARE(w.errors.messages, QStringList());
}

void ResultsWindowTest::exportErrorsNameThePath_data()
{
    QTest::addColumn<QString>("opener");
    QTest::newRow("opener reports failure") << "false";
    QTest::newRow("opener missing") << "/nonexistent/opener";
}

void ResultsWindowTest::exportErrorsNameThePath()
{
    QFETCH(QString, opener);
    TemporaryHome home;
    Window w;
    w.errors.opener = opener;
    QTest::mouseClick(control<QPushButton>(w.form, "Button2"), Qt::LeftButton);
    QTRY_COMPARE(w.errors.notices.size(), 1);
    // The workbook, and the figure beside it.
    QCOMPARE(QDir(home.exports()).entryList(QDir::Files).size(), 3);
    const QFileInfoList files = QDir(home.exports()).entryInfoList({QStringLiteral("*.xlsx")}, QDir::Files);
    QCOMPARE(files.size(), 1);
    QCOMPARE(w.errors.notices[0], QStringLiteral("The results were saved to \"%1\", but no application could be "
                                                 "started to open the workbook.")
                                      .arg(QDir::toNativeSeparators(files[0].filePath())));
    QCOMPARE(w.errors.messages, QStringList());
}

void ResultsWindowTest::exportFolderThatCannotBeMade()
{
    TemporaryHome home;
    QFile blocker(QDir(home.path()).filePath(QStringLiteral("Documents")));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    Window w;
    QTest::mouseClick(control<QPushButton>(w.form, "Button2"), Qt::LeftButton);
    QCOMPARE(w.errors.messages,
             QStringList({QStringLiteral("The folder \"%1\" for the results workbook could not be made.")
                              .arg(QDir::toNativeSeparators(home.exports()))}));
}

void ResultsWindowTest::theSavedFileBoxOutlastsTheOpenersPatience()
{
    // An opener that fails at once brings the box that names the saved file; the user leaves it open
    // for longer than the opener is waited for, then answers. The window lives on and can export again.
    TemporaryHome home;
    Window w;
    w.errors.opener = QStringLiteral("false");
    w.errors.whileOpen = [] {
        QEventLoop open;
        QTimer::singleShot(9000, &open, &QEventLoop::quit);
        open.exec();
    };
    auto *button = control<QPushButton>(w.form, "Button2");
    QTest::mouseClick(button, Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(w.errors.notices.size(), 1, 15000);
    QTest::qWait(100);
    w.errors.whileOpen = nullptr;
    QTest::mouseClick(button, Qt::LeftButton);
    QTRY_COMPARE(w.errors.notices.size(), 2);
    QCOMPARE(QDir(home.exports()).entryInfoList({QStringLiteral("*.xlsx")}, QDir::Files).size(), 2);
}

QTEST_MAIN(ResultsWindowTest)
#include "ResultsWindowTest.moc"
