#include "rules/event_rules.h"

#include <gtest/gtest.h>

#include "support/qt_printers.h"

using namespace event_rules;

namespace {

Timestamp at(int month, int day, int hour = 0, int minute = 0) {
    return Timestamp(QDate(2025, month, day), QTime(hour, minute));
}

struct DurationCase {
    Timestamp start;
    Timestamp end;
    qint64 days;
};

// Whole 24-hour periods plus one, not calendar days: the last two rows are
// where counting days of the calendar would give 3 and 2.
TEST(EventRulesTest, DurationCountsWholeDayPeriodsPlusOne) {
    const DurationCase cases[] = {
        {at(3, 1), at(3, 1), 1},        {at(3, 1, 8), at(3, 1, 23, 59), 1},
        {at(3, 1), at(3, 3), 3},        {at(3, 1, 10), at(3, 3, 9), 2},
        {at(3, 1, 23), at(3, 2, 1), 1}, {at(2, 27), at(3, 1), 3},  // across the end of February
        {at(3, 3), at(3, 1), -1},  // a stored end before its start is not hidden
    };
    for (const DurationCase& c : cases) {
        EXPECT_EQ(durationDays(c.start, c.end), c.days)
            << c.start.toIsoString().toStdString() << " to " << c.end.toIsoString().toStdString();
    }
}

TEST(EventRulesTest, ShownStatusComparesCalendarDaysOnly) {
    const QDate today(2025, 3, 10);
    struct Case {
        Timestamp start, end;
        const char* shown;
    };
    const Case cases[] = {
        // Both on today, whatever the times: ongoing all day.
        {at(3, 10, 0, 1), at(3, 10, 0, 2), "Ongoing"},
        {at(3, 10, 23, 58), at(3, 10, 23, 59), "Ongoing"},
        {at(3, 9, 9), at(3, 9, 23, 59), "Completed"},
        {at(3, 11), at(3, 12), "Upcoming"},
        {at(3, 1), at(3, 20), "Ongoing"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(shownStatus(today, c.start, c.end), QLatin1String(c.shown))
            << c.start.toIsoString().toStdString();
}

TEST(EventRulesTest, SaveChecksTheTitleFirstThenTheOrderOfTheDates) {
    const Timestamp start = at(3, 2, 10);
    EXPECT_EQ(saveProblem(QStringLiteral(" \t "), start, at(3, 1)),
              QStringLiteral("Please enter an event title."));
    EXPECT_EQ(saveProblem(QStringLiteral("Fair"), start, at(3, 2)),
              QStringLiteral("End date cannot be before start date."));
    EXPECT_EQ(saveProblem(QStringLiteral("Fair"), start, start), std::nullopt);
}

}  // namespace
