#pragma once

#include "Dialogs.h"

#include <QObject>
#include <QString>
#include <QStringList>

class QTableWidget;

namespace tess {

// Copy, paste and select all on a results grid, by the usual shortcuts and in a right-click menu.
// Copy puts the selected cells on the clipboard as tab-separated text, one line per row, as a
// spreadsheet does; paste fills the cells from such text starting at the current cell, as typing
// into them would, and only into a grid the user may type into.
class GridClipboard : public QObject {
    Q_OBJECT
public:
    GridClipboard(QTableWidget *grid, Dialogs &dialogs);

    void copy();
    void paste();
    void selectAll();

private:
    QTableWidget *grid;
    Dialogs &dialogs;
};

// The selected cells as tab-separated text (the current cell when nothing is selected), as
// toTabSeparated writes it.
QString selectedCellsText(const QTableWidget *grid);

// Fills the grid from tab-separated text (as fromTabSeparated reads it) from the current cell on and
// returns the values that lay beyond the grid's last row or column and were left out.
QStringList pasteCellsText(QTableWidget *grid, const QString &text);

// Whether the user may type into the grid, and so paste into it.
bool acceptsPaste(const QTableWidget *grid);

} // namespace tess
