#include "ResultsGrid.h"

namespace tess {

ResultsGrid::ResultsGrid(ResultsGridModel *model, QWidget *parent) : QTableView(parent), cells(model)
{
    model->setParent(this);
    setModel(model);
}

void ResultsGrid::setCurrentCell(int row, int column)
{
    setCurrentIndex(cells->index(row, column));
}

} // namespace tess
