// The window's side of the results document: undo and redo, saving and opening results files, and
// the recovery copy that survives a crash.
#include "Unit1.h"

#include "AnalysisControls.h"
#include "CommandInput.h"
#include "ErrorBox.h"
#include "NoticeList.h"
#include "ResultsGrid.h"

#include "results/RecoveryFile.h"

#include "analysis/Error.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace tess {

void TForm1::installDocumentActions()
{
    // Window-wide shortcuts, and the same commands at the end of every grid's right-click menu, so
    // that the pointer reaches them without a menu bar the design has no room for.
    const auto shortcuts = [this](QAction *a, const QList<QKeySequence> &keys) {
        a->setShortcuts(keys);
        a->setShortcutContext(Qt::WindowShortcut);
        a->setShortcutVisibleInContextMenu(true);
        addAction(a);
        return a;
    };
    const auto action = [this, shortcuts](const QString &text, const QList<QKeySequence> &keys,
                                          void (TForm1::*handler)()) {
        auto *a = new QAction(text, this);
        connect(a, &QAction::triggered, this, guard(this, handler));
        return shortcuts(a, keys);
    };
    // The history's own actions: named after the step they undo or redo, enabled while there is one.
    QAction *undo = shortcuts(Document.history().createUndoAction(this), {QKeySequence::Undo});
    QAction *redo = shortcuts(Document.history().createRedoAction(this),
                              {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
    QAction *save = action(QStringLiteral("Save results..."), {QKeySequence::Save}, &TForm1::saveResults);
    QAction *saveAs = action(QStringLiteral("Save results as..."), {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)},
                             &TForm1::saveResultsAs);
    QAction *open = action(QStringLiteral("Open results..."), {QKeySequence::Open}, &TForm1::openResults);
    for (int k = 0; k < ResultTableCount; ++k)
        for (bool header : {false, true}) {
            ResultsGrid *g = grid(ResultTable(k), header);
            auto *line = new QAction(g);
            line->setSeparator(true);
            auto *line2 = new QAction(g);
            line2->setSeparator(true);
            g->addActions({line, undo, redo, line2, save, saveAs, open});
        }
    connect(&Document, &ResultsDocument::changed, this, &TForm1::writeRecovery);
}

SavedAnalysisSettings TForm1::savedSettings() const
{
    return settingsControls->read();
}

void TForm1::applySavedSettings(const SavedAnalysisSettings &settings)
{
    settingsControls->apply(settings);
}

namespace {
QString withSuffix(const QString &path)
{
    return QFileInfo(path).suffix() == ResultsFileSuffix ? path : path + QLatin1Char('.') + ResultsFileSuffix;
}
} // namespace

void TForm1::saveResults()
{
    if (resultsPath.isEmpty()) {
        saveResultsAs();
        return;
    }
    saveResultsFile(resultsPath, {Document.contents(), savedSettings()}, decimalSeparator());
    Document.markSaved();
}

void TForm1::saveResultsAs()
{
    const QString suggested = resultsPath.isEmpty()
                                  ? QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
                                        .filePath(QStringLiteral("Results.") + ResultsFileSuffix)
                                  : resultsPath;
    const QString chosen = dialogs().chooseResultsFile(true, suggested);
    if (chosen.isEmpty())
        return;
    const QString path = withSuffix(chosen);
    saveResultsFile(path, {Document.contents(), savedSettings()}, decimalSeparator());
    resultsPath = path;
    Document.markSaved();
}

void TForm1::openResults()
{
    const QString folder = resultsPath.isEmpty() ? QString() : QFileInfo(resultsPath).path();
    const QString path = dialogs().chooseResultsFile(false, folder);
    if (!path.isEmpty())
        openResultsFile(path);
}

void TForm1::openResultsFile(const QString &path)
{
    // Read whole before anything changes: a file that is refused leaves the window as it was.
    const ResultsFileContents contents = tess::openResultsFile(path, decimalSeparator());
    applySavedSettings(contents.settings);
    resultsPath = path;
    Document.replaceContents(contents.document, QStringLiteral("Open %1").arg(QFileInfo(path).fileName()));
    Document.markSaved();
}

void TForm1::openFiles(const QStringList &paths)
{
    startGuarded(dialogs(), openFilesCommand(paths));
}

QCoro::Task<> TForm1::openFilesCommand(QStringList paths)
{
    const CommandInput noInput(this);
    QStringList results, pictures;
    for (const QString &path : paths)
        (QFileInfo(path).suffix().compare(ResultsFileSuffix, Qt::CaseInsensitive) == 0 ? results : pictures) << path;
    if (!results.isEmpty()) {
        openResultsFile(results.front());
        QStringList left;
        for (const QString &path : results.mid(1))
            left << QFileInfo(path).fileName();
        if (!left.isEmpty())
            dialogs().showNotice(
                QStringLiteral("Only one results file can be open at a time: \"%1\" was opened, these were not:\n%2")
                    .arg(QFileInfo(results.front()).fileName(), shortList(left)));
    }
    if (pictures.isEmpty())
        co_return;
    QCoro::Task<> dropping = WMDropFiles(pictures);
    co_await dropping;
}

QString TForm1::recoveryFolder()
{
    // ~/.local/share/Tessarine/recovery, whatever organisation name the settings are kept under.
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
        .filePath(QStringLiteral("Tessarine/recovery"));
}

void TForm1::startRecovery(const QString &folder)
{
    recoveryFolderPath = folder;
    recovery = std::make_unique<RecoveryFile>(folder);
}

void TForm1::writeRecovery()
{
    if (recoveryFolderPath.isEmpty())
        return;
    try {
        // A copy that could not be started (a full disk at start) is tried again at every change.
        if (!recovery)
            recovery = std::make_unique<RecoveryFile>(recoveryFolderPath);
        recovery->write(resultsFileText({Document.contents(), savedSettings()}, decimalSeparator()));
        recoveryFailureTold = false;
    } catch (const Error &e) {
        // Told once for each run of failures: the results stand, only their copy for a crash is missing.
        if (!std::exchange(recoveryFailureTold, true))
            dialogs().showNotice(e.message() + QStringLiteral(" Until it can be written, a crash loses the "
                                                              "results that are not saved."));
    }
}

void TForm1::offerRecovery(const QString &folder)
{
    const QStringList orphans = RecoveryFile::orphans(folder);
    if (orphans.isEmpty())
        return;
    const QString &newest = orphans.front();
    switch (dialogs().askToRecover(QFileInfo(newest).lastModified())) {
    case RecoveryChoice::Restore: {
        const ResultsFileContents contents = tess::openResultsFile(newest, decimalSeparator());
        applySavedSettings(contents.settings);
        // The copy goes once its results are in this window, whose own copy now holds them.
        RecoveryFile::discard(newest);
        Document.replaceContents(contents.document, QStringLiteral("Restore results"));
        return;
    }
    case RecoveryChoice::Discard:
        RecoveryFile::discard(newest);
        return;
    case RecoveryChoice::Later:
        return;
    }
}

} // namespace tess
