#include "ResultsFileDialogs.h"

#include "results/ResultsFile.h"

#include <QFileDialog>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>

#include <utility>

namespace tess {

namespace {
ResultsFileChooser &currentChooser()
{
    static ResultsFileChooser chooser;
    return chooser;
}

RecoveryQuestion &currentQuestion()
{
    static RecoveryQuestion question;
    return question;
}
} // namespace

ResultsFileChooser setResultsFileChooser(ResultsFileChooser chooser)
{
    return std::exchange(currentChooser(), std::move(chooser));
}

RecoveryQuestion setRecoveryQuestion(RecoveryQuestion question)
{
    return std::exchange(currentQuestion(), std::move(question));
}

QString chooseResultsFile(QWidget *parent, bool save, const QString &suggested)
{
    if (currentChooser())
        return currentChooser()(save, suggested);
    const QString filter = QStringLiteral("Tessarine results (*.%1)").arg(ResultsFileSuffix);
    if (!save)
        return QFileDialog::getOpenFileName(parent, QStringLiteral("Open results"), suggested, filter);
    QFileDialog box(parent, QStringLiteral("Save results"), suggested, filter);
    box.setAcceptMode(QFileDialog::AcceptSave);
    box.setDefaultSuffix(ResultsFileSuffix);
    return box.exec() == QDialog::Accepted && !box.selectedFiles().isEmpty() ? box.selectedFiles().front()
                                                                               : QString();
}

RecoveryChoice askToRecover(QWidget *parent, const QDateTime &savedAt)
{
    if (currentQuestion())
        return currentQuestion()(savedAt);
    QMessageBox box(QMessageBox::Question, QStringLiteral("Tessarine"),
                    QStringLiteral("Tessarine did not close normally last time. Its results of %1 were kept.")
                        .arg(QLocale().toString(savedAt, QLocale::ShortFormat)),
                    QMessageBox::NoButton, parent);
    box.setInformativeText(QStringLiteral("Restore them?"));
    QPushButton *restore = box.addButton(QStringLiteral("Restore"), QMessageBox::AcceptRole);
    QPushButton *discard = box.addButton(QStringLiteral("Discard"), QMessageBox::DestructiveRole);
    box.addButton(QStringLiteral("Later"), QMessageBox::RejectRole);
    box.setDefaultButton(restore);
    box.exec();
    if (box.clickedButton() == restore)
        return RecoveryChoice::Restore;
    return box.clickedButton() == discard ? RecoveryChoice::Discard : RecoveryChoice::Later;
}

} // namespace tess
