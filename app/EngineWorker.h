#pragma once

#include <QPointer>
#include <QThreadPool>

#include <qcoro/qcorotask.h>

#include <atomic>
#include <functional>

namespace tess {

// The thread the window's analyses run on, one at a time, while the window's own thread goes on
// painting and answering the window manager. A command awaits run(): its work runs here, and the
// command goes on from the window's event queue when the work is done, with the work's exception,
// if any, thrown there. The work must not touch a widget: what it has to show it posts to the
// window's thread.
class EngineWorker {
public:
    EngineWorker();
    // Asks running work to give up (abandoned()) and waits for it; the command awaiting it is not
    // resumed, as the window it works in goes.
    ~EngineWorker();
    EngineWorker(const EngineWorker &) = delete;
    EngineWorker &operator=(const EngineWorker &) = delete;

    QCoro::Task<> run(std::function<void()> work);

    // Whether the window is going away: work in progress should end at once (the progress of the
    // stages checks it and throws).
    bool abandoned() const { return abandon.load(std::memory_order_relaxed); }

private:
    QThreadPool pool;
    QPointer<QObject> awaited; // the watcher of the running work, whose end resumes its command
    std::atomic<bool> abandon{false};
};

} // namespace tess
