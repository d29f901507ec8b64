// The timetable's rules without a window: time texts, row keys and rows,
// teaching time, subject colours, the default times of a new period, the
// overlap tests and the schedule rows.
#include "rules/timetable_rules.h"

#include "models/subject_model.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>

namespace rules = timetable_rules;

namespace {

// The fields of a test slot with defaults, so that a case names only what matters to it. `slot()`
// turns it into the shared record the rules take. Designated initializers must follow the order of
// declaration, so moving a field here can break the calls below.
struct S {
    // Zero means no id: `slot()` then leaves the record's id untouched.
    qint64 id = 0;
    QString classId = QStringLiteral("1");
    std::optional<QString> start{};
    std::optional<QString> end{};
    // Left empty, it is filled from the two times if both are given.
    QString timeSlot{};
    std::optional<QString> subject{};
    std::optional<QString> teacherId{};
    std::optional<QString> teacherName{};
    bool isBreak = false;
    std::optional<QString> breakType{};
    QString className = QStringLiteral("Grade 5");
};

// Builds the record behind every slot in these tests; `period()` and `breakSlot()` end here too.
rules::SlotPtr slot(const S& s) {
    auto t = std::make_shared<TimetableSlot>();
    if (s.id)
        t->id = s.id;
    t->timetableId = 1;
    t->classId = s.classId;
    t->className = s.className;
    t->startTime = s.start;
    t->endTime = s.end;
    // The text is composed only when none was given and both times exist: "8:00 AM" and "8:45 AM"
    // make "8:00 AM - 8:45 AM". A given text is kept even if it disagrees with the times, which
    // the key and row tests rely on.
    t->timeSlot = s.timeSlot.isEmpty() && s.start && s.end ? *s.start + " - " + *s.end : s.timeSlot;
    t->subjectName = s.subject;
    t->teacherId = s.teacherId;
    t->teacherName = s.teacherName;
    t->isBreak = s.isBreak;
    t->breakType = s.breakType;
    return t;
}

// A period of `classId` at the times, taught by teacher `teacher` ("T<n>").
rules::SlotPtr period(qint64 id, QString classId, QString start, QString end,
                      std::optional<QString> teacher = {}) {
    S s{.id = id, .classId = classId, .start = start, .end = end};
    // Without a teacher the subject stays empty as well, so such a period only occupies its class
    // and its time.
    if (teacher) {
        s.subject = QStringLiteral("Maths");
        s.teacherId = teacher;
        s.teacherName = QStringLiteral("T") + *teacher;
    }
    return slot(s);
}

// Passing `std::nullopt` as the type makes a break without a name, which the layout test expects
// to be labelled BREAK.
rules::SlotPtr breakSlot(qint64 id, QString classId, QString start, QString end,
                         std::optional<QString> type = QStringLiteral("Break")) {
    return slot({.id = id,
                 .classId = classId,
                 .start = start,
                 .end = end,
                 .isBreak = true,
                 .breakType = type});
}

// The 24-hour form without a leading zero, as the tables spell it. An invalid time gives an empty
// text, so it cannot pass for an expected one.
QString hm(const QTime& t) {
    return t.toString(QStringLiteral("H:mm"));
}

// An hour that is no number falls back to 8 on its own and keeps the minutes, so "x:30" is 8:30,
// while a missing minute counts as 0. A value out of range or a third part discards the whole
// text: "9:75" and "10:30:00" both give 8:00.
TEST(TimetableRulesTest, ParseTimeOfDayReadsBothFormsAndFallsBackToEight) {
    const struct {
        const char* text;
        const char* time;
    } cases[] = {
        {"12:30 PM", "12:30"}, {"12:15 AM", "0:15"}, {"1:05 pm", "13:05"}, {"13:00", "13:00"},
        {"9:60", "8:00"},      {"x:30", "8:30"},     {"10:30:00", "8:00"}, {"", "8:00"},
        {"13:00 PM", "8:00"},  {"25:00", "8:00"},    {"9:75", "8:00"},     {"1:2:3", "8:00"},
        {"nine", "8:00"},      {"12:30 am", "0:30"}, {"15:00", "15:00"},   {"3:00 PM", "15:00"},
        {" 8:05 AM ", "8:05"}, {"10:", "10:00"},     {"-1:30", "8:00"},    {"12:00 PM", "12:00"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(hm(rules::parseTimeOfDay(QString::fromLatin1(c.text))), c.time) << c.text;
}

// Hour 0 is written as 12 AM. The hour has no leading zero but the minutes keep two digits, so
// 9:05 gives "9:05 AM".
TEST(TimetableRulesTest, FormatTimeOfDayIsTheTwelveHourText) {
    EXPECT_EQ(rules::formatTimeOfDay(QTime(0, 30)), "12:30 AM");
    EXPECT_EQ(rules::formatTimeOfDay(QTime(13, 45)), "1:45 PM");
    EXPECT_EQ(rules::formatTimeOfDay(QTime(9, 5)), "9:05 AM");
}

// Two times win over the text, and a lone start is not enough to form a key. With neither two
// times nor a text there is no key, and such a slot gets no row.
TEST(TimetableRulesTest, KeysComeFromTimesThenTheTimeSlotText) {
    EXPECT_EQ(rules::slotKey(*slot({.start = "8:00 AM", .end = "8:45 AM", .timeSlot = "x"})),
              "8:00 AM - 8:45 AM");
    EXPECT_EQ(rules::slotKey(*slot({.start = "8:00 AM", .timeSlot = "Period 1"})), "Period 1");
    EXPECT_EQ(rules::slotKey(*slot({.timeSlot = "Period 1"})), "Period 1");
    EXPECT_FALSE(rules::slotKey(*slot({})).has_value());

    // A slot with both times lies in its range's row and in the row its text names.
    const auto s =
        slot({.start = "10:15 AM", .end = "10:30 AM", .timeSlot = "10:15 AM - 10:30 AM (Break)"});
    EXPECT_TRUE(rules::slotMatchesKey(*s, "10:15 AM - 10:30 AM"));
    EXPECT_TRUE(rules::slotMatchesKey(*s, "10:15 AM - 10:30 AM (Break)"));
    // Keys are compared whole, so a text that is merely the beginning of the range does not match.
    EXPECT_FALSE(rules::slotMatchesKey(*s, "10:15 AM - 10:30 A"));
    EXPECT_FALSE(rules::slotMatchesKey(*s, "10:15 AM -- 10:30 AM"));
    // Without both times only the text counts.
    EXPECT_FALSE(rules::slotMatchesKey(*slot({.start = "8:00 AM", .timeSlot = "P"}), "8:00 AM - "));
}

// Seven slots give four rows: the three at 8:00 AM share one key and the slot with an empty text
// has none. The order follows the start as a time, not as text, which puts 1:00 PM last.
TEST(TimetableRulesTest, RowsAreUniqueKeysByStartKeepingFirstAppearanceOnTies) {
    rules::SlotList slots{
        period(1, "1", "1:00 PM", "1:45 PM"),
        period(2, "1", "8:00 AM", "8:45 AM"),
        period(3, "1", "10:15 AM", "10:30 AM"),
        slot({.timeSlot = "Period 1"}),
        slot({.timeSlot = ""}),
        period(4, "2", "8:00 AM", "8:45 AM"),
        period(5, "3", "8:00 AM", "8:45 AM"),
    };
    // "Period 1" cannot be read and sorts as 8:00, after the 8:00 row seen first.
    EXPECT_EQ(
        rules::uniqueTimeSlots(slots),
        (QStringList{"8:00 AM - 8:45 AM", "Period 1", "10:15 AM - 10:30 AM", "1:00 PM - 1:45 PM"}));
    // Now "Period 1" is seen before any slot at 8:00 AM. Both read as 8:00, so their rows change
    // places while the later ones stay.
    std::swap(slots[1], slots[3]);
    EXPECT_EQ(
        rules::uniqueTimeSlots(slots),
        (QStringList{"Period 1", "8:00 AM - 8:45 AM", "10:15 AM - 10:30 AM", "1:00 PM - 1:45 PM"}));
}

// A break row carries the number of the teaching row that comes next and does not advance the
// count. Two teaching rows, two breaks and a last teaching row therefore number 1, 2, 3, 3, 3.
TEST(TimetableRulesTest, LayoutNumbersPeriodsAroundBreaksAndFindsFirstCells) {
    const rules::SlotList slots{
        period(1, "1", "8:00 AM", "8:45 AM", "7"),
        period(2, "1", "8:00 AM", "8:45 AM", "8"),  // the second of class 1 in that row
        period(3, "2", "8:45 AM", "9:30 AM"),
        // A break in class 2 only makes the row a break row for every class.
        breakSlot(4, "2", "10:00 AM", "10:30 AM", QStringLiteral("Lunch")),
        period(5, "1", "10:00 AM", "10:30 AM"),
        breakSlot(6, "1", "11:00 AM", "11:15 AM", std::nullopt),
        period(7, "1", "11:15 AM", "12:00 PM"),
    };
    const auto layout = rules::TimetableLayout::build(slots);
    ASSERT_EQ(layout.rowCount(), 5);
    const struct {
        bool isBreak;
        int period;
        const char* label;
    } rows[] = {{false, 1, "BREAK"},
                {false, 2, "BREAK"},
                {true, 3, "LUNCH"},
                {true, 3, "BREAK"},
                {false, 3, "BREAK"}};
    for (int r = 0; r < 5; ++r) {
        EXPECT_EQ(layout.isBreakRow(r), rows[r].isBreak) << r;
        EXPECT_EQ(layout.periodNumber(r), rows[r].period) << r;
        // The label is checked for break rows only; the BREAK given for the teaching rows in the
        // table is a filler.
        if (rows[r].isBreak) {
            EXPECT_EQ(layout.breakLabel(r), rows[r].label) << r;
        }
    }
    EXPECT_EQ(layout.cellSlot(0, "1")->id, 1);
    // Class 1 has no slot at 8:45 AM, and an empty cell is a null pointer, so callers must test it
    // before use.
    EXPECT_EQ(layout.cellSlot(1, "1"), nullptr);
    EXPECT_EQ(layout.cellSlot(1, "2")->id, 3);
    EXPECT_EQ(layout.cellSlot(0, "12"), nullptr);  // ids compare as whole texts
    // The row also holds period 5 of class 1, which must not be returned as its break.
    EXPECT_EQ(layout.firstBreak(2)->id, 4);
    EXPECT_EQ(layout.rowOf("10:00 AM - 10:30 AM"), 2);
    EXPECT_EQ(layout.rowOf("nowhere"), -1);
}

// Slot 2 belongs to two rows, the one of its time range and the one its text names. Code that
// walks the rows and adds up slots would meet it twice.
TEST(TimetableRulesTest, ACellIsFoundThroughTheRowItsTextNames) {
    // Stored by another version with times that differ from its label.
    const rules::SlotList slots{
        slot({.id = 1, .classId = "1", .timeSlot = "Period 1"}),
        slot({.id = 2,
              .classId = "2",
              .start = "8:00 AM",
              .end = "8:40 AM",
              .timeSlot = "Period 1"}),
    };
    const auto layout = rules::TimetableLayout::build(slots);
    // Both start at 8:00 as read; the first seen comes first.
    ASSERT_EQ(layout.keys(), (QStringList{"Period 1", "8:00 AM - 8:40 AM"}));
    EXPECT_EQ(layout.cellSlot(0, "1")->id, 1);
    // Slot 2 has its own key from its times, yet it fills this cell through its text "Period 1".
    EXPECT_EQ(layout.cellSlot(0, "2")->id, 2);
    EXPECT_EQ(layout.cellSlot(1, "2")->id, 2);
    EXPECT_EQ(layout.cellSlot(1, "1"), nullptr);
    // Members are gathered by the same double match: slot 1 by its key and slot 2 by its text.
    EXPECT_EQ(rules::rowMembers(slots, "Period 1").size(), 2);
}

// Lengths are added in minutes and written as hours, with the minutes left out when they are zero:
// 45 + 45 gives "1:30" and 60 + 60 gives "2". A key that does not split into exactly two times
// adds nothing, as "Period 1" and the three-part key show.
TEST(TimetableRulesTest, TeachingTimeCountsOnlyTeachingRows) {
    const struct {
        QStringList keys;
        // Runs parallel to `keys`: entry i tells whether row i is a break row.
        std::vector<bool> breaks;
        const char* total;
    } cases[] = {
        {{"8:00 AM - 8:45 AM", "8:45 AM - 9:30 AM", "10:15 AM - 10:30 AM"},
         {false, false, true},
         "1:30"},
        {{"8:00 AM - 9:00 AM", "9:00 AM - 10:00 AM"}, {false, false}, "2"},
        {{"8:00 AM - 2:30 PM"}, {false}, "6:30"},
        {{"8:00 AM - 8:45 AM"}, {false}, "0:45"},
        // Text keys naming a break are left out even when no slot is a break.
        {{"10:15 AM - 10:30 AM (BREAK)", "LUNCH - 1", "8:00 AM - 8:45 AM"},
         {false, false, false},
         "0:45"},
        {{"Period 1", "8:00 AM - 8:45 AM - x"}, {false, false}, "0"},
        // An end before its start lowers the total; hours truncate toward zero.
        {{"9:00 AM - 8:30 AM"}, {false}, "0:30"},
        {{"9:00 AM - 7:30 AM"}, {false}, "-1:30"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(rules::totalTeachingTime(c.keys, c.breaks), c.total)
            << c.keys.join('|').toStdString();
}

// The latest end counts across all classes and includes breaks: class 2's break until 12:30 PM
// outruns class 1's last period at 11:00 AM. The new period lasts 45 minutes, so it ends at 13:15.
// An end before 8:00 does not pull the start earlier, a slot without an end is passed over, and
// 23:30 wraps past midnight to 0:15.
TEST(TimetableRulesTest, NextPeriodContinuesFromTheLatestEnd) {
    const struct {
        rules::SlotList slots;
        const char* start;
        const char* end;
    } cases[] = {
        {{}, "8:00", "8:45"},
        {{period(1, "1", "9:45 AM", "10:30 AM"), breakSlot(2, "2", "12:00 PM", "12:30 PM"),
          period(3, "1", "10:30 AM", "11:00 AM")},
         "12:30",
         "13:15"},
        {{period(1, "1", "6:00 AM", "7:00 AM")}, "8:00", "8:45"},
        {{period(1, "1", "10:45 PM", "11:30 PM")}, "23:30", "0:15"},
        {{slot({.start = "9:00 PM", .timeSlot = "late"})}, "8:00", "8:45"},
    };
    for (const auto& c : cases) {
        const rules::TimeRange r = rules::nextTimeSlot(c.slots);
        EXPECT_EQ(hm(r.start), c.start);
        EXPECT_EQ(hm(r.end), c.end);
    }
}

// The sources are tried in order and never mixed. The slot with a start only gives up its 9:15 and
// both times come from the key; a key that does not split into exactly two parts gives way to the
// fallback.
TEST(TimetableRulesTest, DialogsOpenOnTheSlotsTimesThenTheKeyThenAFallback) {
    const auto s = slot({.start = "9:15 AM", .end = "10:00 AM", .timeSlot = "x"});
    const auto half = slot({.start = "9:15 AM", .timeSlot = "x"});
    // Chosen away from 8:00, so that a key wrongly sent through the parser, which answers 8:00 for
    // unreadable text, would show.
    const rules::TimeRange fallback{QTime(12, 45), QTime(13, 30)};
    const struct {
        // Plain pointers into `s` and `half`, which must outlive the table; null stands for
        // opening without a slot.
        const TimetableSlot* slot;
        const char* key;
        const char* start;
        const char* end;
    } cases[] = {
        {s.get(), "8:00 AM - 8:45 AM", "9:15", "10:00"},
        {half.get(), "8:00 AM - 8:45 AM", "8:00", "8:45"},
        {nullptr, "1:00 PM - 1:40 PM", "13:00", "13:40"},
        {nullptr, "Period 1", "12:45", "13:30"},
        {nullptr, "8:00 AM - 8:45 AM - 9:30 AM", "12:45", "13:30"},
    };
    for (const auto& c : cases) {
        const rules::TimeRange r = rules::openingTimes(c.slot, c.key, fallback);
        EXPECT_EQ(hm(r.start), c.start) << c.key;
        EXPECT_EQ(hm(r.end), c.end) << c.key;
    }
    // Period N at hour N + 7, clamped to the last hour of the day.
    const struct {
        // Period 16 is the last to get its own hour, 16 + 7 = 23. Period 17 would start at 24,
        // which is no valid time, so it and all later ones stay at 23:00.
        int period;
        const char* start;
        const char* end;
    } periods[] = {{1, "8:00", "8:45"},
                   {3, "10:00", "10:45"},
                   {16, "23:00", "23:45"},
                   {17, "23:00", "23:45"},
                   {40, "23:00", "23:45"}};
    for (const auto& p : periods) {
        EXPECT_EQ(hm(rules::periodFallback(p.period).start), p.start) << p.period;
        EXPECT_EQ(hm(rules::periodFallback(p.period).end), p.end) << p.period;
    }
}

// A stored colour is looked up by exact name, then ignoring case. Only if that gives no readable
// colour does the built-in table decide, by words found within the name, and a name it does not
// know gets 0xFF323130. Stored names are compared whole, so "Art" does not pick up the colour of
// "Arts".
TEST(TimetableRulesTest, SubjectColorsFromStoredTextThenTheTable) {
    const auto subject = [](QString name, std::optional<QString> color) {
        SubjectModel s;
        s.name = std::move(name);
        s.color = std::move(color);
        s.isActive = true;
        return std::make_shared<const SubjectModel>(s);
    };
    const rules::SubjectList active{
        subject("Arts", QStringLiteral("#E91E63")),
        subject("English", QStringLiteral("blue")),
        subject("Numbers", QStringLiteral("12345")),
        subject("history", QStringLiteral("#00FF00")),
        subject("History", QStringLiteral("#0000FF")),
        subject("Geography", std::nullopt),
    };
    const struct {
        const char* name;
        // Alpha is the top byte, followed by red, green and blue. A stored "#E91E63" has no alpha
        // and becomes opaque, 0xFFE91E63.
        quint32 color;
    } cases[] = {
        {"Arts", 0xFFE91E63},
        {"English", 0xFF0078D4},           // "blue" cannot be read: the table
        {"Numbers", 0x00003039},           // decimal, the low 32 bits: transparent
        {"History", 0xFF0000FF},           // an exact name before one in another case
        {"HISTORY", 0xFF00FF00},           // else the first ignoring case
        {"Computer Science", 0xFF744DA9},  // SCIENCE comes before COMPUTER
        {"Maths", 0xFF107C10},
        {"Islamic Studies", 0xFF3F51B5},
        {"Art", 0xFF323130},
        {"Geography", 0xFF323130},
        {"Physics", 0xFF107C10},  // not among the subjects given: the table
    };
    for (const auto& c : cases)
        EXPECT_EQ(rules::subjectColor(QString::fromLatin1(c.name), active), c.color) << c.name;
    EXPECT_EQ(rules::storedColor("#4CAF50"), 0xFF4CAF50u);
    // Unreadable text yields no value instead of a default colour, which is what lets
    // `subjectColor` go on to the table.
    EXPECT_FALSE(rules::storedColor("#GGGGGG").has_value());
}

// Ranges that merely touch do not clash: 9:45 to 10:15 is free after a period ending at 9:45, but
// a start at 9:44 shares one minute with it. Slot 4 has teacher 7 and class A but no end, so
// neither test can place it and both pass it over.
TEST(TimetableRulesTest, OverlapTestsCountMinutesAndSkipWhatCannotClash) {
    const rules::SlotList slots{
        period(1, "A", "9:00 AM", "9:45 AM", "7"),
        breakSlot(2, "A", "10:15 AM", "10:30 AM"),
        breakSlot(3, "B", "11:00 AM", "11:15 AM"),
        slot({.id = 4, .classId = "A", .start = "1:00 PM", .timeSlot = "no end", .teacherId = "7"}),
    };
    const struct {
        const char* name;
        QTime start;
        QTime end;
        // The id of a slot to leave out, so that a slot being edited does not clash with itself.
        // The "excluded" case asks for exactly slot 1's own times.
        std::optional<qint64> exclude;
        bool teacherBusy;  // teacher 7
        bool classBusy;    // class A
    } cases[] = {
        {"touching after", QTime(9, 45), QTime(10, 15), {}, false, false},
        {"touching before", QTime(8, 15), QTime(9, 0), {}, false, false},
        {"nested", QTime(9, 10), QTime(9, 20), {}, true, true},
        {"around", QTime(8, 0), QTime(12, 0), {}, true, true},
        {"one minute", QTime(9, 44), QTime(10, 0), {}, true, true},
        {"excluded", QTime(9, 0), QTime(9, 45), 1, false, false},
        {"own break", QTime(10, 20), QTime(10, 50), {}, false, true},
        {"another class's break", QTime(11, 0), QTime(11, 15), {}, false, false},
        {"a slot missing its end", QTime(13, 0), QTime(13, 30), {}, false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(rules::isTeacherBusyAtTimeRange(slots, "7", c.start, c.end, c.exclude),
                  c.teacherBusy)
            << c.name;
        EXPECT_EQ(rules::hasTimeConflictWithOtherSlots(slots, "A", c.start, c.end, c.exclude),
                  c.classBusy)
            << c.name;
    }
    // No slot here has teacher 8, so even the exact time of slot 1 is free for them.
    EXPECT_FALSE(rules::isTeacherBusyAtTimeRange(slots, "8", QTime(9, 0), QTime(9, 45), {}));
}

// The slots of the row are judged at the new times and all others at their present ones. Slots 1
// and 2 differ in class and teacher, so they can move together without clashing.
TEST(TimetableRulesTest, AMoveIsJudgedAgainstTheSlotsAfterIt) {
    const auto s1 = period(1, "A", "9:00 AM", "9:45 AM", "7");
    const auto s2 = period(2, "B", "9:00 AM", "9:45 AM", "8");
    const auto s3 = period(3, "C", "10:00 AM", "10:45 AM", "7");  // teacher 7's other period
    const auto s4 = period(4, "A", "11:00 AM", "11:45 AM");
    const rules::SlotList slots{s1, s2, s3, s4};
    const rules::SlotList row{s1, s2};
    // The new range overlaps the row's old 9:00 to 9:45, which no longer counts once the row has
    // moved, and it only touches slot 3 at 10:00.
    EXPECT_EQ(rules::clashAfterMove(slots, row, QTime(9, 15), QTime(10, 0)), rules::Clash::None);
    // From 10:00 to 10:15 teacher 7 would be in slot 1 and slot 3 at once; their classes differ,
    // so the clash is the teacher's.
    EXPECT_EQ(rules::clashAfterMove(slots, row, QTime(9, 30), QTime(10, 15)),
              rules::Clash::Teacher);
    // Slot 4 has no teacher, so its overlap with the moved slot 1 can be reported through their
    // shared class A alone.
    EXPECT_EQ(rules::clashAfterMove(slots, row, QTime(11, 30), QTime(12, 0)), rules::Clash::Class);
    // Two moved slots of one teacher in one row clash with each other.
    const auto s5 = period(5, "C", "9:00 AM", "9:45 AM", "8");
    EXPECT_EQ(rules::clashAfterMove({s1, s2, s5}, {s1, s2, s5}, QTime(13, 0), QTime(13, 45)),
              rules::Clash::Teacher);
}

// The rows come from the layout of the whole school and only the cells from the given list. Class
// A and teacher 8 therefore both get four rows, including the break that only class B has stored,
// and the periods are numbered 1, 2, 3 around it.
TEST(TimetableRulesTest, ScheduleRowsListEveryRowOfTheDay) {
    const rules::SlotList all{
        period(1, "A", "8:00 AM", "8:45 AM", "7"),
        period(2, "B", "8:00 AM", "8:45 AM", "8"),
        breakSlot(3, "B", "8:45 AM", "9:00 AM", QStringLiteral("Assembly")),
        slot({.id = 4,
              .classId = "A",
              .start = "9:00 AM",
              .end = "9:45 AM",
              .subject = "Urdu",
              .teacherId = "7"}),  // no teacher name: free
        period(5, "B", "9:00 AM", "9:45 AM", "7"),
        period(6, "A", "9:45 AM", "10:30 AM", "8"),
        period(7, "B", "9:45 AM", "10:30 AM", "8"),  // teacher 8 twice in one row
    };
    const auto layout = rules::TimetableLayout::build(all);
    rules::SlotList classA;
    rules::SlotList teacher8;
    for (const auto& s : all) {
        if (s->classId == "A")
            classA.append(s);
        // Breaks are left out of the teacher's list; they still appear in the result because the
        // layout supplies them.
        if (s->teacherId == "8" && !s->isBreak)
            teacher8.append(s);
    }
    // Joins the fields of a row so that one comparison covers type, period, subject, the other
    // party and the timing.
    const auto lines = [](const QList<rules::ScheduleRow>& rows) {
        QStringList out;
        for (const auto& r : rows)
            out.append(r.typeText() + '|' + r.period + '|' + r.subject + '|' + r.other + '|' +
                       r.timing);
        return out;
    };
    // For a class the fourth field is the teacher's name. Slot 4 has a subject and a teacher id,
    // but without a name its row reads as a free period.
    EXPECT_EQ(lines(rules::scheduleRows(layout, classA, rules::ScheduleOf::Class)),
              (QStringList{"teaching|Period 1|Maths|T7|8:00 AM - 8:45 AM",
                           "break|Assembly|Assembly|-|8:45 AM - 9:00 AM",
                           "free|Period 2|Free Period|-|9:00 AM - 9:45 AM",
                           "teaching|Period 3|Maths|T8|9:45 AM - 10:30 AM"}));
    // For a teacher the fourth field is the class name, "Grade 5" throughout because `S` gives
    // every slot that default.
    EXPECT_EQ(lines(rules::scheduleRows(layout, teacher8, rules::ScheduleOf::Teacher)),
              (QStringList{"teaching|Period 1|Maths|Grade 5|8:00 AM - 8:45 AM",
                           "break|Assembly|Assembly|-|8:45 AM - 9:00 AM",
                           "free|Period 2|Free Period|-|9:00 AM - 9:45 AM",
                           "teaching|Period 3|Maths|Grade 5|9:45 AM - 10:30 AM"}));
    // Slots 6 and 7 both put teacher 8 in the last row; the first in the list is the one shown.
    EXPECT_EQ(rules::scheduleRows(layout, teacher8, rules::ScheduleOf::Teacher).at(3).slot->id, 6);
}

}  // namespace
