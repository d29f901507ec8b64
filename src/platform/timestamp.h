#pragma once

#include <QDateTime>
#include <QString>

#include <compare>
#include <optional>

// A local date-time with microsecond precision. QDateTime keeps milliseconds
// only, so the microseconds beyond them are kept beside it; a date read from
// the database is written back exactly as it was read.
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
    // local time). Out-of-range fields carry over as in calendar arithmetic; a result
    // whose microseconds since the epoch do not fit in 64 bits is refused.
    static std::optional<Timestamp> parse(const QString& text);

    bool isValid() const { return m_dt.isValid(); }
    const QDateTime& dateTime() const { return m_dt; }
    QDate date() const { return m_dt.date(); }
    QTime time() const { return m_dt.time(); }
    int micros() const { return m_micros; }
    qint64 toMicrosSinceEpoch() const;
    qint64 toMSecsSinceEpoch() const { return m_dt.toMSecsSinceEpoch(); }

    // "yyyy-MM-ddTHH:mm:ss.zzz" in local time, plus three microsecond digits when
    // those are not zero; no zone designator.
    QString toIsoString() const;

    Timestamp addMSecs(qint64 ms) const;
    Timestamp addDays(qint64 days) const;

    bool operator==(const Timestamp& o) const {
        return toMicrosSinceEpoch() == o.toMicrosSinceEpoch();
    }
    std::strong_ordering operator<=>(const Timestamp& o) const {
        return toMicrosSinceEpoch() <=> o.toMicrosSinceEpoch();
    }

private:
    QDateTime m_dt;
    int m_micros = 0;  // 0..999
};
