#pragma once

#include <QChar>
#include <QString>

#include <optional>

namespace tess {

// A table cell's text as the double-precision number every reader of the tables works with, in the
// user's decimal convention. A text that is not a number, or whose value lies beyond the range of a
// double, throws tess::Error "'<text>' is not a valid floating point value".
double cellNumber(const QString &text, QChar decimalSeparator);

// The same reading for a caller that only asks whether the text is a number.
std::optional<double> cellNumberIfAny(const QString &text, QChar decimalSeparator);

// The decimal separator of the user's locale, in which the tables' number texts are written.
QChar localeDecimalSeparator();

} // namespace tess
