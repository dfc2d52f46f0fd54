#include "NumberText.h"

#include "analysis/Error.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

namespace tess {
namespace {

// A finite non-zero value rounded to a number of significant digits: sign, digits without
// trailing zeros, and the decimal exponent of the first digit (value = d.ddd x 10^exponent).
struct Decimal {
    bool negative = false;
    std::string digits;
    int exponent = 0;
};

Decimal roundToSignificant(long double value, int significant)
{
    // to_chars rounds correctly and, unlike printf, ignores the process locale.
    char buffer[64];
    const auto end =
        std::to_chars(buffer, buffer + sizeof buffer - 1, value, std::chars_format::scientific, significant - 1).ptr;
    *end = '\0';
    Decimal d;
    const char *p = buffer;
    if (*p == '-') {
        d.negative = true;
        ++p;
    }
    for (; *p && *p != 'e'; ++p)
        if (*p != '.')
            d.digits += *p;
    d.exponent = std::atoi(p + 1);
    while (d.digits.size() > 1 && d.digits.back() == '0')
        d.digits.pop_back();
    return d;
}

QString nonFinite(long double value)
{
    if (std::isnan(value))
        return QStringLiteral("NAN");
    return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
}

// d.ddd followed by E, the exponent's sign when negative and at least minExponentDigits digits.
QString scientific(const Decimal &d, QChar separator, int minExponentDigits)
{
    QString text = d.negative ? QStringLiteral("-") : QString();
    text += QChar(d.digits[0]);
    if (d.digits.size() > 1) {
        text += separator;
        text += QString::fromLatin1(d.digits.data() + 1, qsizetype(d.digits.size() - 1));
    }
    text += QLatin1Char('E');
    if (d.exponent < 0)
        text += QLatin1Char('-');
    text += QString::number(std::abs(d.exponent)).rightJustified(minExponentDigits, QLatin1Char('0'));
    return text;
}

// Plain notation of d with at least minDecimals decimals.
QString fixed(const Decimal &d, QChar separator, int minDecimals)
{
    std::string integerPart, fraction;
    if (d.exponent >= 0) {
        const size_t integerDigits = size_t(d.exponent) + 1;
        integerPart = d.digits.substr(0, std::min(integerDigits, d.digits.size()));
        integerPart.resize(integerDigits, '0');
        if (d.digits.size() > integerDigits)
            fraction = d.digits.substr(integerDigits);
    } else {
        integerPart.push_back('0');
        fraction.assign(size_t(-d.exponent - 1), '0');
        fraction += d.digits;
    }
    if (fraction.size() < size_t(minDecimals))
        fraction.resize(size_t(minDecimals), '0');
    QString text = d.negative ? QStringLiteral("-") : QString();
    text += QString::fromStdString(integerPart);
    if (!fraction.empty()) {
        text += separator;
        text += QString::fromStdString(fraction);
    }
    return text;
}

} // namespace

QString generalText(long double value, QChar decimalSeparator)
{
    if (!std::isfinite(value))
        return nonFinite(value);
    if (value == 0)
        return QStringLiteral("0");
    const Decimal d = roundToSignificant(value, 15);
    if (d.exponent >= 15 || d.exponent < -4)
        return scientific(d, decimalSeparator, 1);
    return fixed(d, decimalSeparator, 0);
}

QString tableText(long double value, QChar decimalSeparator)
{
    if (!std::isfinite(value))
        return nonFinite(value);
    // Below 1 the limit of 3 decimals keeps fewer digits than 4 significant ones; from 1 upwards
    // the 4 significant digits do.
    if (std::fabs(value) < 1) {
        char buffer[64];
        const auto end = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 3).ptr;
        QString text = QString::fromLatin1(buffer, end - buffer);
        if (text == QLatin1String("-0.000"))
            text.remove(0, 1);
        return text.replace(QLatin1Char('.'), decimalSeparator);
    }
    const Decimal d = roundToSignificant(value, 4);
    if (d.exponent >= 4)
        return scientific(d, decimalSeparator, 3);
    return fixed(d, decimalSeparator, 3);
}

long double textToFloat(const QString &text, QChar decimalSeparator)
{
    const auto invalid = [&] { return Error(QStringLiteral("'%1' is not a valid floating point value").arg(text)); };
    const QString trimmed = text.trimmed();
    std::string plain;
    plain.reserve(size_t(trimmed.size()));
    int i = 0;
    const int n = int(trimmed.size());
    const auto isDigit = [&](int k) {
        return k < n && trimmed[k] >= QLatin1Char('0') && trimmed[k] <= QLatin1Char('9');
    };
    if (i < n && (trimmed[i] == QLatin1Char('+') || trimmed[i] == QLatin1Char('-')))
        plain += char(trimmed[i++].unicode());
    int mantissaDigits = 0;
    for (; isDigit(i); ++i, ++mantissaDigits)
        plain += char(trimmed[i].unicode());
    if (i < n && trimmed[i] == decimalSeparator) {
        plain += '.';
        for (++i; isDigit(i); ++i, ++mantissaDigits)
            plain += char(trimmed[i].unicode());
    }
    if (mantissaDigits == 0)
        throw invalid();
    if (i < n && (trimmed[i] == QLatin1Char('e') || trimmed[i] == QLatin1Char('E'))) {
        plain += 'e';
        ++i;
        if (i < n && (trimmed[i] == QLatin1Char('+') || trimmed[i] == QLatin1Char('-')))
            plain += char(trimmed[i++].unicode());
        if (!isDigit(i))
            throw invalid();
        for (; isDigit(i); ++i)
            plain += char(trimmed[i].unicode());
    }
    if (i != n)
        throw invalid();
    // from_chars reads '.' whatever the process locale, and rounds correctly.
    if (plain.front() == '+')
        plain.erase(0, 1);
    long double value = 0;
    const auto result = std::from_chars(plain.data(), plain.data() + plain.size(), value);
    if (result.ec != std::errc() || !std::isfinite(value))
        throw invalid();
    return value;
}

QString intervalText(double low, double high, QChar decimalSeparator)
{
    const auto bound = [&](double v) {
        if (std::isinf(v))
            return QStringLiteral("infinity");
        const double rounded = std::abs(v) >= 100 ? std::round(v) : std::round(v * 10) / 10;
        return generalText(rounded, decimalSeparator);
    };
    return QStringLiteral("%1 to %2").arg(bound(low), bound(high));
}

} // namespace tess
