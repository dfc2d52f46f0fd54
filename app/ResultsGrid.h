#pragma once

#include "ResultsGridModel.h"

#include <QTableView>

namespace tess {

// A results grid (StringGrid1 to StringGrid8): a view of one table of the results document, with the
// current cell where the next analysis of its channel writes, addressed as the window's handlers
// address cells. A reset of the model (every cell changed, as by an open) keeps the current cell.
class ResultsGrid : public QTableView {
    Q_OBJECT
public:
    ResultsGrid(ResultsGridModel *model, QWidget *parent);

    ResultsGridModel *gridModel() const { return cells; }
    int rowCount() const { return cells->rowCount(); }
    int columnCount() const { return cells->columnCount(); }
    int currentRow() const { return currentIndex().row(); }
    int currentColumn() const { return currentIndex().column(); }
    void setCurrentCell(int row, int column);

private:
    ResultsGridModel *cells;
    int keptRow = -1, keptColumn = -1; // the current cell across a reset of the model
};

} // namespace tess
