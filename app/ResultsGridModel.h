#pragma once

#include "results/ResultsDocument.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QPointer>

namespace tess {

// One table of the results document as a grid shows it: a value table (7 x 100) or a header row
// (7 x 1). The texts stay in the document; an edit committed in the grid is a typed edit of the
// document. An edit the document refuses (a header that is no number) leaves the cell's text; the
// grid's delegate tells why. A change of every cell (open, recovery) is one reset of the model.
// A one-sided fraction has a look of its own.
class ResultsGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static inline const QColor OneSidedBackground = QColor(0xFF, 0xD8, 0x80);
    // The ground of a value that a re-analysis left as it was (its record says why).
    static inline const QColor NotReanalysedBackground = QColor(0xE8, 0xC8, 0xF0);

    ResultsGridModel(ResultsDocument &document, ResultTable table, bool header, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    // A typed edit; false when the document refuses it.
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    // The same edit, throwing tess::Error with the reason the document refuses it.
    void type(const QModelIndex &index, const QString &text);
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    ResultTable table() const { return shownTable; }
    bool isHeader() const { return header; }
    // Whether the user may type, paste and clear here.
    bool takesTyping() const { return acceptsTyping(shownTable, header); }
    // The document, or none while the window is being destroyed.
    ResultsDocument *document() const { return doc.data(); }
    DocumentCell cell(int column, int row) const { return {shownTable, column, row, header}; }

private:
    QPointer<ResultsDocument> doc;
    ResultTable shownTable;
    bool header;
};

} // namespace tess
