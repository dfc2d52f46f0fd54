#include "ResultsExport.h"

#include "results/ResultsWorkbook.h"

#include "analysis/Error.h"

#include <QDesktopServices>
#include <QDir>
#include <QUrl>

#include <utility>

namespace tess {

namespace {
DocumentOpener &currentOpener()
{
    static DocumentOpener opener;
    return opener;
}

bool openDocument(const QUrl &url)
{
    if (currentOpener())
        return currentOpener()(url);
    return QDesktopServices::openUrl(url);
}
} // namespace

DocumentOpener setDocumentOpener(DocumentOpener opener)
{
    return std::exchange(currentOpener(), std::move(opener));
}

QString exportAndOpenResults(const ResultsTables &tables, QChar decimalSeparator, const AnalysesSheet &analyses)
{
    const QString path = exportResultsWorkbook(tables, decimalSeparator, QString(), analyses);
    if (!openDocument(QUrl::fromLocalFile(path)))
        throw Error(QStringLiteral("No application could be started to open the results workbook. The results "
                                   "were written to \"%1\".")
                        .arg(QDir::toNativeSeparators(path)));
    return path;
}

} // namespace tess
