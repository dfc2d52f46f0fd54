#pragma once

#include "results/StructureRows.h"

#include "structure/StructureParameters.h"

#include <QString>
#include <QWidget>

#include <vector>

class QChartView;
class QHBoxLayout;
class QLabel;
class QTableWidget;

namespace tess {

// One channel of a measured stack, as the view shows it.
struct StackChannelStructure {
    QString channel; // red, green or blue
    StructureParameters parameters;
};

// The window of the biofilm structure, beside the main window so that its design stays as it is:
// the structure table of the results (a row per stack and channel), and for the stack measured last
// each channel's thickness map and the detected area of each of its slices over the height.
class StructureView : public QWidget {
    Q_OBJECT
public:
    explicit StructureView(QWidget *parent = nullptr);

    // The table's rows, numbers written with the given decimal separator.
    void showRows(const StructureRows &rows, QChar decimalSeparator);
    // The maps and the layer areas of the stack at file.
    void showStack(const QString &file, const std::vector<StackChannelStructure> &channels);

    // Shows the view; the first time within the screen of window, at its lower right.
    void showBeside(const QWidget *window);

    QTableWidget *table() const { return rowsTable; }

private:
    bool placed = false;
    QTableWidget *rowsTable;
    QLabel *stackName;
    QHBoxLayout *maps;
    QChartView *layers;
};

} // namespace tess
