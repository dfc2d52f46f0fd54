#pragma once

#include "Dialogs.h"

#include <QFont>
#include <QString>
#include <QStyledItemDelegate>

namespace tess {

// What a cell shows of its text in the room it has. A text that fits shows as it is; otherwise it is
// drawn a little smaller, down to a size that stays legible. A number that still does not fit loses
// digits only behind its decimal separator, where an ellipsis says that it is cut, and keeps its
// exponent ("58…" for 58.000, "1.9…E004" for 1.945E004); when not even its whole-number part fits
// it shows "###", as a spreadsheet does, so that no cell ever reads as a different number. Any
// other text is cut at its end with an ellipsis. A narrow cell whose text does not fit within the
// style's margins gets the room of a one-pixel margin before anything is cut.
struct CellTextFit {
    QString text;
    QFont font;
    bool whole = true;         // the cell shows its whole text
    bool narrowMargin = false; // drawn with one pixel beside it instead of the style's margin
};
CellTextFit fitCellText(const QString &text, const QFont &font, int room);

// The smallest pixel size a cell's text is shrunk to.
constexpr int MinimumCellTextPixels = 8;

// Draws each cell of an item view with fitCellText; the view's own drawing otherwise. An edit of a
// results grid that the document refuses (a header that is no number) is told by the dialogs, and the
// cell keeps its text.
class CellTextDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    CellTextDelegate(Dialogs &dialogs, QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;

    // What the cell at index shows, drawn at option's rectangle, for tests and screenshots.
    CellTextFit shown(const QStyleOptionViewItem &option, const QModelIndex &index) const;

private:
    Dialogs &dialogs;
};

} // namespace tess
