#pragma once

#include "results/AnalysesSheet.h"
#include "results/ResultsTables.h"
#include "results/StructureRows.h"

#include <QChar>
#include <QString>

#include <functional>

class QObject;

class QProcess;

namespace tess {

// The folder the exports go to: "Tessarine" in the desktop's documents folder, which the user keeps
// (the temporary folder is emptied by the system).
QString exportFolder();

// "Export results to Excel": writes the tables into a new workbook in exportFolder(), made on
// demand. The file is created exclusively under a name no file has yet, so no earlier export is ever
// overwritten. Throws tess::Error when the folder or the file cannot be written. Returns the path.
// The records of the tables' analysis values go to the workbook's fifth sheet, the structure rows
// (when there are any) to its "Structure" sheet.
QString exportResultsToDocuments(const ResultsTables &tables, QChar decimalSeparator,
                                 const AnalysesSheet &analyses = {}, const StructureRows &structure = {});

// Hands a file to an opener program (the desktop's is "xdg-open", given the file as its only
// argument) and calls done(true) once the opener reports success, done(false) when it cannot be
// started or exits with a failure status. An opener still busy after some seconds has started an
// application and counts as success. done runs from the event queue, never inside a signal of the
// opener, and only while context lives. Returns the opener, which deletes itself once it has ended.
QProcess *openWithDesktop(const QString &program, const QString &path, QObject *context,
                          std::function<void(bool)> done);

} // namespace tess
