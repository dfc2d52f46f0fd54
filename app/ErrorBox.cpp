#include "ErrorBox.h"

#include "analysis/Error.h"

#include <QMessageBox>

#include <exception>

namespace tess {

namespace {
ErrorReporter &currentReporter()
{
    static ErrorReporter reporter;
    return reporter;
}
} // namespace

std::unique_ptr<QMessageBox> makeErrorBox(const QString &message)
{
    auto box = std::make_unique<QMessageBox>(QMessageBox::Critical, QStringLiteral("Tessarine"), message,
                                             QMessageBox::Ok);
    return box;
}

void reportError(const QString &message)
{
    if (currentReporter()) {
        currentReporter()(message);
        return;
    }
    makeErrorBox(message)->exec();
}

ErrorReporter setErrorReporter(ErrorReporter reporter)
{
    return std::exchange(currentReporter(), std::move(reporter));
}

void runGuarded(const std::function<void()> &handler)
{
    try {
        handler();
    } catch (const Error &error) {
        reportError(error.message());
    } catch (const std::exception &error) {
        reportError(QString::fromLocal8Bit(error.what()));
    } catch (...) {
        reportError(QString());
    }
}

} // namespace tess
