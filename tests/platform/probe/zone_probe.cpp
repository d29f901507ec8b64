// Compares the program's local times with QDateTime's in the zone that TZ names, which the test
// sets before this process starts: every 20 minutes of the days given, each as a Timestamp made
// from its date and time, parsed from its text in the program's own form and in another, and
// moved by days and minutes, against the same done with QDateTime in local time. A wall time that
// QDateTime calls invalid, since a change of offset skips it, is kept with its text, at the
// instant that the offset before the change gives it. Prints each difference and how many there
// were; exits 1 when there was one.
//   zone_probe <first day yyyy-MM-dd> <days> [<first day> <days> ...]
#include "platform/timestamp.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

#include <cstdio>
#include <cstdlib>
#include <optional>

namespace {

int g_differences = 0;

void differ(const QString& what, const QDate& day, const QTime& time) {
    if (++g_differences <= 20)
        std::printf("%s at %s %s\n", qPrintable(what), qPrintable(day.toString(Qt::ISODate)),
                    qPrintable(time.toString(QStringLiteral("HH:mm"))));
}

// What a Timestamp is expected to hold: its instant and its wall-clock date and time.
struct Expected {
    qint64 instant;
    QDate day;
    QTime time;
};

Expected of(const QDateTime& local) {
    return {local.toMSecsSinceEpoch(), local.date(), local.time()};
}

// The local time QDateTime makes of a wall time, or for one that a change of offset skips, that
// wall time at the offset of the latest whole hour before it that is a valid local time.
std::optional<Expected> expectedAt(const QDate& day, const QTime& time) {
    const QDateTime local(day, time, Qt::LocalTime);
    if (local.isValid())
        return of(local);
    const QDateTime wall(day, time, Qt::UTC);
    for (int hours = 1; hours <= 48; ++hours) {
        const QDateTime earlier = wall.addSecs(-3600 * hours);
        const QDateTime before(earlier.date(), earlier.time(), Qt::LocalTime);
        if (before.isValid()) {
            const qint64 offsetMs = earlier.toMSecsSinceEpoch() - before.toMSecsSinceEpoch();
            return Expected{wall.toMSecsSinceEpoch() - offsetMs, day, time};
        }
    }
    return std::nullopt;
}

// The same wall time `days` on: as QDateTime moves a valid local time (it settles a repeated
// hour by the offset the time had), else as the wall time is made on that day.
std::optional<Expected> expectedDaysOn(const QDate& day, const QTime& time, int days) {
    const QDate target = day.addDays(days);
    const QDateTime local(day, time, Qt::LocalTime);
    const QDateTime moved = local.isValid() ? local.addDays(days) : QDateTime();
    if (moved.isValid() && moved.date() == target && moved.time() == time)
        return of(moved);
    return expectedAt(target, time);
}

QString isoText(const QDate& day, const QTime& time) {
    return day.toString(Qt::ISODate) + u'T' + time.toString(QStringLiteral("HH:mm:ss.zzz"));
}

void compare(const Timestamp& ours, const std::optional<Expected>& expected, const QString& what,
             const QDate& day, const QTime& time) {
    if (!expected) {
        differ(what + QStringLiteral(": no expectation"), day, time);
        return;
    }
    if (!ours.isValid()) {
        differ(what + QStringLiteral(": invalid"), day, time);
        return;
    }
    if (ours.toMSecsSinceEpoch() != expected->instant)
        differ(what + QStringLiteral(": instant"), day, time);
    if (ours.date() != expected->day || ours.time() != expected->time)
        differ(what + QStringLiteral(": wall time"), day, time);
    if (ours.toIsoString() != isoText(expected->day, expected->time))
        differ(what + QStringLiteral(": text"), day, time);
    if (ours.dateTime() != QDateTime::fromMSecsSinceEpoch(expected->instant, Qt::LocalTime))
        differ(what + QStringLiteral(": date-time"), day, time);
}

}  // namespace

int main(int argc, char** argv) {
    for (int a = 1; a + 1 < argc; a += 2) {
        const QDate first = QDate::fromString(QString::fromLatin1(argv[a]), Qt::ISODate);
        const int days = std::atoi(argv[a + 1]);
        for (int d = 0; d < days; ++d) {
            const QDate day = first.addDays(d);
            for (int minute = 0; minute < 24 * 60; minute += 20) {
                const QTime time(minute / 60, minute % 60, 30, 250);
                const std::optional<Expected> expected = expectedAt(day, time);
                const Timestamp made(day, time);
                compare(made, expected, QStringLiteral("made"), day, time);
                // The program's own form, and one that another program writes.
                const QString text = isoText(day, time);
                const std::optional<Timestamp> parsed = Timestamp::parse(text);
                const std::optional<Timestamp> other =
                    Timestamp::parse(QString(text).replace(u'T', u' '));
                if (!parsed || !other) {
                    differ(QStringLiteral("parsed: refused"), day, time);
                    continue;
                }
                compare(*parsed, expected, QStringLiteral("parsed"), day, time);
                compare(*other, expected, QStringLiteral("parsed in another form"), day, time);
                for (const int days : {1, -1, 40}) {
                    const std::optional<Expected> on = expectedDaysOn(day, time, days);
                    compare(made.addDays(days), on, QStringLiteral("made, days on"), day, time);
                    compare(parsed->addDays(days), on, QStringLiteral("parsed, days on"), day,
                            time);
                }
                if (expected) {
                    const QDateTime later = QDateTime::fromMSecsSinceEpoch(
                        expected->instant + 90 * 60 * 1000, Qt::LocalTime);
                    compare(made.addMSecs(90 * 60 * 1000), of(later),
                            QStringLiteral("90 minutes on"), day, time);
                }
            }
        }
    }
    std::printf("%d differences\n", g_differences);
    return g_differences == 0 ? 0 : 1;
}
