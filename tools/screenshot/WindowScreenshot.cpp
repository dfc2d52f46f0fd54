// Opens the window at its design size, analyses the given images as one drop, widens the results
// side so that the tables' numbers show whole and saves a picture of the window: tools/make-screenshot
// uses it to keep the README's screenshot up to date.
#include "app/ErrorBox.h"
#include "app/Unit1.h"

#include <QApplication>
#include <QPixmap>

#include <cstdio>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QStringList arguments = QApplication::arguments();
    arguments.removeFirst();
    if (arguments.size() < 2) {
        std::fprintf(stderr, "usage: tessarine-screenshot OUTPUT.png IMAGE...\n");
        return 2;
    }
    const QString output = arguments.takeFirst();
    tess::TForm1 Form1;
    Form1.show();
    QApplication::processEvents();
    // The drop runs on from the event queue while the engine works: the picture waits for its end.
    try {
        QCoro::Task<> drop = Form1.WMDropFiles(arguments);
        QCoro::waitFor(drop);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    // The results side widened with the splitter, as a user does to read the tables' numbers whole.
    Form1.resize(1200 + 3 + 402, 916);
    Form1.setResultsWidth(1200);
    QApplication::processEvents();
    if (!Form1.grab().save(output)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(output));
        return 1;
    }
    return 0;
}
