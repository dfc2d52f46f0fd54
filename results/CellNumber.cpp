#include "CellNumber.h"

#include "analysis/Error.h"
#include "results/NumberText.h"

#include <QLocale>

#include <cfloat>
#include <cmath>

namespace tess {

double cellNumber(const QString &text, QChar decimalSeparator)
{
    const long double value = textToFloat(text, decimalSeparator);
    // Extended precision reaches far beyond a double; such a value has no double to become.
    if (std::fabs(value) > DBL_MAX)
        throw Error(QStringLiteral("'%1' is not a valid floating point value").arg(text));
    return static_cast<double>(value);
}

std::optional<double> cellNumberIfAny(const QString &text, QChar decimalSeparator)
{
    try {
        return cellNumber(text, decimalSeparator);
    } catch (const Error &) {
        return std::nullopt;
    }
}

QChar localeDecimalSeparator()
{
    const QString point = QLocale().decimalPoint();
    return point.isEmpty() ? QLatin1Char('.') : point.front();
}

} // namespace tess
