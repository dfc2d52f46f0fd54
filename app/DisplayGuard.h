#pragma once

#include <QString>
#include <QtGlobal>

namespace tess {

// Guards the start of the window system: while it lives, a display that is missing or cannot be
// reached ends the program with one line on standard error that points to tessarine-cli, and exit
// status 1, instead of Qt's report on its platform plugins and an abort. Make it before the
// QApplication and release it once that stands; the window system's messages held back meanwhile
// are then passed on.
class DisplayGuard {
public:
    DisplayGuard();
    ~DisplayGuard();
    void release();

    DisplayGuard(const DisplayGuard &) = delete;
    DisplayGuard &operator=(const DisplayGuard &) = delete;

private:
    QtMessageHandler previous = nullptr;
    bool active = false;
};

// The line a start without a usable display prints.
QString noDisplayMessage();

} // namespace tess
