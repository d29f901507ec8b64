#include "platform/timestamp.h"

#include "platform/clock.h"

#include <QRegularExpression>
#include <QTimeZone>

#include <limits>

Timestamp::Timestamp(const QDateTime& dt, int microsBeyondMillis)
    : m_dt(dt.toLocalTime()), m_micros(microsBeyondMillis) {}

Timestamp::Timestamp(const QDate& date, const QTime& time, int microsBeyondMillis)
    : m_dt(date, time, Qt::LocalTime), m_micros(microsBeyondMillis) {}

Timestamp Timestamp::fromMicrosSinceEpoch(qint64 us) {
    qint64 ms = us / 1000;
    qint64 rest = us % 1000;
    if (rest < 0) {
        rest += 1000;
        ms -= 1;
    }
    return Timestamp(QDateTime::fromMSecsSinceEpoch(ms, Qt::LocalTime), int(rest));
}

Timestamp Timestamp::now() {
    return Clock::now();
}

qint64 Timestamp::toMicrosSinceEpoch() const {
    if (!m_dt.isValid())
        return std::numeric_limits<qint64>::min();
    return m_dt.toMSecsSinceEpoch() * 1000 + m_micros;
}

Timestamp Timestamp::addMSecs(qint64 ms) const {
    return Timestamp(m_dt.addMSecs(ms), m_micros);
}

Timestamp Timestamp::addDays(qint64 days) const {
    return Timestamp(m_dt.addDays(days), m_micros);
}

static QString pad(qint64 v, int width) {
    return QString::number(v).rightJustified(width, QLatin1Char('0'));
}

QString Timestamp::toIsoString() const {
    if (!m_dt.isValid())
        return {};
    const QDate d = m_dt.date();
    const QTime t = m_dt.time();
    const int y = d.year();
    QString year;
    if (y >= 0 && y <= 9999) {
        year = pad(y, 4);
    } else {
        year = (y < 0 ? QStringLiteral("-") : QString()) + pad(qAbs(y), 6);
    }
    QString s = year + u'-' + pad(d.month(), 2) + u'-' + pad(d.day(), 2) + u'T' + pad(t.hour(), 2) +
                u':' + pad(t.minute(), 2) + u':' + pad(t.second(), 2) + u'.' + pad(t.msec(), 3);
    if (m_micros != 0)
        s += pad(m_micros, 3);
    return s;
}

namespace {

// The digits of text[from, from + n) as a number, or -1.
int digits(const QString& text, qsizetype from, int n) {
    int v = 0;
    for (int i = 0; i < n; ++i) {
        const char16_t c = text.at(from + i).unicode();
        if (c < u'0' || c > u'9')
            return -1;
        v = v * 10 + (c - u'0');
    }
    return v;
}

// The form the program itself writes ("2024-03-05T10:30:45.123", optionally
// with three more digits of microseconds), with every field in range: read
// without the general pattern and without calendar carrying.
std::optional<Timestamp> parseWritten(const QString& text) {
    const qsizetype n = text.size();
    if ((n != 23 && n != 26) || text.at(4) != u'-' || text.at(7) != u'-' || text.at(10) != u'T' ||
        text.at(13) != u':' || text.at(16) != u':' || text.at(19) != u'.')
        return std::nullopt;
    const int y = digits(text, 0, 4), mo = digits(text, 5, 2), d = digits(text, 8, 2);
    const int h = digits(text, 11, 2), mi = digits(text, 14, 2), s = digits(text, 17, 2);
    const int ms = digits(text, 20, 3);
    const int us = n == 26 ? digits(text, 23, 3) : 0;
    if (y < 0 || mo < 1 || mo > 12 || d < 1 || h < 0 || h > 23 || mi < 0 || mi > 59 || s < 0 ||
        s > 59 || ms < 0 || us < 0)
        return std::nullopt;
    const QDate date(y, mo, d);
    if (!date.isValid())
        return std::nullopt;
    return Timestamp(date, QTime(h, mi, s, ms), us);
}

}  // namespace

std::optional<Timestamp> Timestamp::parse(const QString& text) {
    if (auto written = parseWritten(text); written && written->isValid())
        return written;
    // Date, then an optional time after "T" or a blank, then an optional zone.
    static const QRegularExpression re(QStringLiteral(
        R"(^([+-]?\d{4,6})-?(\d\d)-?(\d\d)(?:[ T](\d\d)(?::?(\d\d)(?::?(\d\d)(?:[.,](\d+))?)?)?\s*(Z|z|[+-]\d\d(?::?\d\d)?)?)?$)"));
    const QRegularExpressionMatch m = re.match(text.trimmed() == text ? text : QString());
    if (!m.hasMatch())
        return std::nullopt;
    bool ok = false;
    const int year = m.captured(1).toInt(&ok);
    if (!ok)
        return std::nullopt;
    const int month = m.captured(2).toInt();
    const int day = m.captured(3).toInt();
    const int hour = m.captured(4).isEmpty() ? 0 : m.captured(4).toInt();
    const int minute = m.captured(5).isEmpty() ? 0 : m.captured(5).toInt();
    const int second = m.captured(6).isEmpty() ? 0 : m.captured(6).toInt();
    qint64 micros = 0;
    if (m.hasCaptured(7) && !m.captured(7).isEmpty()) {
        // Digits beyond microseconds are dropped.
        micros = m.captured(7).left(6).leftJustified(6, QLatin1Char('0')).toLongLong();
    }

    // Carry out-of-range fields over, as calendar arithmetic does.
    QDate date = QDate(year, 1, 1).addMonths(month - 1).addDays(day - 1);
    if (!date.isValid())
        return std::nullopt;
    const qint64 totalMicros = ((qint64(hour) * 60 + minute) * 60 + second) * 1'000'000 + micros;
    const QString zone = m.captured(8);
    QDateTime dt;
    if (zone.isEmpty()) {
        dt = QDateTime(date, QTime(0, 0), Qt::LocalTime);
    } else {
        int offsetSecs = 0;
        if (zone != u"Z" && zone != u"z") {
            const int sign = zone.startsWith(u'-') ? -1 : 1;
            const QString digits = QString(zone.mid(1)).remove(u':');
            offsetSecs = sign * (digits.left(2).toInt() * 3600 + digits.mid(2, 2).toInt() * 60);
        }
        dt = QDateTime(date, QTime(0, 0), QTimeZone(offsetSecs));
    }
    const qint64 ms = totalMicros / 1000;
    const int rest = int(totalMicros % 1000);
    dt = dt.addMSecs(ms);
    if (!dt.isValid())
        return std::nullopt;
    // Beyond about 292,000 years from 1970 the microseconds since the epoch, which
    // comparisons use, overflow; such a date would also carry past the six year digits
    // that toIsoString writes and this parser reads.
    constexpr qint64 kMaxMSecs = std::numeric_limits<qint64>::max() / 1000 - 1;
    if (dt.toMSecsSinceEpoch() > kMaxMSecs || dt.toMSecsSinceEpoch() < -kMaxMSecs)
        return std::nullopt;
    return Timestamp(dt, rest);
}
