#pragma once

#include <QString>

#include <stdexcept>

namespace tess {

// An error the user is told about: its message is shown as it stands.
class Error : public std::runtime_error {
public:
    explicit Error(const QString &message) : std::runtime_error(message.toStdString()), text(message) {}
    QString message() const { return text; }

private:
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
