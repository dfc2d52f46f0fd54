#include "ResultsGridModel.h"

#include "analysis/Error.h"

#include <QFont>

namespace tess {

ResultsGridModel::ResultsGridModel(ResultsDocument &document, ResultTable table, bool headerRow, QObject *parent)
    : QAbstractTableModel(parent), doc(&document), shownTable(table), header(headerRow)
{
    connect(&document, &ResultsDocument::tablesAboutToBeReset, this, &ResultsGridModel::beginResetModel);
    connect(&document, &ResultsDocument::tablesReset, this, &ResultsGridModel::endResetModel);
    connect(&document, &ResultsDocument::cellsChanged, this,
            [this](ResultTable t, bool h, int c0, int r0, int c1, int r1) {
                if (t == shownTable && h == this->header)
                    emit dataChanged(index(r0, c0), index(r1, c1),
                                     {Qt::DisplayRole, Qt::EditRole, Qt::BackgroundRole, Qt::FontRole});
            });
}

int ResultsGridModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : header ? 1 : ResultRowCount;
}

int ResultsGridModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ResultColumnCount;
}

QVariant ResultsGridModel::data(const QModelIndex &index, int role) const
{
    if (!doc || !index.isValid())
        return {};
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return doc->text(cell(index.column(), index.row()));
    // A fraction computed with a checked term empty reads on an amber ground, in italics; a value that
    // a re-analysis left as it was, among re-analysed ones, on a lilac ground, in italics.
    const bool oneSided =
        shownTable == FractionTable && !header && doc->oneSidedFractions().isOneSided(index.column(), index.row());
    bool leftOver = false;
    if (!header && shownTable != FractionTable) {
        const DocumentCell shown = cell(index.column(), index.row());
        const CellProvenance *record = doc->record(shown.valueCell());
        leftOver = record && record->fileCheck != FileCheck::Unchecked && !editedByHand(record, doc->text(shown));
    }
    if (!oneSided && !leftOver)
        return {};
    if (role == Qt::BackgroundRole)
        return oneSided ? OneSidedBackground : NotReanalysedBackground;
    if (role == Qt::FontRole) {
        QFont italic;
        italic.setItalic(true);
        return italic;
    }
    return {};
}

bool ResultsGridModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!doc || !index.isValid() || role != Qt::EditRole)
        return false;
    try {
        type(index, value.toString());
    } catch (const Error &) {
        return false;
    }
    return true;
}

void ResultsGridModel::type(const QModelIndex &index, const QString &text)
{
    if (doc && index.isValid())
        doc->typeText(cell(index.column(), index.row()), text);
}

Qt::ItemFlags ResultsGridModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    const Qt::ItemFlags shown = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    return takesTyping() ? shown | Qt::ItemIsEditable : shown;
}

} // namespace tess
