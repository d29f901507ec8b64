/*
 * Turns the raw bytes of one input into numbers, texts, dates and column values, and prints values
 * back for failure messages. byte() moves the cursor m_at forward and below() builds a number from
 * it; the other generators draw through these two, so the order of draws decides what an input
 * means. Adding, dropping or moving a draw shifts the meaning of the bytes after it, and a saved
 * input then replays as another case. The tally of outcomes is separate state, filled by
 * countOutcome and emptied by takeOutcomes.
 */
#include "fuzz_input.h"

#include <QMap>

#include <cmath>
#include <limits>

namespace {
// QMap keeps its keys sorted, so runs with the same outcomes print the same line. The map has no
// lock, so counting has to stay on one thread.
QMap<QString, int> g_outcomes;
}

void countOutcome(const char* outcome) {
    ++g_outcomes[QString::fromUtf8(outcome)];
}

QString takeOutcomes() {
    QStringList parts;
    for (auto it = g_outcomes.cbegin(); it != g_outcomes.cend(); ++it)
        parts.append(QStringLiteral("%1 %2").arg(it.value()).arg(it.key()));
    // Emptied so that the next run counts from zero; the parts already hold their own text.
    g_outcomes.clear();
    return parts.join(QStringLiteral(", "));
}

uint8_t FuzzInput::byte() {
    // Past the end this gives 0 and leaves the cursor alone, so nothing beyond m_size is read.
    return m_at < m_size ? m_data[m_at++] : 0;
}

quint64 FuzzInput::below(quint64 n) {
    if (n <= 1)
        return 0;
    // As few bytes as the range needs, so short inputs still reach many choices.
    quint64 v = 0;
    // One byte per round, high byte first: n = 256 gives span 255 and takes one byte, n = 257
    // gives span 256 and takes two. With n = 8, a byte of 11 gives 11 % 8 = 3.
    for (quint64 span = n - 1; span; span >>= 8) v = (v << 8) | byte();
    // The remainder favours low values when n does not divide the drawn range: for n = 200, one
    // byte makes 0 to 55 twice as likely as the rest.
    return v % n;
}

qint64 FuzzInput::between(qint64 lo, qint64 hi) {
    // hi must not be below lo, and hi - lo has to fit in a qint64. Adding 1 makes hi reachable:
    // between(1, 7) draws 0 to 6 and returns 1 to 7.
    return lo + qint64(below(quint64(hi - lo) + 1));
}

QByteArray FuzzInput::bytes(qsizetype maxLength) {
    const qsizetype n = qsizetype(below(quint64(maxLength) + 1));
    QByteArray out;
    out.reserve(n);
    // The drawn length is an upper bound: when the input ends early the result is shorter, not
    // filled up with zeros.
    for (qsizetype i = 0; i < n && !exhausted(); ++i) out.append(char(byte()));
    return out;
}

