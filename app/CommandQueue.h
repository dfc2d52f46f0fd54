#pragma once

#include <QObject>

#include <deque>
#include <functional>

namespace tess {

// The window's commands that come in from the event queue (a drop, a click on the series list) and
// must not start inside another command that lets the event loop run. Each waits here, in the order
// it came, and runs from the event queue once no command runs: at once when the window is idle,
// otherwise when the running command ends (CommandInput tells the queue of its window).
class CommandQueue : public QObject {
    Q_OBJECT
public:
    explicit CommandQueue(QObject *parent) : QObject(parent) {}

    void post(std::function<void()> command);
    // The running command has ended: the next waiting one may start.
    void commandEnded();
    bool empty() const { return waiting.empty(); }

private:
    void schedule();
    void runNext();

    std::deque<std::function<void()>> waiting;
    bool scheduled = false;
};

} // namespace tess
