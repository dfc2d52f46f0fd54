#pragma once

#include <QString>

#include <array>
#include <vector>

namespace tess {

constexpr int ResultColumnCount = 7;
constexpr int ResultRowCount = 100;

// The four results tables, in the order the chart series, the list items and the workbook's
// sheets use them.
enum ResultTable : int { RedTable = 0, GreenTable = 1, BlueTable = 2, FractionTable = 3 };
constexpr int ResultTableCount = 4;

// A grid of text cells; the empty text means the cell has no value. Cell (column, row).
class TextTable {
public:
    TextTable(int columns, int rows);

    int columnCount() const { return columns; }
    int rowCount() const { return rows; }
    const QString &text(int column, int row) const;
    void setText(int column, int row, const QString &text);
    // The last row of the column that holds text, or -1 when the column is empty.
    int lastFilledRow(int column) const;
    bool operator==(const TextTable &) const = default;

private:
    int columns;
    int rows;
    std::vector<QString> cells; // column-major, as the refresh and the export walk them
};

// The value tables (7 x 100: StringGrid4 red, StringGrid3 green, StringGrid7 blue, StringGrid1
// fraction) and their one-row header tables (StringGrid2 red, the editable one, StringGrid5,
// StringGrid6, StringGrid8), indexed by ResultTable.
struct ResultsTables {
    // As the window is created: empty value tables, every header row "1" to "7".
    ResultsTables();

    std::array<TextTable, ResultTableCount> values;
    std::array<TextTable, ResultTableCount> headers;
    bool operator==(const ResultsTables &) const = default;
};

// Whether a table takes typing and paste: the red and green value tables and the red header.
bool acceptsTyping(ResultTable table, bool header);

} // namespace tess
