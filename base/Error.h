#pragma once

#include "base/FileName.h"

#include <QString>

#include <stdexcept>

namespace tess {

// An error the user is told about: its message is shown as it stands, with the bytes of a file name
// that are not UTF-8 shown as U+FFFD.
class Error : public std::runtime_error {
public:
    explicit Error(const QString &message) : Error(shownText(message), 0) {}
    QString message() const { return text; }

private:
    Error(const QString &shown, int) : std::runtime_error(shown.toStdString()), text(shown) {}
    QString text;
};

// What the user is told when the memory runs out during a command (std::bad_alloc), in the window
// and in the batch command alike.
inline QString outOfMemoryMessage()
{
    return QStringLiteral("Not enough memory to analyse this image. Close other programs, or analyse fewer "
                          "images at once.");
}

} // namespace tess
