/*
 * Reads a roll number text as an integer by two separate rules, one for digits alone and one that
 * also takes signs and hex. Both trim first and return none for a text they refuse.
 */
#include "models/roll_number.h"

#include <limits>

namespace roll_number {
namespace {

// Gives -1 for a character that is no digit in this base, such as 'a' in base 10.
int digitValue(QChar c, int base) {
    const char16_t u = c.unicode();
    int v = -1;
    if (u >= u'0' && u <= u'9')
        v = u - u'0';
    else if (u >= u'a' && u <= u'f')
        v = u - u'a' + 10;
    else if (u >= u'A' && u <= u'F')
        v = u - u'A' + 10;
    return v >= 0 && v < base ? v : -1;
}

}  // namespace

std::optional<qint64> digitsOnly(const QString& roll) {
    const QString t = roll.trimmed();
    // 18 digits always fit in 64 bits.
    if (t.isEmpty() || t.size() > 18)
        return std::nullopt;
    for (QChar c : t)
        if (c < u'0' || c > u'9')
            return std::nullopt;
    return t.toLongLong();
}

std::optional<qint64> signedDecimalOrHex(const QString& roll) {
    const QString t = roll.trimmed();
    qsizetype i = 0;
    bool negative = false;
    if (i < t.size() && (t[i] == u'+' || t[i] == u'-')) {
        negative = t[i] == u'-';
        ++i;
    }
    int base = 10;
    if (i + 1 < t.size() && t[i] == u'0' && (t[i + 1] == u'x' || t[i + 1] == u'X')) {
        base = 16;
        i += 2;
    }
    // Catches a blank text, a lone sign and a bare "0x".
    if (i == t.size())
        return std::nullopt;
    // Accumulated as a negative number, which reaches the minimum of 64 bits.
    constexpr qint64 kMin = std::numeric_limits<qint64>::min();
    qint64 value = 0;
    for (; i < t.size(); ++i) {
        const int d = digitValue(t[i], base);
        if (d < 0)
            return std::nullopt;
        // Tested before multiplying, since signed overflow is undefined. The division truncates
        // toward zero: with value -922337203685477580 in base 10, d = 8 reaches the minimum
        // exactly and passes, while d = 9 is refused.
        if (value < (kMin + d) / base)
            return std::nullopt;
        value = value * base - d;
    }
    if (negative)
        return value;
    // The minimum has no positive counterpart, so negating it would overflow.
    if (value == kMin)
        return std::nullopt;
    return -value;
}

}  // namespace roll_number
