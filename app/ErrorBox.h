#pragma once

#include <QString>

#include <functional>
#include <memory>

class QMessageBox;

namespace tess {

// The standard error box: critical icon, title "Tessarine", one OK button, the message as its text.
std::unique_ptr<QMessageBox> makeErrorBox(const QString &message);

// What the window tells the user in a message box: an error, or a notice (information icon) about
// something that went right but needs attention.
enum class MessageKind { Error, Notice };
void reportError(const QString &message);
void reportNotice(const QString &message);
// A file was saved but could not be shown: a box with the message and a button that opens the folder
// the file lies in. Reported as a notice to a replaced reporter.
void reportSavedFile(const QString &message, const QString &folder);

// Replaces the modal boxes by a function, for tests; an empty function restores the boxes.
// Returns the reporter it replaces.
using MessageReporter = std::function<void(MessageKind, const QString &)>;
MessageReporter setMessageReporter(MessageReporter reporter);

// The window's event boundary: runs a handler and turns any exception it throws into one report.
// The program then goes on with whatever state the handler left.
void runGuarded(const std::function<void()> &handler);

// A slot that runs a member handler of the window inside the boundary.
template <typename Form, typename... Args> auto guard(Form *form, void (Form::*handler)(Args...))
{
    return [form, handler](Args... args) { runGuarded([&] { (form->*handler)(args...); }); };
}

} // namespace tess
