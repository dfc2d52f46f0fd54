#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace tess {

// Cells as spreadsheets put them on the clipboard: tab between cells, a line break after each row.
// A cell holding a tab, a line break or a quote is quoted, its quotes doubled.
QString toTabSeparated(const std::vector<QStringList> &rows);

// The rows of tab-separated text as spreadsheets write it: lines end in "\n" or "\r\n", the last
// line break ends the text, and a cell that begins with a quote runs to its closing quote (doubled
// quotes standing for one), so it may hold tabs and line breaks.
std::vector<QStringList> fromTabSeparated(const QString &text);

} // namespace tess
