#include "DisplayGuard.h"

#include <QByteArray>
#include <QList>

#include <cstdio>
#include <cstdlib>
#include <utility>

namespace tess {
namespace {

QtMessageHandler passOn = nullptr;

// A message with its context; the context's texts point into the code that logs them, so they
// outlive the message.
struct HeldMessage {
    QtMsgType type;
    const char *file;
    int line;
    const char *function;
    const char *category;
    QString text;
};
QList<HeldMessage> held;

bool fromWindowSystem(const QMessageLogContext &context)
{
    return context.category && qstrncmp(context.category, "qt.qpa", 6) == 0;
}

void guardHandler(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    // Qt ends the start with this fatal message when no platform plugin could open a display.
    if (type == QtFatalMsg && text.contains(QLatin1String("platform plugin"))) {
        std::fprintf(stderr, "%s\n", noDisplayMessage().toLocal8Bit().constData());
        std::fflush(stderr);
        std::_Exit(1);
    }
    if (type != QtFatalMsg && fromWindowSystem(context)) {
        held.append({type, context.file, context.line, context.function, context.category, text});
        return;
    }
    if (passOn)
        passOn(type, context, text);
    else
        std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
}

} // namespace

QString noDisplayMessage()
{
    const QByteArray display = qgetenv("DISPLAY");
    const QString which =
        display.isEmpty() && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
            ? QStringLiteral("no graphical display was found (DISPLAY is not set)")
            : QStringLiteral("the graphical display %1 cannot be opened")
                  .arg(QString::fromLocal8Bit(display.isEmpty() ? qgetenv("WAYLAND_DISPLAY") : display));
    return QStringLiteral("tessarine: %1; the window needs one. Without a display, analyse images with the "
                          "batch command: tessarine-cli IMAGE... (see tessarine-cli --help).")
        .arg(which);
}

DisplayGuard::DisplayGuard()
{
    previous = qInstallMessageHandler(guardHandler);
    passOn = previous;
    active = true;
}

DisplayGuard::~DisplayGuard()
{
    release();
}

void DisplayGuard::release()
{
    if (!active)
        return;
    active = false;
    qInstallMessageHandler(previous);
    const QList<HeldMessage> messages = std::exchange(held, {});
    for (const HeldMessage &m : messages)
        qt_message_output(m.type, QMessageLogContext(m.file, m.line, m.function, m.category), m.text);
}

} // namespace tess
