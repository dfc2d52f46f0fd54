#include "app/DisplayGuard.h"
#include "app/ErrorBox.h"
#include "app/Unit1.h"

#include <QApplication>
#include <QTimer>

#include <exception>
#include <memory>

// Starts the window; image paths on the command line are handled as one drop once it is shown.
// Any failure while starting shows one error box, and the process still ends with status 0; only a
// missing display ends it with status 1.
int main(int argc, char *argv[])
{
    tess::DisplayGuard display; // no display: one line pointing to tessarine-cli, exit status 1
    QApplication application(argc, argv);
    display.release();
    QApplication::setApplicationName(QStringLiteral("Tessarine"));
    tess::runGuarded([&] {
        tess::TForm1 Form1;
        Form1.show();
        QStringList paths = QApplication::arguments();
        paths.removeFirst();
        if (!paths.isEmpty())
            QTimer::singleShot(0, &Form1, [&] { tess::runGuarded([&] { Form1.WMDropFiles(paths); }); });
        QApplication::exec();
    });
    return 0;
}
