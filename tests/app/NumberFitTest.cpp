// A value never reads as a different number: cells too narrow for their text draw it smaller or
// visibly cut, the window starts wide enough for whole values where the screen has room, and the
// echo and statistics boxes show numbers from their first digit.
#include "AppTestSupport.h"

#include "app/CellTextDelegate.h"
#include "app/DesignFonts.h"
#include "app/GridCells.h"
#include "app/SplitterBar.h"
#include "app/WindowPlacement.h"

#include "app/ResultsGrid.h"
#include <QFontMetrics>
#include <QLineEdit>
#include <QSettings>
#include <QSlider>
#include <QtTest>

#include <algorithm>
#include <cmath>

using namespace tess;
using tess::test::control;

namespace {
// What a results grid's cell shows of its text.
CellTextFit shownInCell(ResultsGrid *grid, int column, int row)
{
    const auto *delegate = qobject_cast<CellTextDelegate *>(grid->itemDelegate());
    if (!delegate)
        qFatal("the grid has no CellTextDelegate");
    QStyleOptionViewItem option;
    option.initFrom(grid->viewport());
    option.font = grid->font();
    option.widget = grid;
    const QModelIndex index = grid->model()->index(row, column);
    option.rect = grid->visualRect(index);
    return delegate->shown(option, index);
}

bool hasNonzeroDigitIn(const QString &text)
{
    return std::any_of(text.begin(), text.end(),
                       [](QChar c) { return c >= QLatin1Char('1') && c <= QLatin1Char('9'); });
}

// A shown text that cannot be taken for another number: the whole text, or a cut that says so.
bool honest(const QString &text, const CellTextFit &fit)
{
    if (fit.whole)
        return fit.text == text;
    if (fit.text.count(QLatin1Char('#')) == fit.text.size())
        return true;
    const auto number = [](QString t) {
        return t.remove(QChar(0x2026)).replace(QLatin1Char(','), QLatin1Char('.')).toDouble();
    };
    const qsizetype cut = fit.text.indexOf(QChar(0x2026));
    const qsizetype e = fit.text.indexOf(QLatin1Char('E'));
    if (e > 0 && !text.contains(QLatin1Char('E'))) {
        // A small number in exponent form: its value, or that value's first digits and the ellipsis.
        const double value = number(text), shown = number(fit.text);
        if (cut < 0)
            return qFuzzyCompare(value, shown);
        const int keptDigits =
            int(std::count_if(fit.text.begin(), fit.text.begin() + cut, [](QChar c) { return c.isDigit(); }));
        const double unit = std::pow(10.0, fit.text.mid(e + 1).toInt() - keptDigits + 1);
        return std::abs(shown) <= std::abs(value) && std::abs(value) - std::abs(shown) < unit;
    }
    if (cut < 0)
        return false;
    // The kept digits begin the text and the exponent, if any, ends it; they do not read as zero
    // unless the number is zero.
    const QString exponent = fit.text.mid(cut + 1);
    const bool keepsADigit = std::any_of(fit.text.begin(), fit.text.begin() + cut,
                                         [](QChar c) { return c >= QLatin1Char('1') && c <= QLatin1Char('9'); });
    return text.startsWith(fit.text.left(cut)) && text.endsWith(exponent) &&
           (exponent.isEmpty() || exponent.startsWith(QLatin1Char('E'))) && (keepsADigit || number(text) == 0);
}
} // namespace

class NumberFitTest : public QObject {
    Q_OBJECT
private slots:
    void aTooWideTextIsShrunkCutOrHidden_data();
    void aTooWideTextIsShrunkCutOrHidden();
    void designSizeCellsNeverMisreadAValue();
    void theWindowStartsWideWhereThereIsRoomAndAsLeft();
    void echoBoxesShowTheFirstDigits();
};

