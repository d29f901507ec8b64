// Compares the program's local times with QDateTime's in the zone that TZ names, which the test
// sets before this process starts: every 20 minutes of the days given, each as a Timestamp made
// from its date and time, parsed from its text, and moved by days and minutes, against the same
// done with QDateTime in local time. A text names a time that a change of offset skips as that
// many milliseconds after its day's start, and one on a day skipped whole is refused. Prints each
// difference and how many there were; exits 1 when there was one.
//   zone_probe <first day yyyy-MM-dd> <days> [<first day> <days> ...]
#include "platform/timestamp.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

#include <cstdio>
#include <cstdlib>

namespace {

int g_differences = 0;

void differ(const QString& what, const QDate& day, const QTime& time) {
    if (++g_differences <= 20)
        std::printf("%s at %s %s\n", qPrintable(what), qPrintable(day.toString(Qt::ISODate)),
                    qPrintable(time.toString(QStringLiteral("HH:mm"))));
}

void compare(const Timestamp& ours, const QDateTime& qt, const QString& what, const QDate& day,
             const QTime& time) {
    if (ours.isValid() != qt.isValid()) {
        differ(what + QStringLiteral(": validity"), day, time);
        return;
    }
    if (!qt.isValid()) {
        if (ours.date() != qt.date() || ours.time() != qt.time())
            differ(what + QStringLiteral(": fields of an invalid time"), day, time);
        return;
    }
    if (ours.toMSecsSinceEpoch() != qt.toMSecsSinceEpoch())
        differ(what + QStringLiteral(": instant"), day, time);
    if (ours.date() != qt.date() || ours.time() != qt.time())
        differ(what + QStringLiteral(": wall time"), day, time);
    if (ours.dateTime() != qt)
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
                const QDateTime qt(day, time, Qt::LocalTime);
                const Timestamp made(day, time);
                compare(made, qt, QStringLiteral("made"), day, time);
                const QString text = day.toString(Qt::ISODate) + u'T' +
                                     time.toString(QStringLiteral("HH:mm:ss.zzz"));
                const QDateTime qtRead = qt.isValid() ? qt
                                                      : QDateTime(day, QTime(0, 0), Qt::LocalTime)
                                                            .addMSecs(time.msecsSinceStartOfDay());
                // A day that the zone skips whole is refused.
                const std::optional<Timestamp> parsed = Timestamp::parse(text);
                if (parsed.has_value() != qtRead.isValid())
                    differ(QStringLiteral("parsed: refusal"), day, time);
                if (!parsed || !qtRead.isValid())
                    continue;
                compare(*parsed, qtRead, QStringLiteral("parsed"), day, time);
                for (const int days : {1, -1, 40}) {
                    compare(made.addDays(days), qt.addDays(days), QStringLiteral("made, days on"),
                            day, time);
                    compare(parsed->addDays(days), qtRead.addDays(days),
                            QStringLiteral("parsed, days on"), day, time);
                }
                compare(made.addMSecs(90 * 60 * 1000), qt.addMSecs(90 * 60 * 1000),
                        QStringLiteral("90 minutes on"), day, time);
            }
        }
    }
    std::printf("%d differences\n", g_differences);
    return g_differences == 0 ? 0 : 1;
}
