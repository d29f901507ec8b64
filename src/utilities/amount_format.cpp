#include "utilities/amount_format.h"

#include <cmath>

namespace amount_format {

QString grouped(double amount) {
    // std::round rounds halves away from zero, as printf's "%.0f" does not.
    const double whole = std::isfinite(amount) ? std::round(amount) : 0.0;
    if (whole == 0.0)
        return QStringLiteral("0");
    // 'f' with no decimals prints every digit of any magnitude, never an exponent.
    const QString digits = QString::number(std::fabs(whole), 'f', 0);
    QString out;
    out.reserve(digits.size() + digits.size() / 2 + 1);
    const qsizetype n = digits.size();
    for (qsizetype i = 0; i < n; ++i) {
        const qsizetype left = n - i;  // digits from here to the end
        if (i > 0 && (left == 3 || (left > 3 && (left - 3) % 2 == 0)))
            out.append(QLatin1Char(','));
        out.append(digits.at(i));
    }
    if (whole < 0)
        out.prepend(QLatin1Char('-'));
    return out;
}

}  // namespace amount_format
