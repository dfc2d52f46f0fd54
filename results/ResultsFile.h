#pragma once

#include "results/ResultsDocument.h"
#include "results/SavedAnalysisSettings.h"

#include <QByteArray>
#include <QChar>
#include <QString>

#include <array>

namespace tess {

// What a results file holds.
struct ResultsFileContents {
    DocumentContents document;
    SavedAnalysisSettings settings;
};

// The results file format (extension ResultsFileSuffix), a JSON text described in
// docs/results-file.md. Texts are kept as the tables hold them, with the decimal separator they were
// written in; a file opened in a locale with another separator reads its numbers in the new one.
inline constexpr int ResultsFileVersion = 1;
inline const QString ResultsFileSuffix = QStringLiteral("tessarine");

QByteArray resultsFileText(const ResultsFileContents &contents, QChar decimalSeparator);

// Reads a results file's text. A text that is no results file, or damaged, and a file of a newer
// format throw tess::Error naming the file (name) and what is wrong.
ResultsFileContents readResultsFileText(const QByteArray &text, const QString &name, QChar decimalSeparator);

// The file on disk: written atomically (a new file renamed over the old one), read whole. Errors
// throw tess::Error naming the path.
void saveResultsFile(const QString &path, const ResultsFileContents &contents, QChar decimalSeparator);
ResultsFileContents openResultsFile(const QString &path, QChar decimalSeparator);

} // namespace tess
