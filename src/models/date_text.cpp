#include "models/date_text.h"

#include <QDate>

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
    if (!date.isValid())
        return QString();
    return QStringLiteral("%1 %2, %3")
        .arg(QLatin1String(kShortMonths[date.month() - 1]))
        .arg(date.day())
        .arg(date.year());
}

QString timeOfDay(int hour, int minute) {
    const int dial = hour == 0 ? 12 : hour > 12 ? hour - 12 : hour;
    return QStringLiteral("%1:%2 %3")
        .arg(dial)
        .arg(minute, 2, 10, QLatin1Char('0'))
        .arg(hour < 12 ? QStringLiteral("AM") : QStringLiteral("PM"));
}

}  // namespace date_text
