#include "DesktopDialogs.h"

#include "StackQuestion.h"
#include "base/FileName.h"

#include "ErrorBox.h"
#include "ResultsExport.h"

#include "results/ResultsFile.h"

#include <QApplication>
#include <QDateTime>
#include <QDesktopServices>
#include <QFileDialog>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QUrl>

namespace tess {

namespace {
// A box opened during a command shows the usual pointer, not the command's busy one.
class ArrowCursor {
public:
    ArrowCursor() { QApplication::setOverrideCursor(Qt::ArrowCursor); }
    ~ArrowCursor() { QApplication::restoreOverrideCursor(); }
    ArrowCursor(const ArrowCursor &) = delete;
    ArrowCursor &operator=(const ArrowCursor &) = delete;
};
} // namespace

void DesktopDialogs::showError(const QString &message)
{
    const ArrowCursor pointer;
    makeErrorBox(message, window)->exec();
}

void DesktopDialogs::showNotice(const QString &message)
{
    const ArrowCursor pointer;
    QMessageBox box(QMessageBox::Information, QStringLiteral("Tessarine"), shownText(message), QMessageBox::Ok, window);
    box.exec();
}

DesktopDialogs::~DesktopDialogs()
{
    delete savedFileBox.data();
}

// Not modal, unlike the other boxes: it only tells where a finished export went, and the window stays
// in use while it is open (a second export, a change and another export). A later message replaces
// the one of a box still open, so that one box tells the last file.
void DesktopDialogs::showSavedFile(const QString &message, const QString &folder)
{
    if (!savedFileBox) {
        auto *box =
            new QMessageBox(QMessageBox::Warning, QStringLiteral("Tessarine"), QString(), QMessageBox::Ok, window);
        box->setObjectName(QStringLiteral("SavedFileBox"));
        box->setModal(false);
        box->setAttribute(Qt::WA_DeleteOnClose);
        QPushButton *open = box->addButton(QStringLiteral("Open folder"), QMessageBox::ActionRole);
        // With an action button beside OK the box would find no button for Escape and the title bar's
        // close button: both close it as OK does.
        box->setEscapeButton(box->button(QMessageBox::Ok));
        QObject::connect(box, &QMessageBox::buttonClicked, box, [box, open](QAbstractButton *clicked) {
            if (clicked == open)
                QDesktopServices::openUrl(QUrl::fromLocalFile(box->property("folder").toString()));
        });
        savedFileBox = box;
    }
    savedFileBox->setText(shownText(message));
    savedFileBox->setProperty("folder", folder);
    savedFileBox->show();
    savedFileBox->raise();
    savedFileBox->activateWindow();
}

DropTarget DesktopDialogs::askDropTarget(const QString &question)
{
    const ArrowCursor pointer;
    QMessageBox box(QMessageBox::Question, QStringLiteral("Tessarine"), shownText(question), QMessageBox::NoButton,
                    window);
    QPushButton *replace = box.addButton(QStringLiteral("Replace"), QMessageBox::DestructiveRole);
    QPushButton *below = box.addButton(QStringLiteral("Write below"), QMessageBox::AcceptRole);
    QPushButton *cancel = box.addButton(QMessageBox::Cancel);
    // Enter keeps what is there; Escape or closing the box cancels the drop.
    box.setDefaultButton(below);
    box.setEscapeButton(cancel);
    box.exec();
    if (box.clickedButton() == replace)
        return DropTarget::Replace;
    if (box.clickedButton() == below)
        return DropTarget::BelowLastFilled;
    return DropTarget::Cancel;
}

bool DesktopDialogs::askToPairChannels(const QString &question)
{
    const ArrowCursor pointer;
    QMessageBox box(QMessageBox::Question, QStringLiteral("Tessarine"), shownText(question), QMessageBox::NoButton,
                    window);
    QPushButton *together = box.addButton(QStringLiteral("Put together"), QMessageBox::AcceptRole);
    QPushButton *alone = box.addButton(QStringLiteral("Each alone"), QMessageBox::RejectRole);
    box.setDefaultButton(together);
    box.setEscapeButton(alone);
    box.exec();
    return box.clickedButton() == together;
}

std::optional<StackChoice> DesktopDialogs::askStackChoice(const QString &file, const PictureFacts &facts)
{
    const ArrowCursor pointer;
    return StackQuestion(window, file, facts);
}

RecountChoice DesktopDialogs::askRecountTarget(const QString &question, bool ownCellOffered)
{
    const ArrowCursor pointer;
    QMessageBox box(QMessageBox::Question, QStringLiteral("Tessarine"), shownText(question), QMessageBox::NoButton,
                    window);
    QPushButton *own =
        ownCellOffered ? box.addButton(QStringLiteral("Write to its own cell"), QMessageBox::AcceptRole) : nullptr;
    QPushButton *replace = box.addButton(QStringLiteral("Replace"), QMessageBox::DestructiveRole);
    QPushButton *cancel = box.addButton(QMessageBox::Cancel);
    // Enter keeps the other image's value; Escape or closing the box cancels the command.
    box.setDefaultButton(own ? own : cancel);
    box.setEscapeButton(cancel);
    box.exec();
    if (own && box.clickedButton() == own)
        return RecountChoice::OwnCell;
    if (box.clickedButton() == replace)
        return RecountChoice::Replace;
    return RecountChoice::Cancel;
}

CloseChoice DesktopDialogs::askBeforeClosing()
{
    const ArrowCursor pointer;
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Tessarine"),
                    QStringLiteral("The results tables hold values that have been neither saved nor exported."),
                    QMessageBox::NoButton, window);
    box.setInformativeText(
        QStringLiteral("Save them as a results file, or export them to a workbook, before closing?"));
    QPushButton *saveButton = box.addButton(QStringLiteral("Save..."), QMessageBox::AcceptRole);
    QPushButton *exportButton = box.addButton(QStringLiteral("Export now"), QMessageBox::AcceptRole);
    QPushButton *discardButton = box.addButton(QStringLiteral("Close without saving"), QMessageBox::DestructiveRole);
    QPushButton *cancelButton = box.addButton(QMessageBox::Cancel);
    box.setDefaultButton(saveButton);
    box.setEscapeButton(cancelButton);
    box.exec();
    if (box.clickedButton() == saveButton)
        return CloseChoice::Save;
    if (box.clickedButton() == exportButton)
        return CloseChoice::Export;
    if (box.clickedButton() == discardButton)
        return CloseChoice::CloseWithoutExporting;
    return CloseChoice::Cancel;
}

