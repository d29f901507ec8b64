/*
 * Turns dates and times into English display text and reads such text back, using fixed month
 * tables. The month lookups convert between a number from 1 and a table index from 0. For clock
 * text, readClock splits and converts without checking ranges, and clockTime builds on it,
 * replacing a result outside the day with the caller's fallback.
 */
#include "models/date_text.h"

#include <QDate>
#include <QRegularExpression>

namespace date_text {

namespace {
const char* const kShortMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                    "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
}

const QStringList& monthNames() {
    static const QStringList names = {
        QStringLiteral("January"), QStringLiteral("February"), QStringLiteral("March"),
        QStringLiteral("April"),   QStringLiteral("May"),      QStringLiteral("June"),
        QStringLiteral("July"),    QStringLiteral("August"),   QStringLiteral("September"),
        QStringLiteral("October"), QStringLiteral("November"), QStringLiteral("December")};
    return names;
}

int monthNumber(const QString& name) {
    // indexOf gives -1 for an unknown name, so adding 1 yields 0 there and 1 for January.
    return int(monthNames().indexOf(name)) + 1;
}

QString monthName(int month) {
    return month >= 1 && month <= 12 ? monthNames().at(month - 1) : QString();
}

QString dayMonthYear(const QDate& date) {
    return QStringLiteral("%1/%2/%3").arg(date.day()).arg(date.month()).arg(date.year());
}

QString paddedDayMonthYear(const QDate& date) {
    return QStringLiteral("%1/%2/%3")
        .arg(date.day(), 2, 10, QLatin1Char('0'))
        .arg(date.month(), 2, 10, QLatin1Char('0'))
        .arg(date.year(), 4, 10, QLatin1Char('0'));
}

QString shortMonthDate(const QDate& date) {
    // An invalid date has month 0, which would index the table at -1.
    if (!date.isValid())
        return QString();
    return QStringLiteral("%1 %2, %3")
        .arg(QLatin1String(kShortMonths[date.month() - 1]))
        .arg(date.day())
        .arg(date.year());
}

int shortMonthNumber(const QString& abbreviation) {
    for (int m = 0; m < 12; ++m)
        if (abbreviation == QLatin1String(kShortMonths[m]))
            return m + 1;
    return 0;
}

QString timeOfDay(int hour, int minute) {
    // Hour 0 shows as 12, 1 to 12 stay, and 13 to 23 lose 12: 0:30 gives 12:30 AM, 13:05 gives
    // 1:05 PM.
    const int dial = hour == 0 ? 12 : hour > 12 ? hour - 12 : hour;
    return QStringLiteral("%1:%2 %3")
        .arg(dial)
        .arg(minute, 2, 10, QLatin1Char('0'))
        .arg(hour < 12 ? QStringLiteral("AM") : QStringLiteral("PM"));
}

std::optional<ClockReading> readClock(const QString& text, int unreadHour, BothMarkers both) {
    const QString trimmed = text.trimmed();
    const QString upper = trimmed.toUpper();
    const bool afternoon = upper.contains(u"PM");
    // With both markers present, PM wins unless the caller asks for midnight at twelve; only then
    // are both flags set.
    const bool morning =
        upper.contains(u"AM") && (!afternoon || both == BothMarkers::MidnightAtTwelve);
    static const QRegularExpression marker(QStringLiteral("\\s*(AM|PM)"),
                                           QRegularExpression::CaseInsensitiveOption);
    // The marker goes together with the spaces before it, so "8:05 AM" splits into "8" and "05".
    // remove() edits in place, hence the copy.
    const QStringList parts = QString(trimmed).remove(marker).split(u':');
    if (parts.size() != 2)
        return std::nullopt;
    bool ok = false;
    ClockReading at;
    at.hour = parts[0].toInt(&ok);
    if (!ok)
        at.hour = unreadHour;
    at.minute = parts[1].toInt(&ok);
    if (!ok)
        at.minute = 0;
    // Twelve is the exception on both halves: 12 PM stays 12 and 12 AM becomes 0. "12:00 AM PM"
    // skips the first branch, then becomes 0 under MidnightAtTwelve and stays 12 otherwise. The
    // shift also applies to unreadHour, and "13:45 PM" gives hour 25.
    if (afternoon && at.hour != 12)
        at.hour += 12;
    else if (morning && at.hour == 12)
        at.hour = 0;
    return at;
}

QTime clockTime(const QString& text, QTime fallback, BothMarkers both) {
    const std::optional<ClockReading> at = readClock(text, fallback.hour(), both);
    // Tested before QTime is built, so an hour of 25 from readClock gives the fallback.
    if (!at || at->hour < 0 || at->hour > 23 || at->minute < 0 || at->minute > 59)
        return fallback;
    return QTime(at->hour, at->minute);
}

}  // namespace date_text