void NumberFitTest::aTooWideTextIsShrunkCutOrHidden_data()
{
    // Rooms are given as the width of a text in the 10-pixel grid face, or in its smallest size.
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("roomOf");
    QTest::addColumn<bool>("smallest");
    QTest::addColumn<QString>("shown");
    QTest::newRow("fits") << "58.000"
                          << "58.000" << false << "58.000";
    QTest::newRow("shrunk") << "58.000"
                            << "58.000" << true << "58.000";
    QTest::newRow("fraction cut") << "58.000"
                                  << "58.0\u2026" << true << "58.0\u2026";
    QTest::newRow("all fraction cut") << "58.000"
                                      << "58\u2026" << true << "58\u2026";
    QTest::newRow("exponent kept") << "1.945E004"
                                   << "1.9\u2026E004" << true << "1.9\u2026E004";
    QTest::newRow("whole part too wide") << "1.945E004"
                                         << "###" << false << "###";
    QTest::newRow("integer too wide") << "19446"
                                      << "###" << false << "###";
    QTest::newRow("decimal comma") << "12,477"
                                   << "12\u2026" << true << "12\u2026";
    // A cut that would keep no significant digit would read as zero: the exponent form shows them.
    QTest::newRow("small number in exponent form") << "0.000012"
                                                   << "1.2E-5" << true << "1.2E-5";
    QTest::newRow("small number, fewer digits") << "-0.0001234"
                                                << "-1.2\u2026E-4" << true << "-1.2\u2026E-4";
    QTest::newRow("small number, comma") << "0,0075"
                                         << "7,5E-3" << true << "7,5E-3";
    QTest::newRow("zero is cut as before") << "0.000"
                                           << "0\u2026" << true << "0\u2026";
    QTest::newRow("a word") << "abcdefgh"
                            << "abcd\u2026" << true << "abc\u2026";
}

void NumberFitTest::aTooWideTextIsShrunkCutOrHidden()
{
    QFETCH(QString, text);
    QFETCH(QString, roomOf);
    QFETCH(bool, smallest);
    QFETCH(QString, shown);
    QFont font = gridFont();
    font.setPixelSize(10);
    QFont measure = font;
    if (smallest)
        measure.setPixelSize(MinimumCellTextPixels);
    const int room = QFontMetrics(measure).horizontalAdvance(roomOf);
    const CellTextFit fit = fitCellText(text, font, room);
    if (QTest::currentDataTag() == QByteArray("a word")) {
        // Qt's elision picks its own cut; it ends with the ellipsis and begins the text.
        QVERIFY(fit.text.endsWith(QChar(0x2026)));
        QVERIFY(text.startsWith(fit.text.chopped(1)));
        return;
    }
    QCOMPARE(fit.text, shown);
    QCOMPARE(fit.whole, fit.text == text);
    QVERIFY(QFontMetrics(fit.font).horizontalAdvance(fit.text) <= room || fit.text == QStringLiteral("###"));
    QVERIFY(QFontInfo(fit.font).pixelSize() >= MinimumCellTextPixels);
}

void NumberFitTest::designSizeCellsNeverMisreadAValue()
{
    // The values of a 4096 x 4096 picture and others, at the design's 19-pixel columns.
    test::ErrorCatcher errors;
    TForm1 form(&errors);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    const QStringList texts = {QStringLiteral("1.945E004"),  QStringLiteral("1.248E004"), QStringLiteral("9999.000"),
                               QStringLiteral("1234.000"),   QStringLiteral("58.000"),    QStringLiteral("0.750"),
                               QStringLiteral("-12.500"),    QStringLiteral("1E004"),     QStringLiteral("0.000012"),
                               QStringLiteral("-0.0001234"), QStringLiteral("0.000")};
    // The tables that take a text; the fraction grid draws its values with the same delegate.
    for (const char *name : {"StringGrid4", "StringGrid3", "StringGrid7"}) {
        auto *grid = control<ResultsGrid>(form, name);
        for (int row = 0; row < texts.size(); ++row) {
            test::typeIntoCell(grid, 0, row, texts[row]);
            const CellTextFit fit = shownInCell(grid, 0, row);
            QVERIFY2(honest(texts[row], fit),
                     qPrintable(QStringLiteral("%1 %2 shows %3").arg(QString::fromLatin1(name), texts[row], fit.text)));
        }
    }
    // Before, "1.945E004" showed as "1.94" in a 19-pixel column.
    QVERIFY(!shownInCell(control<ResultsGrid>(form, "StringGrid4"), 0, 0).text.startsWith(QStringLiteral("1.94")));
    // A narrow column draws its text within one pixel of its edges, so a count keeps its first digits
    // instead of showing "###" (58.000 as "58…"), and a fraction its significant ones (0.750).
    auto *red = control<ResultsGrid>(form, "StringGrid4");
    QCOMPARE(shownInCell(red, 0, 4).text, QStringLiteral("58\u2026"));
    QVERIFY(hasNonzeroDigitIn(shownInCell(red, 0, 5).text));
}

