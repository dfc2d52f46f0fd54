#pragma once

#include <QObject>
#include <QString>

class QTableView;

namespace tess {

// The tooltip of a grid cell: its whole text, which a narrow column shows only in part.
QString cellToolTip(const QTableView *grid, int column, int row);

// How a results grid and its header grid read. Cell texts are clipped at the cell's edge, never
// elided, so their leading characters show; hovering a cell shows cellToolTip. The seven columns
// keep the design's 19 pixels at the grid's design width and share any width the grid has beyond
// it, so that wider panels show whole texts; the header grid takes the same column widths, so its
// cells stay over their columns.
class GridLook : public QObject {
    Q_OBJECT
public:
    GridLook(QTableView *values, QTableView *header, int designWidth);

    static constexpr int DesignColumnWidth = 19;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void shareColumns();

    QTableView *values;
    QTableView *header;
    int designWidth;
};

} // namespace tess
