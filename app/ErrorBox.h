#pragma once

#include "Dialogs.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>

class QMessageBox;
class QWidget;

namespace tess {

// The standard error box: critical icon, title "Tessarine", one OK button, the message as its text.
std::unique_ptr<QMessageBox> makeErrorBox(const QString &message, QWidget *parent = nullptr);

// The window's event boundary: runs a handler and turns any exception it throws into one error shown
// by the dialogs. The program then goes on with whatever state the handler left.
void runGuarded(Dialogs &dialogs, const std::function<void()> &handler);

// The same boundary for a command that awaits the engine's thread and so goes on from the event
// queue: its exception, thrown whenever it comes, is shown as runGuarded shows one.
void startGuarded(Dialogs &dialogs, QCoro::Task<> command);

// A slot that runs a member handler of the window inside the boundary of the window's dialogs.
template <typename Form, typename... Args> auto guard(Form *form, void (Form::*handler)(Args...))
{
    return [form, handler](Args... args) { runGuarded(form->dialogs(), [&] { (form->*handler)(args...); }); };
}

} // namespace tess
