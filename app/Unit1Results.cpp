// The results side of the window: the grids' clicks, the fraction formula and series list, the
// results refresh and the export.
#include "Unit1.h"

#include "CommandQueue.h"
#include "ErrorBox.h"
#include "RadioGroup.h"
#include "ResultsExport.h"
#include "ResultsView.h"
#include "SubpopulationChart.h"

#include "results/AnalysesSheet.h"

#include <QAbstractItemModel>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QToolTip>

#include <utility>

namespace tess {

namespace {
ResultsGrids resultsGrids(const TForm1 &form)
{
    ResultsGrids grids;
    grids.values = {form.StringGrid4, form.StringGrid3, form.StringGrid7, form.StringGrid1};
    grids.headers = {form.StringGrid2, form.StringGrid5, form.StringGrid6, form.StringGrid8};
    return grids;
}
} // namespace

void TForm1::connectResultsHandlers()
{
    // A grid's click is a selection of one of its cells with the pointer or the keys; clicking the
    // cell that is already current selects it again.
    const auto onClick = [this](QTableWidget *grid, void (TForm1::*handler)()) {
        connect(grid, &QTableWidget::cellClicked, this, guard(this, handler));
        connect(grid, &QTableWidget::currentCellChanged, this, guard(this, handler));
    };
    onClick(StringGrid2, &TForm1::StringGrid2Click);
    onClick(StringGrid3, &TForm1::StringGrid3Click);
    onClick(StringGrid4, &TForm1::StringGrid4Click);
    onClick(StringGrid7, &TForm1::StringGrid7Click);
    // A header edit committed by Enter, Tab or the focus leaving reaches the other header grids at
    // once, so that the chart and the export never see the previous headers there.
    connect(StringGrid2->model(), &QAbstractItemModel::dataChanged, this,
            guard(this, &TForm1::propagateHeaders));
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
    propagateHeaderGrids(resultsGrids(*this));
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
    RefreshResults();
}

void TForm1::RefreshResults()
{
    RefreshSettings settings;
    settings.numerator = {CheckBox2->isChecked(), CheckBox4->isChecked(), CheckBox6->isChecked()};
    settings.denominator = {CheckBox3->isChecked(), CheckBox5->isChecked(), CheckBox7->isChecked()};
    for (int k = 0; k < ResultTableCount; ++k)
        settings.shown[size_t(k)] = CheckListBox1->item(k)->checkState() == Qt::Checked;
    settings.decimalSeparator = decimalSeparator();
    refreshResultsView(resultsGrids(*this), settings, *Chart1);
}

QString TForm1::exportResults()
{
    propagateHeaders();
    const ResultsTables tables = readResultsTables(resultsGrids(*this));
    const QString path =
        exportResultsToDocuments(tables, decimalSeparator(), analysesSheet(Provenance.store(), tables, decimalSeparator()));
    ExportedTables = tables;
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