QString FuzzInput::text(int maxPieces, bool loneSurrogates) {
    static const QStringList pieces = {
        QStringLiteral(","),
        QStringLiteral("\""),
        QStringLiteral("\"\""),
        QStringLiteral("\r"),
        QStringLiteral("\n"),
        QStringLiteral("\r\n"),
        QStringLiteral(" "),
        QStringLiteral("\t"),
        QStringLiteral(";"),
        QStringLiteral("="),
        QStringLiteral("+"),
        QStringLiteral("-"),
        QStringLiteral("@"),
        QStringLiteral("'"),
        QStringLiteral("\\"),
        QStringLiteral("/"),
        QStringLiteral(".."),
        QStringLiteral("0"),
        QStringLiteral("5"),
        QStringLiteral("-1"),
        QStringLiteral("1e309"),
        QStringLiteral("0x1F"),
        QStringLiteral("9223372036854775808"),
        QStringLiteral("2024-03-05"),
        QStringLiteral("T"),
        QStringLiteral(":"),
        QStringLiteral("Z"),
        QStringLiteral("Ali"),
        QStringLiteral("https://"),
        QStringLiteral("http://127.0.0.1:9/"),
        QStringLiteral("javascript:"),
        QStringLiteral("file:///etc/passwd"),
        QStringLiteral("null"),
        QStringLiteral("{}"),
        QStringLiteral("[]"),
        QStringLiteral(u"é"),
        QStringLiteral(u"Zoë Çelik"),
        QStringLiteral(u"日本語"),
        QStringLiteral(u"اردو"),
        QStringLiteral(u"\U0001F600"),
        QStringLiteral(u"\U0001D11E"),
        QStringLiteral(u"e\u0301"),
        QStringLiteral(u"\u00A0"),
        QStringLiteral(u"\u200B"),
        QStringLiteral(u"\u202E"),
        QStringLiteral(u"\u2028"),
        QStringLiteral(u"\uFEFF"),
        QStringLiteral(u"\uFFFD"),
        QStringLiteral(u"\uFFFF"),
        QString(QChar(u'\0')),
        QString(QChar(u'\x1F')),
        QString(QChar(u'\x7F')),
    };
    QString out;
    // Counts pieces, not characters; a single date or list entry can add many characters.
    const int n = int(below(quint64(maxPieces) + 1));
    for (int i = 0; i < n; ++i) {
        switch (below(8)) {
            case 0:
                out += QChar(char16_t(0x20 + below(0x5F)));
                break;
            case 1:
                if (loneSurrogates) {
                    out += QChar(char16_t(0xD800 + below(0x800)));
                    break;
                }
                // Stops at 0xD7FF, just below the surrogates, so no half of a pair gets in without
                // loneSurrogates.
                out += QChar(char16_t(0xA0 + below(0xD800 - 0xA0)));
                break;
            case 2:
                out += dateText();
                break;
            default:
                out += pick(pieces);
        }
    }
    return out;
}

QString FuzzInput::dateText() {
    static const qint64 years[] = {0, 1, 1969, 1970, 2024, 9999, 10000, -1, 99999, 999999, -999999};
    // Two times in three this gives the usual value, so a date often has just a few odd fields.
    // width pads but does not cut: number(2, 3, 99) usually gives "03", while 123 at width 1 stays
    // "123".
    const auto number = [this](int width, qint64 usual, qint64 max) {
        const qint64 v = oneIn(3) ? qint64(below(quint64(max) + 1)) : usual;
        return QString::number(v).rightJustified(width, u'0');
    };
    QString s;
    const qint64 year = oneIn(2) ? pick(years) : between(-999999, 999999);
    s += year < 0 ? QStringLiteral("-") : oneIn(8) ? QStringLiteral("+") : QString();
    // The sign is written apart from the digits so that the zeros fall after it: -1 at width 4
    // becomes "-0001".
    s += QString::number(qAbs(year)).rightJustified(int(between(1, 7)), u'0');
    // Compact drops the dashes of the date but not the colons of the time, giving mixes such as
    // 20240305T10:30.
    const bool compact = oneIn(8);
    if (!compact)
        s += u'-';
    s += number(2, 3, 99);
    if (!compact)
        s += u'-';
    s += number(2, 5, 99);
    // A spent input ends here, since its draws are all 0: the result is "+00000".
    if (oneIn(4))
        return s;
    s += pick(QStringList{QStringLiteral("T"), QStringLiteral(" "), QStringLiteral("t"),
                          QStringLiteral("  ")});
    s += number(2, 10, 99);
    if (oneIn(6))
        return s;
    s += u':' + number(2, 30, 99);
    if (!oneIn(4))
        s += u':' + number(2, 45, 99);
    // A fraction can follow even a time without seconds. Its usual 123 is padded on the left, so
    // width 6 gives 000123.
    if (!oneIn(3))
        s += pick(QStringList{QStringLiteral("."), QStringLiteral(",")}) +
             number(int(between(1, 9)), 123, 999999999);
    switch (below(6)) {
        case 0:
            s += u'Z';
            break;
        case 1:
            s += pick(QStringList{QStringLiteral("+"), QStringLiteral("-")}) + number(2, 5, 99) +
                 (oneIn(2) ? QStringLiteral(":") : QString()) + number(2, 0, 99);
            break;
        case 2:
            s += pick(QStringList{QStringLiteral(" "), QStringLiteral("\n"), QStringLiteral("x")});
            break;
        default:
            break;
    }
    return s;
}

