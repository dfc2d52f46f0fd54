#include "ResultsTables.h"

#include <QtGlobal>

namespace tess {

TextTable::TextTable(int columnCount, int rowCount)
    : columns(columnCount), rows(rowCount), cells(size_t(columnCount) * size_t(rowCount))
{
    Q_ASSERT(columnCount >= 0 && rowCount >= 0);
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

int TextTable::lastFilledRow(int column) const
{
    int row = rows - 1;
    while (row >= 0 && text(column, row).isEmpty())
        --row;
    return row;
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

} // namespace tess
