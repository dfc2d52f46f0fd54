#pragma once

#include "results/AnalysesSheet.h"
#include "results/ResultsTables.h"
#include "results/StructureRows.h"

#include <QChar>
#include <QDateTime>
#include <QString>
#include <QStringList>

namespace tess {

// The header row of the "Summary" sheet: Table, Column, X, n, Mean, SD, SEM, Note.
QStringList summaryHeaders();

// Writes the four tables into a new .xlsx workbook at path (an existing file is replaced): sheets
// Sheet1 to Sheet4 hold red, green, blue and fraction, each with its header row in row 1 and the
// 100 value rows in rows 2 to 101, columns 1 to 7. A cell whose text reads as a number in the
// user's decimal convention becomes a number, as the spreadsheet makes of typed input; any other
// text stays text and an empty cell stays empty. A fifth sheet, "Analyses", follows with the header
// row of analysesHeaders() and one row per row of analyses; its texts stay texts, and its notes are
// attached to their cells as comments. A sixth,
// "Summary", has the header row of summaryHeaders() and one row per table and column (the rows of
// resultsSummary()). When stacks were measured for their structure, a seventh, "Structure", has the
// header row of structureHeaders() and one row of numbers per structure row (a figure that is
// undefined stays empty). Throws tess::Error naming the path and the reason when the file cannot be
// written.
void writeResultsWorkbook(const ResultsTables &tables, const QString &path, QChar decimalSeparator,
                          const AnalysesSheet &analyses = {}, const StructureRows &structure = {});

// A path in folder that no file has yet: "Tessarine results 2026-12-15 14-03-27.xlsx" for the
// given time, with " (2)", " (3)" ... before the extension when that name is taken.
QString resultsWorkbookPath(const QString &folder, const QDateTime &time);

} // namespace tess
