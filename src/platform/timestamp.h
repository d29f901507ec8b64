#pragma once

#include <QDateTime>
#include <QString>

#include <compare>
#include <limits>
#include <optional>

// A local date-time with microsecond precision. QDateTime keeps milliseconds
// only, so the microseconds beyond them are kept beside it; a date read from
// the database is written back exactly as it was read.
//
// It keeps the wall-clock date and time it was read or made with, on every day: a
// wall time that a change of offset skips (00:00 where summer time begins at midnight)
// stays that time, though QDateTime calls it invalid. Order and arithmetic use its
// instant, which for such a time lies forward by the skipped span: the wall time read
// with the offset in force before the change.
//
// It holds the instant and the local wall-clock time as plain numbers: a
// QDateTime in local time asks the C library for the zone's offset on every
// construction and comparison, which a read of many dated rows cannot afford.
class Timestamp {
public:
    Timestamp() = default;
    explicit Timestamp(const QDateTime& dt, int microsBeyondMillis = 0);
    Timestamp(const QDate& date, const QTime& time = QTime(0, 0), int microsBeyondMillis = 0);

    static Timestamp fromMicrosSinceEpoch(qint64 us);
    // The current time of the program's clock.
    static Timestamp now();
    // Parses an ISO-8601 date or date-time text: "2024-03-05", "2024-03-05T10:30",
    // "2024-03-05 10:30:45.123456", with an optional "Z" or "+05:00" (converted to
    // local time). A text without a zone is the wall time it says. Out-of-range fields
    // carry over as in calendar arithmetic; a result whose microseconds since the epoch
    // do not fit in 64 bits is refused.
    static std::optional<Timestamp> parse(const QString& text);

    // False only for no date at all or an impossible one; every real day is valid.
    bool isValid() const { return m_offsetSecs != kInvalid; }
    // The instant in local time: for a wall time that a change of offset skips, the time the
    // clocks showed then.
    QDateTime dateTime() const;
    // The wall-clock date and time kept.
    QDate date() const;
    QTime time() const;
    int micros() const { return m_micros; }
    qint64 toMicrosSinceEpoch() const {
        return isValid() ? m_epochMs * 1000 + m_micros : std::numeric_limits<qint64>::min();
    }
    qint64 toMSecsSinceEpoch() const {
        return isValid() ? m_epochMs : std::numeric_limits<qint64>::min() / 1000;
    }

    // "yyyy-MM-ddTHH:mm:ss.zzz" in local time, plus three microsecond digits when
    // those are not zero; no zone designator.
    QString toIsoString() const;

    // The instant moved on.
    Timestamp addMSecs(qint64 ms) const;
    // The same wall time that many days on.
    Timestamp addDays(qint64 days) const;

    // The same instant and the same wall time: a time that a change of offset skips and the
    // time the clocks showed then are one instant, in order, but not the same value, since
    // each writes its own text.
    bool operator==(const Timestamp& o) const {
        return toMicrosSinceEpoch() == o.toMicrosSinceEpoch() && m_offsetSecs == o.m_offsetSecs;
    }
    std::weak_ordering operator<=>(const Timestamp& o) const {
        return toMicrosSinceEpoch() <=> o.toMicrosSinceEpoch();
    }

private:
    static constexpr qint32 kInvalid = std::numeric_limits<qint32>::min();

    // A local date and time through QDateTime, off the fast path.
    void resolve(const QDate& date, const QTime& time);
    // Takes a local date-time as QDateTime resolved it.
    void take(const QDateTime& local);
    // The local date and time, counted as if it were UTC.
    qint64 wallMs() const { return m_epochMs + qint64(m_offsetSecs) * 1000; }

    qint64 m_epochMs = 0;            // the instant
    qint32 m_offsetSecs = kInvalid;  // the wall time less the instant
    qint16 m_micros = 0;             // 0..999
};
