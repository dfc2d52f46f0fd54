#pragma once

#include "results/CellProvenance.h"
#include "results/ResultsTables.h"

#include <QChar>
#include <QString>
#include <QStringList>

#include <variant>
#include <vector>

namespace tess {

// A cell of the "Analyses" sheet: empty, a number or a text.
using SheetValue = std::variant<std::monostate, double, QString>;

// The workbook's fifth sheet: one row per record of a value in the tables, with the sheet and cell
// it belongs to and the record's fields as columns under analysesHeaders().
struct AnalysesSheet {
    std::vector<std::vector<SheetValue>> rows;
};

QStringList analysesHeaders();

// The rows for the records in store, in the order of the sheets, columns and rows they belong to;
// whether a value was edited by hand is read from the tables as they are now. Number texts are
// read in the given decimal convention.
AnalysesSheet analysesSheet(const ProvenanceStore &store, const ResultsTables &tables, QChar decimalSeparator);

// Where a value cell lands in the workbook, e.g. "Sheet1!C5" for column 2, row 3 of the red table.
QString workbookCellReference(const TableCell &cell);

} // namespace tess