RecoveryChoice DesktopDialogs::askToRecover(const QDateTime &savedAt)
{
    const ArrowCursor pointer;
    QMessageBox box(QMessageBox::Question, QStringLiteral("Tessarine"),
                    QStringLiteral("Tessarine did not close normally last time. Its results of %1 were kept.")
                        .arg(QLocale().toString(savedAt, QLocale::ShortFormat)),
                    QMessageBox::NoButton, window);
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

QString DesktopDialogs::chooseResultsFile(bool save, const QString &suggested)
{
    const QString filter = QStringLiteral("Tessarine results (*.%1)").arg(ResultsFileSuffix);
    if (!save)
        return QFileDialog::getOpenFileName(window, QStringLiteral("Open results"), suggested, filter);
    QFileDialog box(window, QStringLiteral("Save results"), suggested, filter);
    box.setAcceptMode(QFileDialog::AcceptSave);
    box.setDefaultSuffix(ResultsFileSuffix);
    return box.exec() == QDialog::Accepted && !box.selectedFiles().isEmpty() ? box.selectedFiles().front() : QString();
}

void DesktopDialogs::openDocument(const QString &path, QObject *context, std::function<void(bool)> done)
{
    openWithDesktop(QStringLiteral("xdg-open"), path, context, std::move(done));
}

} // namespace tess
