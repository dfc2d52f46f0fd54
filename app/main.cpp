#include "app/CommandInput.h"
#include "app/DesktopDialogs.h"
#include "app/DisplayGuard.h"
#include "app/ErrorBox.h"
#include "app/Unit1.h"
#include "app/WindowPlacement.h"
#include "base/FileName.h"

#include <QApplication>
#include <QScreen>
#include <QSettings>
#include <QTimer>

#include <exception>
#include <memory>

namespace {
// The window starts as the last run left it, or wide enough for the tables' values on a screen with
// room; a screen smaller than the design size gets a window that fits it, title bar and frame
// included, so that every control stays within reach.
void placeOnScreen(tess::TForm1 &window, const QSettings &settings)
{
    const QScreen *screen = window.screen();
    if (!screen)
        return;
    const QRect room = screen->availableGeometry();
    const QSize frame(8, 32); // the window manager's frame and title bar, before it tells
    tess::applyPlacement(window, tess::startPlacement(window, room.size() - frame, settings));
    if (window.width() + frame.width() >= room.width() || window.height() + frame.height() >= room.height())
        window.move(room.topLeft());
}
} // namespace

// Starts the window; a results file on the command line is opened and image paths are handled as one
// drop once it is shown, after the question whether to restore results left by a crash.
// Any failure while starting shows one error box, and the process still ends with status 0; only a
// missing display ends it with status 1.
int main(int argc, char *argv[])
{
    tess::DisplayGuard display; // no display: one line pointing to tessarine-cli, exit status 1
    QApplication application(argc, argv);
    display.release();
    QApplication::setApplicationName(QStringLiteral("Tessarine"));
    QApplication::setOrganizationName(QStringLiteral("Tessarine"));
    tess::DesktopDialogs startup;
    tess::runGuarded(startup, [&] {
        QSettings settings;
        tess::TForm1 Form1;
        placeOnScreen(Form1, settings);
        Form1.show();
        // The results are copied for a crash from the first change on; a copy left by a window that
        // did not close normally is offered back first.
        const QString recovery = tess::TForm1::recoveryFolder();
        tess::runGuarded(Form1.dialogs(), [&] { Form1.startRecovery(recovery); });
        // File names are taken by their bytes, also those that are not UTF-8.
        QStringList paths;
        for (int k = 1; k < argc; ++k)
            paths << tess::fileNameFromBytes(argv[k]);
        // The files are opened once the recovery question is answered: from a timer of their own they
        // would run inside the question's event loop, and a restore would then replace what they wrote.
        QTimer::singleShot(0, &Form1, [&] {
            {
                // The window takes no drop while the question is open: a drop would run before the answer.
                const tess::CommandInput noInput(&Form1);
                tess::runGuarded(Form1.dialogs(), [&] { Form1.offerRecovery(recovery); });
            }
            if (!paths.isEmpty())
                tess::runGuarded(Form1.dialogs(), [&] { Form1.openFiles(paths); });
        });
        QApplication::exec();
        tess::savePlacement(Form1, settings);
    });
    return 0;
}
