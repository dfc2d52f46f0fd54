#pragma once

#include "results/AnalysesSheet.h"
#include "results/ResultsTables.h"

#include <QChar>
#include <QString>

#include <functional>

class QUrl;

namespace tess {

// Asks the desktop to open a document with its default application; false when none could be
// started. QDesktopServices::openUrl unless replaced, as tests do.
using DocumentOpener = std::function<bool(const QUrl &)>;
// Replaces the opener; an empty function restores the desktop's. Returns the opener it replaces.
DocumentOpener setDocumentOpener(DocumentOpener opener);

// "Export results to Excel": writes the tables, followed by the records of their analysis values,
// into a new workbook in the system's temporary folder and opens it. Throws tess::Error when the
// file cannot be written or no application could be started to open it; the latter names the
// written file, so the results are not lost. Returns the path of the workbook.
QString exportAndOpenResults(const ResultsTables &tables, QChar decimalSeparator, const AnalysesSheet &analyses = {});

} // namespace tess
