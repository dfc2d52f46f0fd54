#pragma once

#include "results/CellProvenance.h"
#include "results/OneSidedFractions.h"
#include "results/ResultsTables.h"

#include <QChar>
#include <QString>
#include <QStringList>

#include <variant>
#include <vector>

namespace tess {

// A cell of the "Analyses" sheet: empty, a number or a text.
using SheetValue = std::variant<std::monostate, double, QString>;

// A note the workbook attaches to a cell of a table's sheet, as a spreadsheet shows a comment.
struct CellNote {
    TableCell cell;
    QString text;
    bool operator==(const CellNote &) const = default;
};

// The workbook's fifth sheet: one row per record of a value in the tables, with the sheet and cell
// it belongs to and the record's fields as columns under analysesHeaders(), then one row per
// one-sided fraction with its cell, its value and the note that says which checked term was empty.
// The same notes go onto the fraction cells themselves.
struct AnalysesSheet {
    std::vector<std::vector<SheetValue>> rows;
    std::vector<CellNote> notes;
};

QStringList analysesHeaders();

// The rows for the records in store and the one-sided fractions, in the order of the sheets, columns
// and rows they belong to; whether a value was edited by hand is read from the tables as they are
// now. Number texts are read in the given decimal convention.
AnalysesSheet analysesSheet(const ProvenanceStore &store, const ResultsTables &tables, QChar decimalSeparator,
                            const OneSidedFractions &oneSided = OneSidedFractions());

// Where a value cell lands in the workbook, e.g. "Sheet1!C5" for column 2, row 3 of the red table.
QString workbookCellReference(const TableCell &cell);

} // namespace tess
