#pragma once

#include <QChar>
#include <QString>

namespace tess {

// The two ways numbers are written for the user, and the conversion back, all with the user's
// decimal separator as a parameter.

// Plain decimal notation with at most 15 significant digits and no trailing zeros; scientific
// notation (1E15, 1.5E-7) from 10^15 upwards and below 0.0001.
QString generalText(long double value, QChar decimalSeparator);

// Fixed notation with 3 decimals after rounding to at most 4 significant digits and at most
// 3 decimals (12.3456 gives 12.350); from 9999.5 upwards scientific, as 1.235E004 or 1E004.
QString tableText(long double value, QChar decimalSeparator);

// An interval of counts as "low to high", each rounded to a whole number from 100 on and to one decimal
// below (an interval is no more exact than that); an infinite bound is "infinity".
QString intervalText(double low, double high, QChar decimalSeparator);

// Reads a number written with the given decimal separator: optional sign, digits, optional
// fraction and exponent, surrounding blanks allowed. Anything else throws tess::Error
// "'<text>' is not a valid floating point value".
long double textToFloat(const QString &text, QChar decimalSeparator);

} // namespace tess
