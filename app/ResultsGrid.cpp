#include "ResultsGrid.h"

#include <QSignalBlocker>

namespace tess {

ResultsGrid::ResultsGrid(ResultsGridModel *model, QWidget *parent) : QTableView(parent), cells(model)
{
    model->setParent(this);
    setModel(model);
    connect(model, &QAbstractItemModel::modelAboutToBeReset, this, [this] {
        keptRow = currentRow();
        keptColumn = currentColumn();
    });
    // The cell is put back quietly: it did not move, and moving to a cell is a click of its own.
    connect(model, &QAbstractItemModel::modelReset, this, [this] {
        if (keptRow < 0 || keptColumn < 0)
            return;
        const QSignalBlocker quiet(selectionModel());
        selectionModel()->setCurrentIndex(cells->index(keptRow, keptColumn), QItemSelectionModel::NoUpdate);
    });
}

void ResultsGrid::setCurrentCell(int row, int column)
{
    setCurrentIndex(cells->index(row, column));
}

} // namespace tess
