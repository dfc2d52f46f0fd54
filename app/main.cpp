#include "app/DisplayGuard.h"
#include "app/DesktopDialogs.h"
#include "app/ErrorBox.h"
#include "app/Unit1.h"

#include <QApplication>
#include <QScreen>
#include <QTimer>

#include <exception>
#include <memory>

namespace {
// A screen smaller than the design size gets a window that fits it, title bar and frame included,
// so that every control stays within reach; the layout rules of a resize place the controls.
void fitToScreen(QWidget &window)
{
    const QScreen *screen = window.screen();
    if (!screen)
        return;
    const QRect room = screen->availableGeometry();
    const QSize frame(8, 32); // the window manager's frame and title bar, before it tells
    const QSize fitting = window.size().boundedTo(room.size() - frame);
    if (fitting == window.size())
        return;
    window.resize(fitting);
    window.move(room.topLeft());
}
} // namespace

// Starts the window; image paths on the command line are handled as one drop once it is shown.
// Any failure while starting shows one error box, and the process still ends with status 0; only a
// missing display ends it with status 1.
int main(int argc, char *argv[])
{
    tess::DisplayGuard display; // no display: one line pointing to tessarine-cli, exit status 1
    QApplication application(argc, argv);
    display.release();
    QApplication::setApplicationName(QStringLiteral("Tessarine"));
    tess::DesktopDialogs startup;
    tess::runGuarded(startup, [&] {
        tess::TForm1 Form1;
        fitToScreen(Form1);
        Form1.show();
        QStringList paths = QApplication::arguments();
        paths.removeFirst();
        if (!paths.isEmpty())
            QTimer::singleShot(0, &Form1, [&] { tess::runGuarded(Form1.dialogs(), [&] { Form1.WMDropFiles(paths); }); });
        QApplication::exec();
    });
    return 0;
}
