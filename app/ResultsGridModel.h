#pragma once

#include "Dialogs.h"

#include "results/ResultsDocument.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QPointer>

namespace tess {

// One table of the results document as a grid shows it: a value table (7 x 100) or a header row
// (7 x 1). The texts stay in the document; an edit committed in the grid is a typed edit of the
// document, and an edit the document refuses (a header that is no number) is reported in the error
// box while the cell keeps its text. A one-sided fraction has a look of its own.
class ResultsGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static inline const QColor OneSidedBackground = QColor(0xFF, 0xD8, 0x80);
    // The ground of a value that a re-analysis left as it was (its record says why).
    static inline const QColor NotReanalysedBackground = QColor(0xE8, 0xC8, 0xF0);

    // Errors of an edit (a header that is not a number) are shown by dialogs.
    ResultsGridModel(ResultsDocument &document, Dialogs &dialogs, ResultTable table, bool header,
                     QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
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
    Dialogs &dialogs;
    ResultTable shownTable;
    bool header;
};

} // namespace tess
