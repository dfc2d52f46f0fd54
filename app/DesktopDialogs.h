#pragma once

#include "Dialogs.h"

#include <QPointer>

class QMessageBox;

class QWidget;

namespace tess {

// The window's dialogs on the desktop: message boxes titled "Tessarine" over the window, and
// "xdg-open" for a saved workbook.
class DesktopDialogs : public Dialogs {
public:
    explicit DesktopDialogs(QWidget *parentWindow = nullptr) : window(parentWindow) {}
    ~DesktopDialogs() override;
    DesktopDialogs(const DesktopDialogs &) = delete;
    DesktopDialogs &operator=(const DesktopDialogs &) = delete;

    void showError(const QString &message) override;
    void showNotice(const QString &message) override;
    void showSavedFile(const QString &message, const QString &folder) override;
    DropTarget askDropTarget(const QString &question) override;
    RecountChoice askRecountTarget(const QString &question, bool ownCellOffered) override;
    bool askToPairChannels(const QString &question) override;
    std::optional<StackChoice> askStackChoice(const QString &file, const PictureFacts &facts) override;
    CloseChoice askBeforeClosing() override;
    RecoveryChoice askToRecover(const QDateTime &savedAt) override;
    QString chooseResultsFile(bool save, const QString &suggested) override;
    void openDocument(const QString &path, QObject *context, std::function<void(bool)> done) override;

private:
    QWidget *window;
    // The box of a saved file that could not be shown, while it is open.
    QPointer<QMessageBox> savedFileBox;
};

} // namespace tess
