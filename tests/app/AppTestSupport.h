#pragma once

#include "app/Unit1.h"

#include <QImage>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

namespace tess::test {

// A control of the window by its object name; fails the test when there is none.
template <typename T> T *control(const QWidget &form, const char *name)
{
    T *found = form.findChild<T *>(QString::fromLatin1(name));
    if (!found)
        qFatal("no control %s", name);
    return found;
}

// Drops local files on the window at a point of the given control, the way Qt's window delivers
// a drop: to the control under the point, or the nearest parent that accepts drops. Returns
// whether a widget took the drop.
// The window takes a drop at once and runs the batch from its event queue: dropFiles also runs the
// batch before it returns; dropFilesOnly leaves it waiting in the queue, for runQueuedCommands.
bool dropFiles(QWidget &form, QWidget *over, const QStringList &paths);
bool dropFilesOnly(QWidget &form, QWidget *over, const QStringList &paths);
void runQueuedCommands(QWidget &form);
bool dropText(QWidget &form, QWidget *over, const QString &text);

// Collects the messages the window would show in message boxes while it lives.
class ErrorCatcher {
public:
    ErrorCatcher();
    ~ErrorCatcher();
    QStringList messages; // error boxes
    QStringList notices;  // information boxes
};

// An image of red squares on black (detected on the red channel at the default threshold), saved
// into dir under the given name.
QString saveCells(const QTemporaryDir &dir, const QString &name, int width, int height, int cells);

// Saves a picture into dir under the given name and returns its path.
QString saveImage(const QTemporaryDir &dir, const QString &name, const QImage &image);

} // namespace tess::test
