#pragma once

#include <QObject>

class QWidget;

namespace tess {

// While a command runs the window takes no input, as in the design, yet it keeps painting and
// answering the window manager. A CommandInput, alive for the length of a command, filters the
// user's input to the window out of the event loop (clicks, keys, wheel, drops, closing) while the
// command awaits the engine's thread and the event loop runs on. Escape is the one key
// it reads: it asks a batch to stop after the current file. Other top-level windows, such as a
// message box the command opens, take input as usual. Scopes nest; the outermost one filters, and
// its end lets the window's CommandQueue start the next waiting command.
class CommandInput : public QObject {
    Q_OBJECT
public:
    explicit CommandInput(QWidget *window);
    ~CommandInput() override;

    // Whether a command runs, and whether Escape was pressed or the window was closed during it: a
    // batch then stops after the current file.
    static bool active();
    static bool stopRequested();
    static bool closeRequested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *window;
    bool outermost;
    bool stop = false;
    bool close = false;
};

} // namespace tess