void NumberFitTest::theWindowStartsWideWhereThereIsRoomAndAsLeft()
{
    QTemporaryDir dir;
    QSettings settings(dir.filePath(QStringLiteral("placement.ini")), QSettings::IniFormat);
    test::ErrorCatcher errors;
    {
        // A large screen: the window opens wide, with whole values in the tables.
        TForm1 form(&errors);
        const WindowPlacement wide = startPlacement(form, QSize(2560, 1400), settings);
        QVERIFY(wide.size.width() > 1095);
        QCOMPARE(wide.size.height(), 916);
        applyPlacement(form, wide);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QCOMPARE(form.designBounds(control<QFrame>(form, "Panel1")).width(), 402);
        auto *red = control<ResultsGrid>(form, "StringGrid4");
        test::typeIntoCell(red, 6, 0, QStringLiteral("1.945E004"));
        test::typeIntoCell(red, 6, 1, QStringLiteral("9999.000"));
        QVERIFY(shownInCell(red, 6, 0).whole);
        QVERIFY(shownInCell(red, 6, 1).whole);
        auto *fraction = control<ResultsGrid>(form, "StringGrid1");
        test::typeIntoCell(fraction, 6, 0, QStringLiteral("0.123456789012345"));
        QVERIFY(fraction->visualRect(fraction->model()->index(0, 6)).right() <= fraction->viewport()->width());

        // A screen too narrow for whole values still gives the tables its width: a count shows its
        // whole-number digits, not "##".
        {
            TForm1 narrower(&errors);
            const WindowPlacement placement = startPlacement(narrower, QSize(1400, 1000), settings);
            QCOMPARE(placement.size, QSize(1400, 916));
            applyPlacement(narrower, placement);
            narrower.show();
            QVERIFY(QTest::qWaitForWindowExposed(&narrower));
            QCOMPARE(narrower.designBounds(control<QFrame>(narrower, "Panel1")).width(), 402);
            auto *grid = control<ResultsGrid>(narrower, "StringGrid4");
            test::typeIntoCell(grid, 0, 0, QStringLiteral("41.09523809"));
            QVERIFY(shownInCell(grid, 0, 0).text.startsWith(QStringLiteral("41")));
        }

        // A screen of the design size keeps the design's layout; a narrower one keeps the image side's
        // design width (402) beside the splitter (3), and the tables give way.
        const struct {
            QSize room;
            int resultsWidth;
        } smaller[] = {{QSize(1095, 916), 0}, {QSize(1095, 736), 0}, {QSize(1016, 736), 611}};
        for (const auto &c : smaller) {
            const WindowPlacement design = startPlacement(form, c.room, settings);
            QCOMPARE(design.size, QSize(1095, 916).boundedTo(c.room));
            QCOMPARE(design.resultsWidth, c.resultsWidth);
        }

        // The size and splitter the user leaves are the next run's.
        form.resize(1500, 900);
        form.setResultsWidth(1000);
        savePlacement(form, settings);
    }
    TForm1 next(&errors);
    const WindowPlacement again = startPlacement(next, QSize(2560, 1400), settings);
    QCOMPARE(again.size, QSize(1500, 900));
    QCOMPARE(again.resultsWidth, 1000);
    applyPlacement(next, again);
    QCOMPARE(next.resultsWidth(), 1000);
    // Left on a larger screen than this one, the window starts as new.
    QCOMPARE(startPlacement(next, QSize(1400, 800), settings).size, QSize(1400, 800));
}

void NumberFitTest::echoBoxesShowTheFirstDigits()
{
    test::ErrorCatcher errors;
    TForm1 form(&errors);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    auto *upper = control<QSlider>(form, "TrackBar3");
    upper->setMaximum(14000);
    upper->setValue(13862); // 1.001^13862 pixels: a seven-digit size in a box for four
    auto *echo = control<QLineEdit>(form, "Edit11");
    QCOMPARE(echo->text().size(), 7);
    QVERIFY(echo->fontMetrics().horizontalAdvance(echo->text()) > echo->width());
    QCOMPARE(echo->cursorPosition(), 0); // the box scrolls to its cursor: the first digit shows
}

QTEST_MAIN(NumberFitTest)
#include "NumberFitTest.moc"