qint64 FuzzInput::integer() {
    static const qint64 edges[] = {0,
                                   1,
                                   -1,
                                   2,
                                   30,
                                   2025,
                                   std::numeric_limits<int>::max(),
                                   qint64(std::numeric_limits<int>::max()) + 1,
                                   std::numeric_limits<int>::min(),
                                   qint64(std::numeric_limits<int>::min()) - 1,
                                   std::numeric_limits<qint64>::max(),
                                   std::numeric_limits<qint64>::min(),
                                   8'640'000'000'000'000,
                                   8'640'000'000'000'001};
    // This bound leaves out the value with all 64 bits set, -1 as a qint64; the edges supply it.
    if (oneIn(3))
        return qint64(below(std::numeric_limits<quint64>::max()));
    return pick(edges);
}

double FuzzInput::real(bool allowNaN) {
    static const double edges[] = {0.0,
                                   -0.0,
                                   1.0,
                                   0.5,
                                   -3.7,
                                   1500.25,
                                   1e300,
                                   -1e300,
                                   9.2233720368547758e18,
                                   -9.2233720368547758e18,
                                   9007199254740993.0,
                                   std::numeric_limits<double>::denorm_min(),
                                   std::numeric_limits<double>::max(),
                                   std::numeric_limits<double>::infinity(),
                                   -std::numeric_limits<double>::infinity()};
    // Without allowNaN no byte is drawn here, so the flag also changes how the rest of the input
    // is read.
    if (allowNaN && oneIn(10))
        return std::numeric_limits<double>::quiet_NaN();
    if (oneIn(3)) {
        // The divisor is 1 to 1000, never 0, so the result is finite and not NaN.
        const double d = double(integer()) / double(qint64(below(1000)) + 1);
        return d;
    }
    return pick(edges);
}

SqlValue FuzzInput::sqlValue() {
    switch (below(6)) {
        case 0:
            return SqlValue();
        case 1:
            return SqlValue(integer());
        case 2:
            return SqlValue(real());
        case 3:
            return SqlValue(dateText());
        case 4:
            return SqlValue::blob(bytes(16));
        default:
            return SqlValue(text());
    }
}

QString escaped(const QString& s) {
    QString out;
    for (QChar c : s) {
        const char16_t u = c.unicode();
        if (u >= 0x20 && u < 0x7F && u != u'\\')
            out += c;
        else
            out += QStringLiteral("\\u%1").arg(uint(u), 4, 16, QLatin1Char('0'));
    }
    return out;
}

QString escaped(const QByteArray& b, qsizetype max) {
    QString out;
    for (qsizetype i = 0; i < b.size() && i < max; ++i) {
        // char may be signed; without the cast 0xE9 could turn negative and print as ffffffe9
        // instead of e9.
        const uchar c = uchar(b.at(i));
        if (c >= 0x20 && c < 0x7F && c != '\\')
            out += QChar(c);
        else
            out += QStringLiteral("\\x%1").arg(uint(c), 2, 16, QLatin1Char('0'));
    }
    if (b.size() > max)
        out += QStringLiteral("... (%1 bytes)").arg(b.size());
    return out;
}

QString describe(const SqlValue& v) {
    switch (v.type()) {
        case SqlValue::Type::Null:
            return QStringLiteral("null");
        case SqlValue::Type::Integer:
            return QString::number(v.integer());
        case SqlValue::Type::Real:
            // 17 significant digits tell any two finite doubles apart, and the r keeps 5.0, shown
            // as 5r, apart from the integer 5.
            return QString::number(v.real(), 'g', 17) + u'r';
        case SqlValue::Type::Text:
            return u'"' + escaped(v.text()) + u'"';
        case SqlValue::Type::Blob:
            return QStringLiteral("x'") + QString::fromLatin1(v.bytes().toHex()) + u'\'';
    }
    return {};
}

QString describe(const Row& row) {
    QStringList parts;
    for (int i = 0; i < row.size(); ++i)
        parts.append(row.columnAt(i) + u'=' + describe(row.valueAt(i)));
    return u'{' + parts.join(QStringLiteral(", ")) + u'}';
}
