/*
 * Compares an event's start and end, by calendar day for the status and by elapsed microseconds
 * for the duration, and checks a title and those two times before a save. The functions keep no
 * state.
 */
#include "rules/event_rules.h"

namespace event_rules {

namespace {
constexpr qint64 kMicrosPerDay = 24LL * 60 * 60 * 1000 * 1000;
}  // namespace

QString shownStatus(const QDate& today, const Timestamp& start, const Timestamp& end) {
    if (today < start.date())
        return QStringLiteral("Upcoming");
    if (today > end.date())
        return QStringLiteral("Completed");
    return QStringLiteral("Ongoing");
}

qint64 durationDays(const Timestamp& start, const Timestamp& end) {
    // Division truncates toward zero, as "fractions dropped" asks.
    return (end.toMicrosSinceEpoch() - start.toMicrosSinceEpoch()) / kMicrosPerDay + 1;
}

std::optional<QString> saveProblem(const QString& title, const Timestamp& start,
                                   const Timestamp& end) {
    if (title.trimmed().isEmpty())
        return QStringLiteral("Please enter an event title.");
    // Equal start and end pass; durationDays then gives 1.
    if (end < start)
        return QStringLiteral("End date cannot be before start date.");
    return std::nullopt;
}

}  // namespace event_rules
