#pragma once

#include <QString>
#include <QStringList>
#include <QTime>

#include <optional>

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
// 1 .. 12 for a three-letter abbreviation written exactly as shortMonthDate()
// writes it ("Mar"); 0 for any other text ("mar", "March", "").
int shortMonthNumber(const QString& abbreviation);

// A time of day on the 12-hour dial: 8:05 AM, 12:30 AM for 0:30, 12:00 PM for
// noon, 11:59 PM for 23:59. The form in which slot times are stored.
QString timeOfDay(int hour, int minute);

// How a clock text that carries both markers reads at twelve ("12:00 AM PM"): as noon, or as
// midnight. Both readings are kept, since stored times sort and show by them.
enum class BothMarkers { Afternoon, MidnightAtTwelve };

struct ClockReading {
    int hour = 0;    // 0 .. 23 for a time of day; may lie outside it
    int minute = 0;  // likewise 0 .. 59
};

// Reads "h:mm" with an optional AM or PM marker in either case ("8:05 AM", "1:05pm", "13:45"):
// nothing when the text is not two parts around one ':'; an hour that is no number reads as
// `unreadHour`, a minute as 0. The result is not range-checked, so a caller may run an
// overflow on into the next day.
std::optional<ClockReading> readClock(const QString& text, int unreadHour,
                                      BothMarkers both = BothMarkers::Afternoon);
// readClock as a time of day: `fallback` when the text is none, or outside 0:00 .. 23:59; an
// hour that is no number reads as the fallback's.
QTime clockTime(const QString& text, QTime fallback, BothMarkers both = BothMarkers::Afternoon);

}  // namespace date_text
