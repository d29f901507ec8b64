/*
 * Turns numbers into display text and typed text back into numbers. Typed text goes through
 * readNumber() and then isWithin(), joined in numberIn(), and the box rules and messages rest on
 * that one path. Sums go through boundedFigure() before figure() rounds and, if asked, groups
 * them.
 */
#include "models/number_format.h"

#include <QLocale>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace number_format {

QString shortest(double v) {
    QString s = QString::number(v, 'f', QLocale::FloatingPointShortest);
    // Infinity and NaN have no point in their text either; the finite test keeps them from getting
    // ".0".
    if (std::isfinite(v) && !s.contains(u'.'))
        s += QStringLiteral(".0");
    return s;
}

QString twoDecimals(double v) {
    QString s = QString::number(v, 'f', 2);
    // A small negative such as -0.004 prints as "-0.00"; dropping the sign leaves "0.00".
    if (s == QLatin1String("-0.00"))
        s.remove(0, 1);
    return s;
}

QString whole(double v) {
    if (!std::isfinite(v))
        return QStringLiteral("0");
    // round() takes halves away from zero, as the amounts want; printf would round
    // them to even.
    QString s = QString::number(std::round(v), 'f', 0);
    // Reached by values such as -0.4, which round to negative zero.
    if (s == QLatin1String("-0"))
        s.remove(0, 1);
    return s;
}

namespace {
// Groups the digits of an integer text, after its sign.
QString grouped(const QString& integer) {
    const bool negative = integer.startsWith(u'-');
    const QString digits = negative ? integer.mid(1) : integer;
    if (digits.size() <= 3)
        return integer;
    QString out = digits.right(3);
    qsizetype end = digits.size() - 3;
    // Takes pairs from the right; max() lets the leftmost group be a single digit. For 123456, out
    // starts as "456" with end at 3, then gets "23" and "1" in front: "1,23,456".
    while (end > 0) {
        const qsizetype start = std::max<qsizetype>(0, end - 2);
        out.prepend(digits.mid(start, end - start) + u',');
        end = start;
    }
    return negative ? QStringLiteral("-") + out : out;
}
}  // namespace

QString indianGrouped(qint64 v) {
    return grouped(QString::number(v));
}

QString wholeIndianGrouped(double v) {
    return grouped(whole(v));
}

std::optional<double> readNumber(const QString& text) {
    static const QRegularExpression kNumber(
        QStringLiteral("^[+-]?([0-9]+\\.?[0-9]*|\\.[0-9]+)([eE][+-]?[0-9]+)?$"));
    const QString t = text.trimmed();
    if (!kNumber.match(t).hasMatch())
        return std::nullopt;
    bool ok = false;
    const double v = QLocale::c().toDouble(t, &ok);
    // The pattern already refuses words such as "inf", but "1e999" matches it and is stopped here.
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    // Negative zero compares equal to 0, so it leaves as plain 0.0.
    return v == 0 ? 0.0 : v;
}

bool isWithin(double v, const NumberRange& range) {
    // NaN fails both comparisons, so it is within no range.
    return v >= range.least && v <= range.most && (!range.whole || v == std::trunc(v));
}

std::optional<double> numberIn(const QString& text, const NumberRange& range) {
    const std::optional<double> v = readNumber(text);
    if (!v || !isWithin(*v, range))
        return std::nullopt;
    return v;
}

std::optional<QString> numberError(const QString& text, const NumberRange& range,
                                   const QString& invalid, const std::optional<QString>& required) {
    if (text.trimmed().isEmpty())
        return required;
    if (!numberIn(text, range))
        return invalid;
    return std::nullopt;
}

bool isAcceptableAmount(const QString& text) {
    return text.trimmed().isEmpty() || numberIn(text, kFeeRange);
}

std::optional<double> amountValue(const QString& text) {
    if (!isAcceptableAmount(text))
        return std::nullopt;
    // A blank text gets past the check above, and readNumber() then gives none for it.
    return readNumber(text);
}

std::optional<QString> feeAmountError(const QString& text) {
    return numberError(text, kFeeRange, QStringLiteral("Enter a valid fee amount"));
}

double boundedFigure(double sum) {
    // Needs its own test: clamp() would hand NaN back, as it is neither below nor above a bound.
    if (std::isnan(sum))
        return 0.0;
    return std::clamp(sum, -kFigureLimit, kFigureLimit);
}

QString figure(double sum, bool grouped) {
    const double v = boundedFigure(sum);
    // The parameter hides the function grouped() in this body; the pointer picks one formatter for
    // all three results.
    const auto text = grouped ? &wholeIndianGrouped : &whole;
    if (v > kMostShownFigure)
        return QStringLiteral("> ") + text(kMostShownFigure);
    if (v < -kMostShownFigure)
        return QStringLiteral("< ") + text(-kMostShownFigure);
    return text(v);
}

}  // namespace number_format
