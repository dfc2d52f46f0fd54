// The window as a whole process, for timing against the batch command on the same picture: starts
// the window, drops FILE on it as the file manager would, and exits as soon as the value is in the red
// table and painted, printing it. With --start-only it exits once the window is shown and painted, which gives
// the start-up share of the figure. Run with QT_QPA_PLATFORM=offscreen.
//
//     window_drop FILE        the settings of bench/run-all's batch command: single detection on red,
//                             threshold 30, sliders at 2304 and 6909, 5x
//     window_drop --time FILE the same, and a second line: the wall and CPU seconds from the drop to
//                             the painted value, the time a person waits once the window is up
#include "app/GridCells.h"
#include "app/RadioGroup.h"
#include "app/ResultsGrid.h"
#include "app/Unit1.h"

#include <QApplication>
#include <QComboBox>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QMimeData>
#include <QSlider>
#include <QTimer>
#include <QUrl>

#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>

namespace {
// A control of the window by its object name.
template <typename T> T *control(const QWidget &form, const char *name)
{
    return form.findChild<T *>(QString::fromLatin1(name));
}

double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval &t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QStringList arguments = QApplication::arguments().mid(1);
    const bool timed = !arguments.isEmpty() && arguments.front() == QStringLiteral("--time");
    if (timed)
        arguments.removeFirst();
    if (arguments.size() != 1) {
        std::fprintf(stderr, "usage: window_drop [--time] FILE | --start-only\n");
        return 2;
    }
    tess::TForm1 form;
    control<tess::RadioGroup>(form, "RadioGroup3")->setItemIndex(1); // R,G,B > T
    control<tess::RadioGroup>(form, "RadioGroup2")->setItemIndex(0);
    control<QSlider>(form, "TrackBar1")->setValue(30);
    // The size sliders as the batch command starts them: neither at an end that the analysis moves.
    auto *lower = control<QSlider>(form, "TrackBar2");
    auto *upper = control<QSlider>(form, "TrackBar3");
    lower->setMaximum(2304);
    lower->setValue(2304);
    upper->setMaximum(6910);
    upper->setValue(6909);
    auto *passes = control<QComboBox>(form, "ComboBox1");
    passes->setCurrentIndex(passes->findText(QStringLiteral("5x")));
    form.show();
    // The window is up and painted before the drop, as it is when a person drops a file on it; what
    // is timed from the drop on is the drop alone.
    QApplication::processEvents();
    form.repaint();
    QApplication::processEvents();
    // Leaving at once, without tearing the window down, as the batch command's figure has no window
    // to close either: what is timed is the start and the drop.
    QElapsedTimer sinceDrop;
    double cpuAtDrop = 0;
    const auto leave = [&](const QString &value) {
        std::printf("%s\n", qPrintable(value));
        if (timed && sinceDrop.isValid())
            std::printf("%.4f %.4f\n", double(sinceDrop.nsecsElapsed()) / 1e9, cpuSeconds() - cpuAtDrop);
        std::fflush(stdout);
        std::_Exit(0);
    };
    if (arguments.front() == QStringLiteral("--start-only")) {
        QTimer::singleShot(0, &form, [&] { leave(QString()); });
        return QApplication::exec();
    }
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(arguments.front())});
    QTimer::singleShot(0, &form, [&] {
        // Where a file manager would deliver it: to the control in the middle of the window that
        // takes drops, or its nearest parent that does, entered first.
        const QPoint middle = form.rect().center();
        QWidget *target = form.childAt(middle);
        while (target && !target->isWindow() && !target->acceptDrops())
            target = target->parentWidget();
        if (!target)
            target = &form;
        const QPoint at = target->mapFrom(&form, middle);
        cpuAtDrop = cpuSeconds();
        sinceDrop.start();
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &drop);
        if (!drop.isAccepted()) {
            std::fprintf(stderr, "the window took no drop\n");
            std::_Exit(1);
        }
    });
    // The value is looked for whenever the event loop runs, as a person would see it appear.
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &form, [&] {
        const QString value = tess::cellText(form.grid(tess::RedTable), 0, 0);
        if (value.isEmpty())
            return;
        // Painted with everything else the command has changed so far and not yet painted, as the
        // window's next paint would show it.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
        form.grid(tess::RedTable)->repaint();
        leave(value);
    });
    poll.start(1);
    return QApplication::exec();
}
