#include "ResultsTables.h"

#include <QtGlobal>

namespace tess {

TextTable::TextTable(int columns, int rows) : columns(columns), rows(rows), cells(size_t(columns) * size_t(rows))
{
    Q_ASSERT(columns >= 0 && rows >= 0);
}

const QString &TextTable::text(int column, int row) const
{
    Q_ASSERT(column >= 0 && column < columns && row >= 0 && row < rows);
    return cells[size_t(column) * size_t(rows) + size_t(row)];
}

void TextTable::setText(int column, int row, const QString &text)
{
    Q_ASSERT(column >= 0 && column < columns && row >= 0 && row < rows);
    cells[size_t(column) * size_t(rows) + size_t(row)] = text;
}

namespace {

template <typename Make> std::array<TextTable, ResultTableCount> fourTables(Make make)
{
    return {make(), make(), make(), make()};
}

} // namespace

ResultsTables::ResultsTables()
    : values(fourTables([] { return TextTable(ResultColumnCount, ResultRowCount); })),
      headers(fourTables([] { return TextTable(ResultColumnCount, 1); }))
{
    for (int c = 0; c < ResultColumnCount; ++c)
        for (TextTable &header : headers)
            header.setText(c, 0, QString::number(c + 1));
}

bool acceptsTyping(ResultTable table, bool header)
{
    return header ? table == RedTable : table == RedTable || table == GreenTable;
}

void propagateHeaderRow(ResultsTables &tables)
{
    for (int c = 0; c < ResultColumnCount; ++c)
        for (int k : {GreenTable, BlueTable, FractionTable})
            tables.headers[size_t(k)].setText(c, 0, tables.headers[RedTable].text(c, 0));
}

} // namespace tess
