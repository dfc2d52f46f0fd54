#pragma once

#include "results/ResultsDocument.h"

#include <QByteArray>
#include <QChar>
#include <QString>

#include <array>

namespace tess {

// The analysis settings of the window as a results file keeps them, so that an opened file analyses
// on as the saved one did.
struct SavedAnalysisSettings {
    int detectionMode = 0;                       // RadioGroup3
    int channel = 0;                             // RadioGroup2
    int threshold = 30;                          // TrackBar1
    int passItem = 2;                            // ComboBox1
    bool fixedSizes = false;                     // CheckBox1
    int lowerPosition = 0, lowerMaximum = 255;   // TrackBar2
    int upperPosition = 255, upperMaximum = 255; // TrackBar3
    std::array<QString, 3> meanSizes;            // Edit7, Edit3, Edit14: red, green, blue
    bool operator==(const SavedAnalysisSettings &) const = default;
};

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
