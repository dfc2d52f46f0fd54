#include "EngineWorker.h"

#include <QFutureWatcher>
#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorosignal.h>

#include <exception>

namespace tess {

EngineWorker::EngineWorker()
{
    pool.setMaxThreadCount(1);
    // The thread stays for the next analysis of a batch.
    pool.setExpiryTimeout(-1);
}

EngineWorker::~EngineWorker()
{
    abandon = true;
    if (awaited)
        awaited->disconnect();
    pool.waitForDone();
}

QCoro::Task<> EngineWorker::run(std::function<void()> work)
{
    // QFuture hands on only exceptions of its own kind: the work's are carried over as a value. (No
    // temporaries inside a co_await: GCC 12 mishandles their lifetimes.)
    const auto guardedWork = [work = std::move(work)] {
        try {
            work();
            return std::exception_ptr();
        } catch (...) {
            return std::current_exception();
        }
    };
    // The command goes on from the event queue also when the work ends before it is awaited: what the
    // work posted (pictures, progress) and the user's Escape come first.
    QFutureWatcher<std::exception_ptr> watcher;
    awaited = &watcher;
    watcher.setFuture(QtConcurrent::run(&pool, guardedWork));
    auto finished = qCoro(&watcher, &QFutureWatcherBase::finished);
    co_await finished;
    const std::exception_ptr failure = watcher.result();
    if (failure)
        std::rethrow_exception(failure);
}

} // namespace tess
