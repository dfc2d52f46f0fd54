#include "ErrorBox.h"

#include "analysis/Error.h"

#include <QMessageBox>

#include <exception>
#include <new>

namespace tess {

std::unique_ptr<QMessageBox> makeErrorBox(const QString &message, QWidget *parent)
{
    return std::make_unique<QMessageBox>(QMessageBox::Critical, QStringLiteral("Tessarine"), message, QMessageBox::Ok,
                                         parent);
}

namespace {
void showCurrentException(Dialogs &dialogs)
{
    try {
        throw;
    } catch (const Error &error) {
        dialogs.showError(error.message());
    } catch (const std::bad_alloc &) {
        dialogs.showError(outOfMemoryMessage());
    } catch (const std::exception &error) {
        dialogs.showError(QString::fromLocal8Bit(error.what()));
    } catch (...) {
        dialogs.showError(QString());
    }
}

QCoro::Task<> guarded(Dialogs &dialogs, QCoro::Task<> command)
{
    try {
        co_await command;
    } catch (...) {
        showCurrentException(dialogs);
    }
}
} // namespace

void runGuarded(Dialogs &dialogs, const std::function<void()> &handler)
{
    try {
        handler();
    } catch (...) {
        showCurrentException(dialogs);
    }
}

void startGuarded(Dialogs &dialogs, QCoro::Task<> command)
{
    // The task lives on by itself until its command ends.
    [[maybe_unused]] const QCoro::Task<> running = guarded(dialogs, std::move(command));
}

} // namespace tess
