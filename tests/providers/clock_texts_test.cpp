#include "models/date_text.h"
#include "providers/exam_provider.h"
#include "rules/exam_rules.h"
#include "rules/timetable_rules.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QDateTime>

// The three readers of stored clock texts share one reader but keep their own answers for
// what is no plain time: the exam store sorts by a moment that runs on past midnight, the
// exam editor falls back to 9:00 and reads both markers at twelve as midnight, the timetable
// falls back to 8:00.

namespace {

TEST(ClockTextsTest, EveryReaderKeepsItsReadingOfEveryTimeText) {
    struct Case {
        const char* text;
        const char* examStore;  // day of January 2000 and time
        const char* examEditor;
        const char* timetable;
    };
    const Case cases[] = {
        // What the program writes, and hand-typed forms of it.
        {"8:30 AM", "01 08:30", "08:30", "08:30"},
        {"8:30 PM", "01 20:30", "20:30", "20:30"},
        {"12:00 AM", "01 00:00", "00:00", "00:00"},
        {"12:00 PM", "01 12:00", "12:00", "12:00"},
        {"12:15 am", "01 00:15", "00:15", "00:15"},
        {"1:05pm", "01 13:05", "13:05", "13:05"},
        {"12:00AM", "01 00:00", "00:00", "00:00"},
        {"09:00", "01 09:00", "09:00", "09:00"},
        {"13:45", "01 13:45", "13:45", "13:45"},
        {" 7:15 AM", "01 07:15", "07:15", "07:15"},
        {"10:00 pm ", "01 22:00", "22:00", "22:00"},
        {" 8 : 30 ", "01 08:30", "08:30", "08:30"},
        {"PM 8:30", "01 20:30", "20:30", "20:30"},
        // Blanks other than a space before the marker.
        {"8:30\tPM", "01 20:30", "20:30", "20:30"},
        {"12:30\tAM", "01 00:30", "00:30", "00:30"},
        {"8:30\u00a0PM", "01 20:00", "20:00", "20:00"},
        {"8:30\u2003PM", "01 20:00", "20:00", "20:00"},
        // No time at all: each reader's own fallback.
        {"", "01 08:00", "09:00", "08:00"},
        {"  ", "01 08:00", "09:00", "08:00"},
        {"8", "01 08:00", "09:00", "08:00"},
        {"8 AM", "01 08:00", "09:00", "08:00"},
        {"8.30 AM", "01 08:00", "09:00", "08:00"},
        {"1:2:3", "01 08:00", "09:00", "08:00"},
        // A part that is no number: the hour is the fallback's, the minute 0.
        {"x:30", "01 08:30", "09:30", "08:30"},
        {"8:xx", "01 08:00", "08:00", "08:00"},
        {"x:y PM", "01 20:00", "21:00", "20:00"},
        {"8:30 XM", "01 08:00", "08:00", "08:00"},
        {"8:30 AMish", "01 08:00", "08:00", "08:00"},
        {"12:00 P.M.", "01 12:00", "12:00", "12:00"},
        // Both markers: noon, except for the exam editor at twelve.
        {"12:00 AM PM", "01 12:00", "00:00", "12:00"},
        {"12:00 PM AM", "01 12:00", "00:00", "12:00"},
        {"3:00 AM PM", "01 15:00", "15:00", "15:00"},
        // Out of range: the exam store runs on, the others fall back.
        {"25:00", "02 01:00", "09:00", "08:00"},
        {"23:60", "02 00:00", "09:00", "08:00"},
        {"11:70", "01 12:10", "09:00", "08:00"},
        {"-1:00", "31 23:00", "09:00", "08:00"},
        {"8:-5", "01 07:55", "09:00", "08:00"},
    };
    for (const Case& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        SCOPED_TRACE(c.text);
        const QDateTime stored = ExamProvider::parseTime(text).dateTime();
        EXPECT_EQ(stored.toString(QStringLiteral("dd HH:mm")), QString::fromUtf8(c.examStore));
        EXPECT_EQ(exam_rules::parseTimeString(text).toString(QStringLiteral("HH:mm")),
                  QString::fromUtf8(c.examEditor));
        EXPECT_EQ(timetable_rules::parseTimeOfDay(text).toString(QStringLiteral("HH:mm")),
                  QString::fromUtf8(c.timetable));
    }
}

TEST(ClockTextsTest, TheSharedReaderLeavesRangeAndFallbackToItsCaller) {
    using date_text::readClock;
    EXPECT_FALSE(readClock(QStringLiteral("noon"), 8).has_value());
    const auto late = readClock(QStringLiteral("11:70 PM"), 8);
    ASSERT_TRUE(late.has_value());
    EXPECT_EQ(late->hour, 23);
    EXPECT_EQ(late->minute, 70);
    EXPECT_EQ(readClock(QStringLiteral("x:15"), 6)->hour, 6);
    EXPECT_EQ(date_text::clockTime(QStringLiteral("11:70 PM"), QTime(7, 0)), QTime(7, 0));
}

}  // namespace
