#include "ErrorBox.h"

#include "analysis/Error.h"

#include <QDesktopServices>
#include <QMessageBox>
#include <QPushButton>
#include <QUrl>

#include <exception>
#include <new>

namespace tess {

namespace {
MessageReporter &currentReporter()
{
    static MessageReporter reporter;
    return reporter;
}

void report(MessageKind kind, const QString &message)
{
    if (currentReporter()) {
        currentReporter()(kind, message);
        return;
    }
    if (kind == MessageKind::Error) {
        makeErrorBox(message)->exec();
        return;
    }
    QMessageBox box(QMessageBox::Information, QStringLiteral("Tessarine"), message, QMessageBox::Ok);
    box.exec();
}
} // namespace

std::unique_ptr<QMessageBox> makeErrorBox(const QString &message)
{
    return std::make_unique<QMessageBox>(QMessageBox::Critical, QStringLiteral("Tessarine"), message,
                                         QMessageBox::Ok);
}

void reportError(const QString &message)
{
    report(MessageKind::Error, message);
}

void reportNotice(const QString &message)
{
    report(MessageKind::Notice, message);
}

void reportSavedFile(const QString &message, const QString &folder)
{
    if (currentReporter()) {
        currentReporter()(MessageKind::Notice, message);
        return;
    }
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Tessarine"), message, QMessageBox::Ok);
    QPushButton *open = box.addButton(QStringLiteral("Open folder"), QMessageBox::ActionRole);
    box.exec();
    if (box.clickedButton() == open)
        QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
}

MessageReporter setMessageReporter(MessageReporter reporter)
{
    return std::exchange(currentReporter(), std::move(reporter));
}

void runGuarded(const std::function<void()> &handler)
{
    try {
        handler();
    } catch (const Error &error) {
        reportError(error.message());
    } catch (const std::bad_alloc &) {
        reportError(outOfMemoryMessage());
    } catch (const std::exception &error) {
        reportError(QString::fromLocal8Bit(error.what()));
    } catch (...) {
        reportError(QString());
    }
}

} // namespace tess
