#pragma once

#include "platform/timestamp.h"

#include <QDate>
#include <QString>

#include <optional>

// The rules of the events page that need no window: the status it shows, the
// duration of its details and the checks of its dialog.
namespace event_rules {

// By calendar day, the times of day ignored: "Upcoming" while `today` is before
// the start day, "Completed" once it is after the end day, else "Ongoing".
QString shownStatus(const QDate& today, const Timestamp& start, const Timestamp& end);

// Whole 24-hour periods from start to end, fractions dropped, plus one:
// 1 March 10:00 to 3 March 09:00 is 2.
qint64 durationDays(const Timestamp& start, const Timestamp& end);

// What refuses a save of the dialog, in the order checked; none when it may save.
std::optional<QString> saveProblem(const QString& title, const Timestamp& start,
                                   const Timestamp& end);

}  // namespace event_rules
