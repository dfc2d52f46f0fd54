#pragma once

#include <QString>

#include <ostream>

// Shows a QString in a failed expectation as its text.
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}
