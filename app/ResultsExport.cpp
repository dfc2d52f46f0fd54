#include "ResultsExport.h"

#include "results/ResultsWorkbook.h"

#include "analysis/Error.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>

#include <memory>
#include <utility>

namespace tess {

namespace {
// How long a running opener is waited for before it counts as having started an application.
constexpr int OpenerPatienceMs = 8000;
} // namespace

QString exportFolder()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
        .filePath(QStringLiteral("Tessarine"));
}

QString exportResultsToDocuments(const ResultsTables &tables, QChar decimalSeparator, const AnalysesSheet &analyses,
                                 const StructureRows &structure)
{
    const QString folder = exportFolder();
    if (!QDir().mkpath(folder))
        throw Error(QStringLiteral("The folder \"%1\" for the results workbook could not be made.")
                        .arg(QDir::toNativeSeparators(folder)));
    // The name is claimed by creating the file exclusively; another export that took the same name in
    // the meantime makes this one try the next free name.
    const QDateTime now = QDateTime::currentDateTime();
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString path = resultsWorkbookPath(folder, now);
        QFile claim(path);
        if (!claim.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            if (QFileInfo::exists(path))
                continue;
            throw Error(QStringLiteral("The results workbook \"%1\" could not be written: %2.")
                            .arg(QDir::toNativeSeparators(path), claim.errorString()));
        }
        claim.close();
        try {
            writeResultsWorkbook(tables, path, decimalSeparator, analyses, structure);
        } catch (...) {
            QFile::remove(path);
            throw;
        }
        return path;
    }
    throw Error(QStringLiteral("No free name for the results workbook was found in \"%1\".")
                    .arg(QDir::toNativeSeparators(folder)));
}

QProcess *openWithDesktop(const QString &program, const QString &path, QObject *context, std::function<void(bool)> done)
{
    // Not a child of the window: closing the window must not kill an opener still in charge of the
    // spreadsheet application it started. It deletes itself once it has ended, whatever answered.
    auto *process = new QProcess;
    auto *patience = new QTimer(process);
    patience->setSingleShot(true);
    // Whichever comes first answers: the opener's exit, its failure to start, or its patience running
    // out. The answer may open a box with an event loop of its own, so it runs from the window's
    // event queue, never inside a signal of the process or the timer, which could then be deleted
    // under it.
    auto answer = std::make_shared<std::function<void(bool)>>(std::move(done));
    const QPointer<QObject> receiver(context);
    const auto finish = [patience, answer, receiver](bool opened) {
        patience->stop();
        if (!*answer || !receiver)
            return;
        QTimer::singleShot(0, receiver, [callback = std::exchange(*answer, nullptr), opened] { callback(opened); });
    };
    QObject::connect(process, &QProcess::finished, process, [process, finish](int code, QProcess::ExitStatus status) {
        finish(status == QProcess::NormalExit && code == 0);
        process->deleteLater();
    });
    QObject::connect(process, &QProcess::errorOccurred, process, [process, finish](QProcess::ProcessError error) {
        // An opener that could not start never finishes.
        if (error != QProcess::FailedToStart)
            return;
        finish(false);
        process->deleteLater();
    });
    QObject::connect(patience, &QTimer::timeout, process, [finish] { finish(true); });
    process->setStandardInputFile(QProcess::nullDevice());
    process->start(program, {path});
    patience->start(OpenerPatienceMs);
    return process;
}

} // namespace tess
