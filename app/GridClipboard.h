#pragma once

#include "Dialogs.h"

#include <QObject>
#include <QString>
#include <QStringList>

namespace tess {

class ResultsGrid;

// Copy, paste, clear and select all on a results grid, by the usual shortcuts and in a right-click
// menu. Copy puts the selected cells on the clipboard as tab-separated text, one line per row, as a
// spreadsheet does; paste fills the cells from such text starting at the current cell, and clear
// (Delete, Backspace) empties the selected cells, each as one step of the results document, and only
// in a grid the user may type into.
class GridClipboard : public QObject {
    Q_OBJECT
public:
    GridClipboard(ResultsGrid *grid, Dialogs &dialogs);

    void copy();
    void paste();
    void clear();
    void selectAll();

private:
    ResultsGrid *grid;
    Dialogs &dialogs;
};

// The selected cells as tab-separated text (the current cell when nothing is selected), as
// toTabSeparated writes it.
QString selectedCellsText(const ResultsGrid *grid);

// Fills the grid from tab-separated text (as fromTabSeparated reads it) from the current cell on and
// returns the values that lay beyond the grid's last row or column and were left out.
QStringList pasteCellsText(ResultsGrid *grid, const QString &text);

// Empties the selected cells (the current cell when nothing is selected).
void clearSelectedCells(ResultsGrid *grid);

// Whether the user may type into the grid, and so paste into it and clear it.
bool acceptsPaste(const ResultsGrid *grid);

} // namespace tess
