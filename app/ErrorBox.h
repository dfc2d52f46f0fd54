#pragma once

#include <QString>

#include <functional>
#include <memory>

class QMessageBox;

namespace tess {

// The standard error box: critical icon, title "Tessarine", one OK button, the message as its text.
std::unique_ptr<QMessageBox> makeErrorBox(const QString &message);

// Shows a message to the user through the current reporter (by default the modal error box).
void reportError(const QString &message);

// Replaces the reporter, for tests; an empty function restores the error box. Returns the old one.
using ErrorReporter = std::function<void(const QString &)>;
ErrorReporter setErrorReporter(ErrorReporter reporter);

// The window's event boundary: runs a handler and turns any exception it throws into one report.
// The program then goes on with whatever state the handler left.
void runGuarded(const std::function<void()> &handler);

// A slot that runs a member handler of the window inside the boundary.
template <typename Form, typename... Args> auto guard(Form *form, void (Form::*handler)(Args...))
{
    return [form, handler](Args... args) { runGuarded([&] { (form->*handler)(args...); }); };
}

} // namespace tess
