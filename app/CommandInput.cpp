#include "CommandInput.h"

#include "CommandQueue.h"

#include <QApplication>
#include <QCoreApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QWidget>

namespace tess {

namespace {
CommandInput *running = nullptr;

bool isUserInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::ContextMenu:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::TabletMove:
    case QEvent::Close:
        return true;
    default:
        return false;
    }
}
} // namespace

CommandInput::CommandInput(QWidget *commandWindow) : window(commandWindow), outermost(running == nullptr)
{
    if (!outermost)
        return;
    running = this;
    QCoreApplication::instance()->installEventFilter(this);
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

CommandInput::~CommandInput()
{
    if (!outermost)
        return;
    QCoreApplication::instance()->removeEventFilter(this);
    QApplication::restoreOverrideCursor();
    running = nullptr;
    // A close asked for during the command comes now, with the question it may ask.
    if (close)
        QMetaObject::invokeMethod(window, &QWidget::close, Qt::QueuedConnection);
    // The commands that came in meanwhile may start now.
    if (auto *queue = window->findChild<CommandQueue *>(QString(), Qt::FindDirectChildrenOnly))
        queue->commandEnded();
}

bool CommandInput::active()
{
    return running != nullptr;
}

bool CommandInput::stopRequested()
{
    return running && (running->stop || running->close);
}

bool CommandInput::closeRequested()
{
    return running && running->close;
}

bool CommandInput::eventFilter(QObject *watched, QEvent *event)
{
    if (!watched->isWidgetType() || !isUserInput(event->type()))
        return false;
    auto *widget = static_cast<QWidget *>(watched);
    if (widget->window() != window)
        return false;
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape)
        stop = true;
    // A refused drag shows the file manager at once that nothing will be dropped here.
    if (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove)
        event->ignore();
    // Closing the window stops a batch after the current file; the window closes after the command.
    if (event->type() == QEvent::Close) {
        close = close || watched == window;
        event->ignore();
    }
    return true;
}

} // namespace tess
