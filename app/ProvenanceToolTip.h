#pragma once

#include <QObject>

#include <functional>

class QTableView;

namespace tess {

// Shows a text for the cell under the resting pointer of a grid as its tooltip. Cells for which
// textFor gives nothing are left to the grid's own tooltip handling.
class ProvenanceToolTip : public QObject {
    Q_OBJECT
public:
    using TextFor = std::function<QString(const QTableView *grid, int column, int row)>;
    ProvenanceToolTip(QTableView *grid, TextFor textFor);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QTableView *grid;
    QWidget *viewport;
    TextFor textFor;
};

} // namespace tess
