#include "platform/timestamp.h"

#include "platform/clock.h"

#include <QRegularExpression>
#include <QTimeZone>

#include <algorithm>
#include <atomic>
#include <limits>

namespace {

constexpr qint64 kDayMs = 86'400'000;
constexpr qint64 kHourMs = 3'600'000;
constexpr qint64 kEpochJulianDay = 2'440'588;  // 1970-01-01

qint64 floorDiv(qint64 a, qint64 b) {
    const qint64 q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

qint64 wallMsOf(const QDate& date, const QTime& time) {
    return (date.toJulianDay() - kEpochJulianDay) * kDayMs + time.msecsSinceStartOfDay();
}

// The local time's offset from UTC in seconds at an instant, as QDateTime has it; none when
// it cannot tell.
std::optional<qint64> offsetAt(qint64 epochMs) {
    const QDateTime local = QDateTime::fromMSecsSinceEpoch(epochMs, Qt::LocalTime);
    if (!local.isValid())
        return std::nullopt;
    return floorDiv(wallMsOf(local.date(), local.time()) - epochMs, 1000);
}

// The offsets of the local zone over the years 1971 to 2037, found once for the process and
// shared by its threads: the offset every 12 hours, and for each day the one offset that
// holds from 40 hours before it to 40 hours after it, or that none does. Then each local time
// of that day names exactly one instant, its wall time less that offset: its instants lie
// within 14 hours of its wall times (UTC-12 to UTC+14), and no other offset, at most 26
// hours apart, meets it. Changes of offset come more than 12 hours apart, so two looks with
// the same offset have none between them. Outside those years QDateTime does not take the
// C library's rules as they stand, and nothing here is used.
namespace steady {

constexpr qint64 kFirstDay = kEpochJulianDay + 365;  // 1971-01-01
constexpr size_t kDays = 24'472;                     // to 2037-12-31
constexpr qint64 kStepMs = 12 * kHourMs;
constexpr qint64 kMarginMs = 40 * kHourMs;
// Three days before the first day's wall time, as an instant.
constexpr qint64 kOriginMs = (kFirstDay - kEpochJulianDay - 3) * kDayMs;
constexpr size_t kSteps = kDays * 2 + 24;
constexpr qint32 kUnknown = 0;
constexpr qint32 kUnsteady = 1;
constexpr qint32 kBias = 1 << 20;  // offsets are within a day of seconds

// Zero (unknown) until found; untouched pages of them cost nothing.
std::atomic<qint32> g_days[kDays];
std::atomic<qint32> g_steps[kSteps];

qint32 step(qint64 k) {
    if (k < 0 || k >= qint64(kSteps))
        return kUnsteady;
    std::atomic<qint32>& known = g_steps[size_t(k)];
    qint32 v = known.load(std::memory_order_relaxed);
    if (v == kUnknown) {
        const std::optional<qint64> offset = offsetAt(kOriginMs + k * kStepMs);
        v = offset ? qint32(*offset + kBias) : kUnsteady;
        known.store(v, std::memory_order_relaxed);
    }
    return v;
}

qint32 probeDay(qint64 day) {
    const qint64 wall = (day - kEpochJulianDay) * kDayMs;
    const qint64 first = floorDiv(wall - kMarginMs - kOriginMs, kStepMs);
    const qint64 last = floorDiv(wall + kDayMs + kMarginMs - kOriginMs, kStepMs) + 1;
    qint32 offset = kUnknown;
    for (qint64 k = first; k <= last; ++k) {
        const qint32 here = step(k);
        if (here == kUnsteady || (offset != kUnknown && here != offset))
            return kUnsteady;
        offset = here;
    }
    return offset;
}

}  // namespace steady

// The offset in force just before the change of offset that skips the wall time `wall`
// (local time counted as if UTC); none when no change skips it. The instants 16 hours
// either side have local times before and after it, offsets lying within 16 hours of UTC;
// halving the span between them ends at the change.
std::optional<qint64> offsetBeforeSkip(qint64 wall) {
    constexpr qint64 kSpanMs = 16 * kHourMs;
    const auto localAt = [](qint64 instant) -> std::optional<qint64> {
        const std::optional<qint64> offset = offsetAt(instant);
        if (!offset)
            return std::nullopt;
        return instant + *offset * 1000;
    };
    qint64 before = wall - kSpanMs;
    qint64 after = wall + kSpanMs;
    const std::optional<qint64> first = localAt(before);
    const std::optional<qint64> last = localAt(after);
    if (!first || !last || *first >= wall || *last <= wall)
        return std::nullopt;
    while (after - before > 1) {
        const qint64 middle = before + (after - before) / 2;
        const std::optional<qint64> local = localAt(middle);
        if (!local)
            return std::nullopt;
        if (*local < wall)
            before = middle;
        else
            after = middle;
    }
    const std::optional<qint64> later = localAt(after);
    if (!later || *later <= wall)
        return std::nullopt;  // the wall time is not skipped: it has an instant
    return offsetAt(before);
}

std::optional<qint64> steadyOffset(qint64 day) {
    using namespace steady;
    if (day < kFirstDay || day >= kFirstDay + qint64(kDays))
        return std::nullopt;
    std::atomic<qint32>& known = g_days[size_t(day - kFirstDay)];
    qint32 v = known.load(std::memory_order_relaxed);
    if (v == kUnknown) {
        v = probeDay(day);
        known.store(v, std::memory_order_relaxed);
    }
    if (v == kUnsteady)
        return std::nullopt;
    return qint64(v) - kBias;
}

}  // namespace

Timestamp::Timestamp(const QDateTime& dt, int microsBeyondMillis)
    : m_micros(qint16(microsBeyondMillis)) {
    take(dt.toLocalTime());
}

Timestamp::Timestamp(const QDate& date, const QTime& time, int microsBeyondMillis)
    : m_micros(qint16(microsBeyondMillis)) {
    if (!date.isValid())
        return;
    // An unset time is midnight, as QDateTime takes it.
    const QTime at = time.isValid() ? time : QTime(0, 0);
    if (const std::optional<qint64> offset = steadyOffset(date.toJulianDay())) {
        m_offsetSecs = qint32(*offset);
        m_epochMs = wallMsOf(date, at) - *offset * 1000;
        return;
    }
    resolve(date, at);
}

void Timestamp::resolve(const QDate& date, const QTime& time) {
    const QDateTime local(date, time, Qt::LocalTime);
    if (local.isValid()) {
        take(local);
        return;
    }
    // A wall time that a change of offset skips; beyond some hundred thousand years of the
    // epoch no zone changes its offset, and the wall time in milliseconds could overflow.
    if (qAbs(date.toJulianDay() - kEpochJulianDay) > 100'000'000)
        return;
    const qint64 wall = wallMsOf(date, time);
    if (const std::optional<qint64> before = offsetBeforeSkip(wall)) {
        m_offsetSecs = qint32(*before);
        m_epochMs = wall - *before * 1000;
    }
}

void Timestamp::take(const QDateTime& local) {
    if (!local.isValid()) {
        // QDateTime keeps the fields of a local time that a change of offset skips.
        if (local.timeSpec() == Qt::LocalTime && local.date().isValid() && local.time().isValid())
            resolve(local.date(), local.time());
        return;
    }
    m_epochMs = local.toMSecsSinceEpoch();
    m_offsetSecs = qint32(floorDiv(wallMsOf(local.date(), local.time()) - m_epochMs, 1000));
}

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

QDateTime Timestamp::dateTime() const {
    return isValid() ? QDateTime::fromMSecsSinceEpoch(m_epochMs, Qt::LocalTime) : QDateTime();
}

QDate Timestamp::date() const {
    return isValid() ? QDate::fromJulianDay(floorDiv(wallMs(), kDayMs) + kEpochJulianDay) : QDate();
}

QTime Timestamp::time() const {
    const qint64 wall = wallMs();
    return isValid() ? QTime::fromMSecsSinceStartOfDay(int(wall - floorDiv(wall, kDayMs) * kDayMs))
                     : QTime();
}

Timestamp Timestamp::addMSecs(qint64 ms) const {
    if (!isValid())
        return {};
    return Timestamp(dateTime().addMSecs(ms), m_micros);
}

Timestamp Timestamp::addDays(qint64 days) const {
    if (!isValid())
        return {};
    const QDate day = date().addDays(days);
    if (!day.isValid())
        return {};
    if (!steadyOffset(day.toJulianDay())) {
        // Near a change of offset QDateTime settles a repeated hour by the offset this time
        // has; a wall time the change skips stays as it is.
        const QDateTime moved = dateTime().addDays(days);
        if (moved.isValid() && moved.date() == day && moved.time() == time())
            return Timestamp(moved, m_micros);
    }
    return Timestamp(day, time(), m_micros);
}

static QString pad(qint64 v, int width) {
    return QString::number(v).rightJustified(width, QLatin1Char('0'));
}

QString Timestamp::toIsoString() const {
    if (!isValid())
        return {};
    const QDate d = date();
    const QTime t = time();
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

    // Carry out-of-range fields over, as calendar arithmetic does: the time of day into the
    // days after, by the fields themselves, never by the time elapsed since a midnight that a
    // change of offset may have moved.
    constexpr qint64 kDayMicros = kDayMs * 1000;
    const qint64 totalMicros = ((qint64(hour) * 60 + minute) * 60 + second) * 1'000'000 + micros;
    const QDate date =
        QDate(year, 1, 1).addMonths(month - 1).addDays(day - 1 + totalMicros / kDayMicros);
    if (!date.isValid())
        return std::nullopt;
    const qint64 inDay = totalMicros % kDayMicros;
    const QTime time = QTime::fromMSecsSinceStartOfDay(int(inDay / 1000));
    const int rest = int(inDay % 1000);
    const QString zone = m.captured(8);
    Timestamp t;
    if (zone.isEmpty()) {
        t = Timestamp(date, time, rest);
    } else {
        int offsetSecs = 0;
        if (zone != u"Z" && zone != u"z") {
            const int sign = zone.startsWith(u'-') ? -1 : 1;
            const QString digits = QString(zone.mid(1)).remove(u':');
            offsetSecs = sign * (digits.left(2).toInt() * 3600 + digits.mid(2, 2).toInt() * 60);
        }
        t = Timestamp(QDateTime(date, time, QTimeZone(offsetSecs)), rest);
    }
    if (!t.isValid())
        return std::nullopt;
    // Beyond about 292,000 years from 1970 the microseconds since the epoch, which
    // comparisons use, overflow; such a date would also carry past the six year digits
    // that toIsoString writes and this parser reads.
    constexpr qint64 kMaxMSecs = std::numeric_limits<qint64>::max() / 1000 - 1;
    if (t.toMSecsSinceEpoch() > kMaxMSecs || t.toMSecsSinceEpoch() < -kMaxMSecs)
        return std::nullopt;
    return t;
}
