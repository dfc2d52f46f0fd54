// The results side of the window: the grids' clicks, the fraction formula and series list, the
// results refresh and the export.
#include "Unit1.h"

#include "ChartFigure.h"
#include "CommandQueue.h"
#include "ErrorBox.h"
#include "NoticeList.h"
#include "RadioGroup.h"
#include "ResultsExport.h"
#include "ResultsGrid.h"
#include "SubpopulationChart.h"

#include "analysis/Error.h"
#include "results/AnalysesSheet.h"

#include <QAbstractItemModel>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QToolTip>

#include <utility>

namespace tess {

void TForm1::connectResultsHandlers()
{
    // A grid's click is a selection of one of its cells with the pointer or the keys; clicking the
    // cell that is already current selects it again.
    const auto onClick = [this](ResultsGrid *grid, void (TForm1::*handler)()) {
        connect(grid, &QAbstractItemView::clicked, this,
                [this, handler] { runGuarded(dialogs(), [&] { (this->*handler)(); }); });
        connect(grid->selectionModel(), &QItemSelectionModel::currentChanged, this,
                [this, handler] { runGuarded(dialogs(), [&] { (this->*handler)(); }); });
    };
    onClick(StringGrid2, &TForm1::StringGrid2Click);
    onClick(StringGrid3, &TForm1::StringGrid3Click);
    onClick(StringGrid4, &TForm1::StringGrid4Click);
    onClick(StringGrid7, &TForm1::StringGrid7Click);
    // The chart shows the series of every refresh of the document, whatever change started it.
    connect(&Document, &ResultsDocument::refreshed, this,
            [this] { runGuarded(dialogs(), [&] { Chart1->showSeries(Document.series(), decimalSeparator()); }); });
    connect(&Document, &ResultsDocument::formulaChanged, this, &TForm1::showFormula);
    // A text that is not a number is told once, when a refresh first meets it; the refreshes after
    // it leave it out quietly.
    connect(&Document, &ResultsDocument::unreadableTextsMet, this, [this](const std::vector<UnreadableText> &texts) {
        dialogs().showNotice(QStringLiteral("Not a number:\n%1\n\n%2")
                                 .arg(shortList(unreadableTextLines(texts)), unreadableTextsConsequence()));
    });
    for (QCheckBox *box : {CheckBox2, CheckBox3, CheckBox4, CheckBox5, CheckBox6, CheckBox7})
        connect(box, &QCheckBox::toggled, this, guard(this, &TForm1::CheckBox2Click));
    // The series list: a change of a tick, a click on an item's text and moving through the list with
    // the keys are each a click on the list. One click raises several of these signals, so they
    // refresh once, from the event queue, after the click.
    const auto clickOnList = [this] {
        if (std::exchange(listClickPending, true))
            return;
        commands->post([this] { runListClick(); });
    };
    connect(CheckListBox1, &QListWidget::itemChanged, this, clickOnList);
    connect(CheckListBox1, &QListWidget::itemClicked, this, clickOnList);
    connect(CheckListBox1, &QListWidget::currentRowChanged, this, clickOnList);
    connect(Button2, &QPushButton::clicked, this, guard(this, &TForm1::Button2Click));
}

void TForm1::runListClick()
{
    listClickPending = false;
    runGuarded(dialogs(), [this] { CheckBox2Click(); });
}

void TForm1::StringGrid2Click()
{
    propagateHeaders();
}

void TForm1::propagateHeaders()
{
    Document.propagateHeaders();
}

void TForm1::StringGrid3Click()
{
    RadioGroup2->setItemIndex(1);
}

void TForm1::StringGrid4Click()
{
    RadioGroup2->setItemIndex(0);
}

void TForm1::StringGrid7Click()
{
    RadioGroup2->setItemIndex(2);
}

void TForm1::CheckBox2Click()
{
    FormulaChoice formula;
    formula.numerator = {CheckBox2->isChecked(), CheckBox4->isChecked(), CheckBox6->isChecked()};
    formula.denominator = {CheckBox3->isChecked(), CheckBox5->isChecked(), CheckBox7->isChecked()};
    for (int k = 0; k < ResultTableCount; ++k)
        formula.shown[size_t(k)] = CheckListBox1->item(k)->checkState() == Qt::Checked;
    Document.setFormula(formula);
}

void TForm1::showFormula()
{
    const FormulaChoice &formula = Document.formula();
    QCheckBox *const boxes[2][3] = {{CheckBox2, CheckBox4, CheckBox6}, {CheckBox3, CheckBox5, CheckBox7}};
    for (size_t i = 0; i < 3; ++i) {
        const QSignalBlocker numerator(boxes[0][i]), denominator(boxes[1][i]);
        boxes[0][i]->setChecked(formula.numerator[i]);
        boxes[1][i]->setChecked(formula.denominator[i]);
    }
    const QSignalBlocker list(CheckListBox1);
    for (int k = 0; k < ResultTableCount; ++k)
        CheckListBox1->item(k)->setCheckState(formula.shown[size_t(k)] ? Qt::Checked : Qt::Unchecked);
}

QString TForm1::exportResults()
{
    propagateHeaders();
    const ResultsTables &tables = Document.tables();
    const QString path = exportResultsToDocuments(
        tables, decimalSeparator(),
        analysesSheet(Document.records(), tables, decimalSeparator(), Document.oneSidedFractions()),
        Document.structureRows());
    Document.markExported();
    // The chart goes beside the workbook as a figure. The workbook is saved whatever becomes of it,
    // so a failure is told without undoing the export.
    try {
        saveChartFigure(*Chart1, figureBasePath(path));
    } catch (const Error &e) {
        dialogs().showError(e.message());
    }
    return path;
}

void TForm1::Button2Click()
{
    const QString path = exportResults();
    const QString shown = QDir::toNativeSeparators(path);
    Button2->setToolTip(QStringLiteral("Last export: %1").arg(shown));
    dialogs().openDocument(path, this, [this, path, shown](bool opened) {
        if (opened) {
            // Where the file is, without a box to dismiss.
            QToolTip::showText(Button2->mapToGlobal(QPoint(0, 0)), QStringLiteral("Saved to %1").arg(shown), Button2,
                               QRect(), 10000);
            return;
        }
        dialogs().showSavedFile(QStringLiteral("The results were saved to \"%1\", but no application could be "
                                               "started to open the workbook.")
                                    .arg(shown),
                                QFileInfo(path).absolutePath());
    });
}

} // namespace tess
