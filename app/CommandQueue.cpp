#include "CommandQueue.h"

#include "CommandInput.h"

namespace tess {

void CommandQueue::post(std::function<void()> command)
{
    waiting.push_back(std::move(command));
    schedule();
}

void CommandQueue::commandEnded()
{
    schedule();
}

void CommandQueue::schedule()
{
    // While a command runs nothing is posted: its end calls commandEnded, so no event goes round the
    // queue again and again waiting for it.
    if (scheduled || waiting.empty() || CommandInput::active())
        return;
    scheduled = true;
    // Posted to the window itself, like every other call it runs from its event queue.
    QMetaObject::invokeMethod(
        parent(), [this] { runNext(); }, Qt::QueuedConnection);
}

void CommandQueue::runNext()
{
    scheduled = false;
    while (!waiting.empty() && !CommandInput::active()) {
        const std::function<void()> command = std::move(waiting.front());
        waiting.pop_front();
        command();
    }
}

} // namespace tess
