#pragma once

#include <QChar>
#include <QString>

#include <ostream>

// Shows a QString in a failed expectation as its text.
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace tess::test {

// The two decimal separators the results are checked in.
inline const QChar Point = QLatin1Char('.');
inline const QChar Comma = QLatin1Char(',');

// A QString from a literal, short enough for tables of cases.
inline QString s(const char *text)
{
    return QString::fromUtf8(text);
}

} // namespace tess::test
