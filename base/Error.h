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

} // namespace tess
