#pragma once

#include <QString>
#include <QStringList>

class QDate;

// The date and time texts the pages show, from fixed English tables, never the
// system locale. Each is named by its form, since several pages show dates in
// different forms.
namespace date_text {

// "January" .. "December".
const QStringList& monthNames();
// 1 .. 12 for a month name written exactly as monthNames() has it; 0 for any
// other text ("march", " March", "").
int monthNumber(const QString& name);
// The name of month 1 .. 12; empty for any other number.
QString monthName(int month);

// Day, month and year without leading zeros: 5/3/2024.
QString dayMonthYear(const QDate& date);
// Two-digit day and month, four-digit year: 05/03/2024.
QString paddedDayMonthYear(const QDate& date);
// The month's three-letter abbreviation, the day without a leading zero, ", "
// and the year: Mar 5, 2025.
QString shortMonthDate(const QDate& date);

// A time of day on the 12-hour dial: 8:05 AM, 12:30 AM for 0:30, 12:00 PM for
// noon, 11:59 PM for 23:59. The form in which slot times are stored.
QString timeOfDay(int hour, int minute);

}  // namespace date_text
