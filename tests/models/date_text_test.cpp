/*
 * Compares month names, three date forms and a twelve-hour clock with literal expected texts. The
 * cases are tables walked in a loop with no state between tests, so a changed separator, zero or
 * letter case fails on its own row.
 */
#include "models/date_text.h"

#include <gtest/gtest.h>

#include <QDate>

// The shared date and time texts, as tables.

namespace {

using namespace date_text;

// Letter case, outer spaces and short forms all count as a mismatch, and a mismatch gives 0, which
// no real month uses.
TEST(DateTextTest, MonthNamesAndNumbersMatchExactly) {
    ASSERT_EQ(monthNames().size(), 12);
    EXPECT_EQ(monthNames().first(), QStringLiteral("January"));
    EXPECT_EQ(monthNames().last(), QStringLiteral("December"));
    const std::pair<const char*, int> cases[] = {
        {"January", 1}, {"March", 3},  {"December", 12}, {"march", 0},
        {" March", 0},  {"March ", 0}, {"Mar", 0},       {"", 0},
    };
    for (const auto& [name, number] : cases)
        EXPECT_EQ(monthNumber(QString::fromUtf8(name)), number) << name;
    // Months count from 1, so 3 becomes "March" and comes back as 3.
    for (int m = 1; m <= 12; ++m) EXPECT_EQ(monthNumber(monthName(m)), m);
    EXPECT_TRUE(monthName(0).isEmpty());
    EXPECT_TRUE(monthName(13).isEmpty());
}

// Single-digit days and months tell the two numeric forms apart: 5 March gives 5/3/2024 and
// 05/03/2024, while 25 December looks the same in both.
TEST(DateTextTest, DateForms) {
    struct Case {
        QDate date;
        const char* dayMonthYear;
        const char* padded;
        const char* shortMonth;
    };
    const Case cases[] = {
        {QDate(2024, 3, 5), "5/3/2024", "05/03/2024", "Mar 5, 2024"},
        {QDate(2023, 12, 25), "25/12/2023", "25/12/2023", "Dec 25, 2023"},
        {QDate(2025, 1, 1), "1/1/2025", "01/01/2025", "Jan 1, 2025"},
        {QDate(2025, 9, 30), "30/9/2025", "30/09/2025", "Sep 30, 2025"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(dayMonthYear(c.date), QString::fromUtf8(c.dayMonthYear));
        EXPECT_EQ(paddedDayMonthYear(c.date), QString::fromUtf8(c.padded));
        EXPECT_EQ(shortMonthDate(c.date), QString::fromUtf8(c.shortMonth));
    }
}

// Hours 0 and 12 both show as 12, and 13 becomes 1 PM. The minute is padded, the hour is not.
TEST(DateTextTest, TwelveHourTimes) {
    struct Case {
        int hour, minute;
        const char* text;
    };
    const Case cases[] = {
        {0, 0, "12:00 AM"},  {0, 30, "12:30 AM"},  {8, 5, "8:05 AM"},
        {9, 0, "9:00 AM"},   {11, 59, "11:59 AM"}, {12, 0, "12:00 PM"},
        {13, 45, "1:45 PM"}, {19, 5, "7:05 PM"},   {23, 59, "11:59 PM"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(timeOfDay(c.hour, c.minute), QString::fromUtf8(c.text))
            << c.hour << ":" << c.minute;
}

}  // namespace
