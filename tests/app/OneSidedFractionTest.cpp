// A fraction computed with a checked term empty keeps its value but is marked: its own look in the
// fraction grid, a tooltip that names the empty term, a hollow point in the chart and a note in the
// exported workbook.
#include "AppTestSupport.h"

#include "app/GridCells.h"
#include "app/ResultsExport.h"
#include "app/SubpopulationChart.h"

#include "results/OneSidedFractions.h"

#include <QApplication>
#include <QCheckBox>
#include <QHelpEvent>
#include <QProcess>
#include <QPushButton>
#include <QToolTip>
#include <QXYSeries>
#include <QtTest>

using namespace tess;
using tess::test::control;

namespace {

struct Window : test::ShownWindow {
    SubpopulationChart *chart() { return control<SubpopulationChart>(form, "Chart1"); }
    QPoint centre(ResultsGrid *g, int column, int row)
    {
        return g->visualRect(g->model()->index(row, column)).center();
    }
    // Selects a cell with the pointer and types into it; Return ends the edit.
    void type(const char *name, int column, int row, const QString &text)
    {
        ResultsGrid *g = grid(name);
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, centre(g, column, row));
        QTest::keyClicks(QApplication::focusWidget(), text);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCoreApplication::processEvents();
    }
    // Rests the pointer on a cell: the tooltip the grid shows for it.
    QString hover(const char *name, int column, int row)
    {
        QToolTip::hideText();
        if (!QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 2000))
            return QStringLiteral("(the last tip stayed)");
        ResultsGrid *g = grid(name);
        const QPoint at = centre(g, column, row);
        QHelpEvent help(QEvent::ToolTip, at, g->viewport()->mapToGlobal(at));
        QApplication::sendEvent(g->viewport(), &help);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    }
    // The colour the grid paints near the top left corner of a cell, clear of its text.
    QColor groundOf(const char *name, int column, int row)
    {
        ResultsGrid *g = grid(name);
        const QRect cell = g->visualRect(g->model()->index(row, column));
        return g->viewport()->grab().toImage().pixelColor(cell.topLeft() + QPoint(2, 1));
    }
    // The fill the chart gives each fraction point, in the series' order: its own colour where one is set.
    QList<QColor> fractionFills()
    {
        QXYSeries *series = chart()->series(FractionTable);
        QList<QColor> fills;
        for (int i = 0; i < series->count(); ++i)
            fills << series->pointConfiguration(i)
                         .value(QXYSeries::PointConfiguration::Color, series->color())
                         .value<QColor>();
        return fills;
    }
};

} // namespace

class OneSidedFractionTest : public QObject {
    Q_OBJECT
private slots:
    void aOneSidedFractionIsMarkedWhereverItShows();
};

// Green / (Red + Green) in row 2 (clear of the selected cell): column 0 has green 4 and no red (the
// fraction reads 1, one-sided), column 1 has red 30 and green 90 (0.75, both sides).
void OneSidedFractionTest::aOneSidedFractionIsMarkedWhereverItShows()
{
    test::TemporaryHome home;
    Window w;
    w.type("StringGrid3", 0, 2, QStringLiteral("4"));
    w.type("StringGrid4", 1, 2, QStringLiteral("30"));
    w.type("StringGrid3", 1, 2, QStringLiteral("90"));
    for (const char *box : {"CheckBox4", "CheckBox3", "CheckBox5"})
        control<QCheckBox>(w.form, box)->click();
    QCOMPARE(w.errors.messages, QStringList());
    QCOMPARE(cellText(w.grid("StringGrid1"), 0, 2), QStringLiteral("1"));
    QCOMPARE(cellText(w.grid("StringGrid1"), 1, 2), QStringLiteral("0.75"));

    // The table: an amber ground for the one-sided cell only, and a tooltip that names the empty term.
    QCOMPARE(w.groundOf("StringGrid1", 0, 2), ResultsGridModel::OneSidedBackground);
    const QColor plain = w.groundOf("StringGrid1", 1, 2);
    QVERIFY(plain != ResultsGridModel::OneSidedBackground);
    const QString note =
        QStringLiteral("One-sided: Red is checked in the formula but its cell is empty, so it counted as 0.");
    QCOMPARE(w.hover("StringGrid1", 0, 2), QStringLiteral("1\n") + note);
    QCOMPARE(w.hover("StringGrid1", 1, 2), QStringLiteral("0.75"));

    // The chart: the one-sided diamond is hollow (no fill inside its outline), the other filled gray.
    const QColor gray(0x80, 0x80, 0x80), hollow(Qt::transparent);
    QCOMPARE(w.chart()->series(FractionTable)->points(), QList<QPointF>({{1, 1}, {2, 0.75}}));
    QCOMPARE(w.fractionFills(), QList<QColor>({hollow, gray}));

    // Typing the missing red makes the fraction two-sided: the marks go at once.
    w.type("StringGrid4", 0, 2, QStringLiteral("4"));
    QCOMPARE(cellText(w.grid("StringGrid1"), 0, 2), QStringLiteral("0.5"));
    QCOMPARE(w.groundOf("StringGrid1", 0, 2), plain);
    QCOMPARE(w.fractionFills(), QList<QColor>({gray, gray}));
    w.form.Document.undo();
    QCOMPARE(w.groundOf("StringGrid1", 0, 2), ResultsGridModel::OneSidedBackground);

    // The workbook: a comment on the cell of Sheet4 and the note in the "Analyses" sheet.
    QTest::mouseClick(control<QPushButton>(w.form, "Button2"), Qt::LeftButton);
    QCOMPARE(w.errors.messages, QStringList());
    const QFileInfoList files = QDir(home.exports()).entryInfoList({QStringLiteral("*.xlsx")}, QDir::Files);
    QCOMPARE(files.size(), 1);
    QProcess python;
    python.setProcessChannelMode(QProcess::MergedChannels);
    python.start(QStringLiteral(TESSARINE_PYTHON),
                 {QStringLiteral("-c"),
                  QStringLiteral("import openpyxl, sys\n"
                                 "book = openpyxl.load_workbook(sys.argv[1])\n"
                                 "print(book['Sheet4']['A4'].comment.text)\n"
                                 "print(book['Sheet4']['B4'].comment)\n"
                                 "rows = list(book['Analyses'].iter_rows(values_only=True))\n"
                                 "note = rows[0].index('Note')\n"
                                 "for row in rows[1:]:\n"
                                 "    print(row[:2], row[note])\n"),
                  files[0].filePath()});
    QVERIFY(python.waitForFinished(60000));
    QCOMPARE(QString::fromUtf8(python.readAll()).trimmed().split(QLatin1Char('\n')),
             QStringList({note, QStringLiteral("None"), QStringLiteral("('Sheet4!A4', 1) ") + note}));
}

QTEST_MAIN(OneSidedFractionTest)
#include "OneSidedFractionTest.moc"
