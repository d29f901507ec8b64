/*
 * Checks the rules that turn a flat list of exams into named schedules, the tables and filters
 * built from them, and the editor's path from grid to save. There is no stored schedule record: an
 * exam belongs to one through the part of its name before " - ", so grouping, the name check and
 * the names written by a save must agree. The save tests build an EditorSnapshot, fill its
 * ExamGrid by hand or with gridOf, and compare the SavePlan from planSave with the expected
 * writes, deletes, untouched exams and skipped cells. Planning takes the time as an argument;
 * tests that parse date texts pin the clock with ScopedClock.
 */
#include "rules/exam_rules.h"

#include "models/date_text.h"
#include "platform/clock.h"

#include <gtest/gtest.h>

#include "support/qt_printers.h"

using namespace exam_rules;

namespace {

const Timestamp kNow(QDate(2025, 3, 1), QTime(10, 30));

// Builds a stored exam whose class and subject names are derived from the ids, such as "Subject
// 10". Those names deliberately differ from list entries like "Mathematics", so a test can tell
// which source a name came from. The times of 9:00 AM to 12:00 PM match those in snapshot(), so an
// edit of these exams starts out with no change of times.
ExamPtr exam(qint64 id, const QString& name, const QString& classId, const QString& subjectId,
             const QDate& day, const QString& status = QStringLiteral("upcoming")) {
    ExamModel e;
    e.id = id;
    e.name = name;
    e.classId = classId;
    e.className = QStringLiteral("Class ") + classId;
    e.subjectId = subjectId;
    e.subjectName = QStringLiteral("Subject ") + subjectId;
    e.examDate = Timestamp(day, QTime(0, 0));
    e.startTime = QStringLiteral("9:00 AM");
    e.endTime = QStringLiteral("12:00 PM");
    e.duration = 180;
    e.totalMarks = 100;
    e.status = status;
    return std::make_shared<const ExamModel>(e);
}

// For tests where only the status matters; the other values are arbitrary but fixed.
ExamPtr withStatus(const QString& status) {
    return exam(1, QStringLiteral("T - Maths"), QStringLiteral("1"), QStringLiteral("1"),
                QDate(2025, 3, 5), status);
}

// Class and subject records carry numeric ids while exams and cells hold them as text, so klass(1,
// ...) belongs to the class id "1".
std::shared_ptr<const ClassModel> klass(qint64 id, const QString& name, const QString& section) {
    ClassModel c;
    c.id = id;
    c.className = name;
    c.section = section;
    return std::make_shared<const ClassModel>(c);
}

std::shared_ptr<const SubjectModel> subject(qint64 id, const QString& name) {
    SubjectModel s;
    s.id = id;
    s.name = name;
    s.isActive = true;
    return std::make_shared<const SubjectModel>(s);
}

// A cell without a subject id means that "No Exam" was chosen, which differs from having no cell
// at all. The subject name is left out by default, so a plan has to find it in the subject list or
// in a stored exam.
GridCell cell(const QString& classId, const QDate& day, std::optional<QString> subjectId,
              std::optional<QString> subjectName = std::nullopt) {
    return GridCell{classId, day, std::move(subjectId), std::move(subjectName),
                    QStringLiteral("Class ") + classId};
}

QDate march(int day) {
    return QDate(2025, 3, day);
}

// Starts as a new schedule; a test turns it into an edit by assigning the editing list. The opened
// times record what the editor showed at first. Assigning startTime or endTime afterwards leaves
// them behind, and that difference is what marks the times as new.
EditorSnapshot snapshot(const QString& name, QDate first, QDate last) {
    EditorSnapshot s;
    s.scheduleName = name;
    s.firstDay = first;
    s.lastDay = last;
    s.startTime = QTime(9, 0);
    s.endTime = QTime(12, 0);
    s.openedStartTime = s.startTime;
    s.openedEndTime = s.endTime;
    return s;
}

}  // namespace

// The text before the first " - " wins, so "Term 1 - 2025 - Physics" belongs to "Term 1", and a
// leading separator gives an empty name. Only a name without the separator is searched for words
// such as midterm, final or quarterly, in any letter case, with "General Exams" as the last
// resort.
TEST(ExamRulesTest, ScheduleNames) {
    const struct {
        const char* examName;
        const char* schedule;
    } cases[] = {
        {"Mid-Term - Mathematics", "Mid-Term"},
        {"Final - Physics", "Final"},  // " - " comes before the kind of exam
        {" - Physics", ""},
        {"Term 1 - 2025 - Physics", "Term 1"},
        {"Biology Midterm", "Mid-Term Exams"},
        {"MID-TERM paper", "Mid-Term Exams"},
        {"SEMI-FINAL review", "Final Exams"},
        {"Quarterly review", "Quarterly Exams"},
        {"monthly check", "Monthly Exams"},
        {"Unit-Test 3", "Unit Tests"},
        {"unit test 4", "Unit Tests"},
        {"Science Quiz", "General Exams"},
        {"Maths-Physics", "General Exams"},  // a hyphen without blanks does not split
        {"", "General Exams"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(extractExamScheduleName(QString::fromUtf8(c.examName)),
                  QString::fromUtf8(c.schedule))
            << c.examName;
}

// The rules apply in order: one ongoing exam makes the whole schedule ongoing, then one upcoming
// exam makes it upcoming, and completed requires all of them. Other combinations are mixed,
// including a status in different letter case, since "Upcoming" does not match "upcoming". An
// empty list is unknown.
TEST(ExamRulesTest, OverallStatus) {
    const struct {
        std::vector<const char*> statuses;
        const char* overall;
    } cases[] = {
        {{}, "unknown"},
        {{"upcoming", "ongoing", "upcoming"}, "ongoing"},
        {{"completed", "upcoming"}, "upcoming"},
        {{"completed", "completed"}, "completed"},
        {{"completed", "cancelled"}, "mixed"},
        {{"Completed"}, "mixed"},  // letter case counts
        {{"Upcoming", "completed"}, "mixed"},
    };
    for (const auto& c : cases) {
        ExamList exams;
        for (const char* s : c.statuses) exams.append(withStatus(QString::fromUtf8(s)));
        EXPECT_EQ(getOverallStatus(exams), QString::fromUtf8(c.overall)) << c.overall;
    }
}

// The two exams on the 5th come first and keep their given order, b before d, followed by a and c
// on the 12th. Without a stable sort, exams of one day could change places. A range whose ends
// fall on the same day is shown as one date.
TEST(ExamRulesTest, DateRangeAndStableDateOrder) {
    const ExamPtr a = exam(1, "S - A", "1", "1", march(12));
    const ExamPtr b = exam(2, "S - B", "1", "2", march(5));
    const ExamPtr c = exam(3, "S - C", "2", "1", march(12));
    const ExamPtr d = exam(4, "S - D", "2", "2", march(5));
    EXPECT_EQ(getDateRange({}), QString());
    EXPECT_EQ(getDateRange({a, c}), QStringLiteral("Mar 12, 2025"));
    EXPECT_EQ(getDateRange({a, b, c}), QStringLiteral("Mar 5, 2025 - Mar 12, 2025"));
    const ExamList given{a, b, c, d};
    EXPECT_EQ(sortedByDate(given), (ExamList{b, d, a, c}));
    EXPECT_EQ(given, (ExamList{a, b, c, d})) << "the caller's list keeps its order";
}

// The clock is pinned because parsing falls back on it: text of the wrong shape gives the current
// moment, and an unreadable year gives the current year.
TEST(ExamRulesTest, DateTextsReadBack) {
    ScopedClock clock(kNow);
    // Formatting and parsing must be inverse for real dates, since other code uses the text as a
    // date. The samples include a past year and a leap day.
    for (const QDate& d : {QDate(2025, 3, 5), QDate(2024, 12, 25), QDate(2024, 2, 29)}) {
        const QString text = date_text::shortMonthDate(d);
        EXPECT_EQ(parseFormattedDate(text), Timestamp(d, QTime(0, 0))) << text.toStdString();
    }
    // A text of the right shape is read part by part, each with its own fallback: an unknown month
    // becomes January, an unreadable day the 1st. Month names are case-sensitive, so "mar" is
    // unknown. A missing year or a doubled blank breaks the shape and gives kNow. February 2025
    // has 28 days, so the 30th runs on to 2 March.
    const struct {
        const char* text;
        Timestamp expected;
    } cases[] = {
        {"Foo 5, 2025", Timestamp(QDate(2025, 1, 5))},
        {"Mar x, 2025", Timestamp(QDate(2025, 3, 1))},
        {"Mar 5, yyyy", Timestamp(QDate(2025, 3, 5))},
        {"mar 5, 2024", Timestamp(QDate(2024, 1, 5))},
        {"Mar 5", kNow},
        {"Mar  5, 2025", kNow},
        {"", kNow},
        {"Feb 30, 2025", Timestamp(QDate(2025, 3, 2))},  // the day runs on
    };
    for (const auto& c : cases)
        EXPECT_EQ(parseFormattedDate(QString::fromUtf8(c.text)), c.expected) << c.text;
}

// Reading does not fail; 9:00 is the fallback. An unreadable hour or minute is replaced on its
// own, so "x:30" is 9:30 and "10:xx" is 10:00. Text without exactly one colon, or a time out of
// range such as "25:00" or "13:00 PM", falls back as a whole. Noon and midnight need care: 12:30
// PM stays 12:30, while 12:15 am becomes 0:15.
TEST(ExamRulesTest, StoredTimesRead) {
    const struct {
        const char* text;
        QTime expected;
    } cases[] = {
        {"9:00 AM", QTime(9, 0)},   {"12:30 PM", QTime(12, 30)}, {"12:15 am", QTime(0, 15)},
        {"3:45 PM", QTime(15, 45)}, {"14:00", QTime(14, 0)},     {" 7:05pm ", QTime(19, 5)},
        {"900", QTime(9, 0)},       {"10:xx", QTime(10, 0)},     {"x:30", QTime(9, 30)},
        {"10:30:00", QTime(9, 0)},  {"", QTime(9, 0)},           {"25:00", QTime(9, 0)},
        {"13:00 PM", QTime(9, 0)},  {"9:75", QTime(9, 0)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(parseTimeString(QString::fromUtf8(c.text)), c.expected) << c.text;
}

// Schedules appear in the order of their first exam, and exams inside one keep store order even
// when the dates do not, as with exam 3 on the 5th after exam 1 on the 10th. The date range is
// still taken from the earliest and latest day.
TEST(ExamRulesTest, OverviewGroupsInStoreOrderAndCountsDistinctIds) {
    const ExamList exams{
        exam(1, "Mid - A", "1", "10", march(10)),
        exam(2, "Final - A", "1", "10", march(20), "completed"),
        exam(3, "Mid - B", "2", "11", march(5), "ongoing"),
        exam(4, "Final - B", "2", "12", march(20), "completed"),
        exam(5, "Mid - C", "1", "12", march(12)),
    };
    const ExamOverview o = overview(exams);
    ASSERT_EQ(o.schedules.size(), 2);
    EXPECT_EQ(o.schedules[0].name, QStringLiteral("Mid"));
    EXPECT_EQ(o.schedules[0].exams, (ExamList{exams[0], exams[2], exams[4]}));
    EXPECT_EQ(o.schedules[0].classCount, 2);
    EXPECT_EQ(o.schedules[0].status, QStringLiteral("ongoing"));
    EXPECT_EQ(o.schedules[0].dateRange, QStringLiteral("Mar 5, 2025 - Mar 12, 2025"));
    EXPECT_EQ(o.schedules[1].name, QStringLiteral("Final"));
    EXPECT_EQ(o.schedules[1].classCount, 2);
    EXPECT_EQ(o.schedules[1].status, QStringLiteral("completed"));
    EXPECT_EQ(o.schedules[1].dateRange, QStringLiteral("Mar 20, 2025"));
    EXPECT_EQ(o.totalExams, 5);
    // Each schedule has two classes, but they are the same two. The overall figure must come from
    // the distinct ids and not from adding up the schedules, which would give 4.
    EXPECT_EQ(o.classesInvolved, 2) << "a class in two schedules counts once";
    EXPECT_EQ(o.subjects, 3);
    EXPECT_TRUE(overview({}).schedules.isEmpty());
}

TEST(ExamRulesTest, OverviewPutsEveryExamOfANameInItsSchedule) {
    // One name for each class's paper, names of two schedules interleaved, and a name
    // without the separator that joins another schedule's by its words.
    const ExamList exams{
        exam(1, "Mid - Maths", "1", "10", march(10)),
        exam(2, "Final - Maths", "1", "10", march(20)),
        exam(3, "Mid - Maths", "2", "10", march(10)),
        exam(4, "Midterm Maths", "3", "11", march(11)),
        exam(5, "Final - Maths", "2", "10", march(21)),
        exam(6, "Mid - Maths", "3", "10", march(12)),
    };
    const ExamOverview o = overview(exams);
    ASSERT_EQ(o.schedules.size(), 3);
    // The first exams of the schedules are 1, 2 and 4, which fixes this order. "Midterm Maths" has
    // no separator, so its words put it under "Mid-Term Exams" and not under "Mid".
    EXPECT_EQ(o.schedules[0].name, QStringLiteral("Mid"));
    EXPECT_EQ(o.schedules[0].exams, (ExamList{exams[0], exams[2], exams[5]}));
    EXPECT_EQ(o.schedules[0].classCount, 3);
    EXPECT_EQ(o.schedules[1].name, QStringLiteral("Final"));
    EXPECT_EQ(o.schedules[1].exams, (ExamList{exams[1], exams[4]}));
    EXPECT_EQ(o.schedules[1].classCount, 2);
    EXPECT_EQ(o.schedules[2].name, QStringLiteral("Mid-Term Exams"));
    EXPECT_EQ(o.schedules[2].exams, (ExamList{exams[3]}));
    // Exams may be added up over the schedules, 3 + 2 + 1 = 6, but the class ids 1, 2 and 3 recur
    // across them and count once.
    EXPECT_EQ(o.totalExams, 6);
    EXPECT_EQ(o.classesInvolved, 3);
}

// Guards the distinct counts against comparing string storage instead of content. Copies of a
// QString share one buffer until changed, so equal ids can have the same buffer or different ones.
TEST(ExamRulesTest, OverviewCountsAnIdOnceWhetherItsExamsShareOneCopyOfItOrNot) {
    // A read gives the exams of one class one copy of its id; exams made elsewhere have
    // their own. Many ids, so that they also meet in the places the count remembers.
    ExamList exams;
    QList<QString> ids;
    for (int i = 0; i < 3000; ++i) ids.append(QString::number(i));
    // Each class appears once per round, the first round in "Mid" and the second in "Final". Odd
    // ids are copies of the strings in the list, even ids are made afresh each time, and the
    // subject ids repeat after 7 values.
    for (int round = 0; round < 2; ++round)
        for (int i = 0; i < 3000; ++i)
            exams.append(exam(i, round == 0 ? "Mid - A" : "Final - A",
                              i % 2 ? ids[i] : QString::number(i), ids[i % 7], march(10)));
    const ExamOverview o = overview(exams);
    ASSERT_EQ(o.schedules.size(), 2);
    // There are 6000 exams, but both rounds use the same 3000 classes, so the overall count equals
    // the count of either schedule.
    EXPECT_EQ(o.classesInvolved, 3000);
    EXPECT_EQ(o.subjects, 7);
    EXPECT_EQ(o.schedules[0].classCount, 3000);
    EXPECT_EQ(o.schedules[1].classCount, 3000);
}

// A shortcut that compares an exam only with the start of the previous schedule's name would go
// wrong here. "Mid-Term Exams - C" starts with "Mid" but lacks the separator after it, while "Mid
// - Term Exams - F" does belong to "Mid".
TEST(ExamRulesTest, OverviewTellsARunOfOneSchedulesExamsFromANameThatOnlyBeginsLikeIt) {
    // Each exam follows one of another schedule whose name begins its own.
    const ExamList exams{
        exam(1, "Mid - A", "1", "10", march(10)),
        exam(2, "Mid - B", "2", "10", march(10)),
        exam(3, "Mid-Term Exams - C", "1", "10", march(11)),
        exam(4, "Midterm D", "2", "10", march(11)),
        exam(5, "Mid-Term Exams - E", "3", "10", march(12)),
        exam(6, "Mid - Term Exams - F", "3", "10", march(12)),
        exam(7, "Mid", "4", "10", march(13)),
        exam(8, "Mid - G", "4", "10", march(13)),
    };
    const ExamOverview o = overview(exams);
    ASSERT_EQ(o.schedules.size(), 3);
    EXPECT_EQ(o.schedules[0].name, QStringLiteral("Mid"));
    EXPECT_EQ(o.schedules[0].exams, (ExamList{exams[0], exams[1], exams[5], exams[7]}));
    EXPECT_EQ(o.schedules[0].classCount, 4);
    EXPECT_EQ(o.schedules[1].name, QStringLiteral("Mid-Term Exams"));
    EXPECT_EQ(o.schedules[1].exams, (ExamList{exams[2], exams[3], exams[4]}));
    EXPECT_EQ(o.schedules[1].classCount, 3);
    // The bare name "Mid" equals a schedule's name but has neither a separator nor a known word,
    // so it goes to the general group, and the "Mid - G" after it returns to "Mid".
    EXPECT_EQ(o.schedules[2].name, QStringLiteral("General Exams"));
    EXPECT_EQ(o.schedules[2].exams, (ExamList{exams[6]}));
}

TEST(ExamRulesTest, DetailsGroupsFiltersAndTables) {
    ScopedClock clock(kNow);
    ExamList exams{
        exam(1, "S - A", "2", "10", QDate(2025, 2, 3)),
        exam(2, "S - B", "1", "11", QDate(2025, 1, 28)),
        exam(3, "S - C", "1", "10", QDate(2025, 2, 3)),
        exam(4, "S - D", "2", "11", QDate(2025, 1, 28)),
    };
    // As plain text "Feb 3, 2025" would sort before "Jan 28, 2025". The groups follow the actual
    // dates, while the exams in a group keep the order of the list.
    const QList<DateGroup> groups = groupByDate(exams);
    ASSERT_EQ(groups.size(), 2);
    EXPECT_EQ(groups[0].dateText, QStringLiteral("Jan 28, 2025")) << "dates sort as dates";
    EXPECT_EQ(groups[0].exams, (ExamList{exams[1], exams[3]}));
    EXPECT_EQ(groups[1].exams, (ExamList{exams[0], exams[2]}));

    // Flattens the groups into table rows. Only the first row of a day carries the date text, so
    // rows[1] is blank and rows[2] starts February. Within a day the rows are sorted by class
    // name, which puts exams[2] of Class 1 ahead of exams[0] of Class 2.
    const QList<DetailRow> rows = allExamRows(groups);
    ASSERT_EQ(rows.size(), 4);
    EXPECT_EQ(rows[0].dateText, QStringLiteral("Jan 28, 2025"));
    EXPECT_TRUE(rows[1].dateText.isEmpty());
    EXPECT_EQ(rows[2].dateText, QStringLiteral("Feb 3, 2025"));
    EXPECT_EQ(rows[2].exam, exams[2]) << "a day's exams by class name";
    EXPECT_EQ(rows[3].exam, exams[0]);

    // One option per class, in order of first appearance, so class 2 is offered before class 1.
    const QList<ClassOption> options = classOptions(exams);
    ASSERT_EQ(options.size(), 2);
    EXPECT_EQ(options[0].classId, QStringLiteral("2"));
    EXPECT_EQ(options[0].className, QStringLiteral("Class 2"));

    // An absent filter lets everything through, and two filters must both match. Dates are
    // selected by their displayed text.
    EXPECT_EQ(filterExams(exams, QStringLiteral("1"), std::nullopt),
              (ExamList{exams[1], exams[2]}));
    EXPECT_EQ(filterExams(exams, std::nullopt, QStringLiteral("Feb 3, 2025")),
              (ExamList{exams[0], exams[2]}));
    EXPECT_EQ(filterExams(exams, QStringLiteral("1"), QStringLiteral("Feb 3, 2025")),
              (ExamList{exams[2]}));
    EXPECT_TRUE(filterExams(exams, QStringLiteral("3"), std::nullopt).isEmpty());

    // A later paper of the same class and subject takes the earlier one's place.
    ExamModel later = *exams[0];
    later.id = 9;
    later.startTime = QStringLiteral("10:00 AM");
    const auto replacement = std::make_shared<const ExamModel>(later);
    EXPECT_EQ(oneDateRows({exams[0], exams[2], replacement}), (ExamList{exams[2], replacement}));

    // Start times order as plain text: "10:00 AM" before "9:00 AM".
    ExamModel sameDay = *exams[2];
    sameDay.subjectId = QStringLiteral("12");
    sameDay.startTime = QStringLiteral("10:00 AM");
    const auto tenOClock = std::make_shared<const ExamModel>(sameDay);
    EXPECT_EQ(oneClassRows({exams[2], exams[1], tenOClock}),
              (ExamList{exams[1], tenOClock, exams[2]}));
}

// A cell is identified by class id and day together. Setting an existing key replaces the cell
// where it stands, so four calls leave three cells and the cleared one is still first.
TEST(ExamRulesTest, GridKeysCellsByClassIdAndDay) {
    ExamGrid grid;
    grid.set(cell("1", march(5), QStringLiteral("10")));
    grid.set(cell("1", march(6), QStringLiteral("11")));
    grid.set(cell("2", march(5), QStringLiteral("11")));
    grid.set(cell("1", march(5), std::nullopt));  // back to "No Exam": the cell stays
    ASSERT_EQ(grid.cells().size(), 3);
    EXPECT_EQ(grid.cells()[0].subjectId, std::nullopt);
    // Looks at the other days of the same class only. Class 1 has subject 11 on the 6th, so it is
    // taken when asking for the 5th. Asking for the 6th finds the cleared cell on the 5th, which
    // takes nothing, and class 2 does not matter.
    EXPECT_EQ(grid.subjectsTakenElsewhere("1", march(5)), QList<QString>{"11"});
    EXPECT_TRUE(grid.subjectsTakenElsewhere("1", march(6)).isEmpty());
    EXPECT_EQ(grid.find("2", march(5))->subjectId, QStringLiteral("11"));
    // A missing cell is a null pointer, unlike a cleared cell, which is found and has no subject
    // id.
    EXPECT_EQ(grid.find("2", march(6)), nullptr);

    // Both ends belong to the range: 30 and 31 March, 1 and 2 April. A range whose end precedes
    // its start has no days.
    EXPECT_EQ(daysOf(march(30), QDate(2025, 4, 2)).size(), 4);
    EXPECT_TRUE(daysOf(march(6), march(5)).isEmpty());
}

// A one-day range is accepted, but the end time must be later than the start, so equal times are
// refused. Blanks around a name are allowed, a name of blanks only is not. "Term 1 - 2025" is
// refused because it contains the separator: its exams would be read back as the schedule "Term
// 1".
TEST(ExamRulesTest, EditorRefusals) {
    const struct {
        const char* name;
        QTime start, end;
        QDate first, last;
        bool saves;
    } cases[] = {
        {"Mid-Term", QTime(9, 0), QTime(12, 0), march(5), march(5), true},
        {"  Mid-Term  ", QTime(9, 0), QTime(12, 0), march(5), march(6), true},
        {"   ", QTime(9, 0), QTime(12, 0), march(5), march(6), false},
        {"Term 1 - 2025", QTime(9, 0), QTime(12, 0), march(5), march(6), false},
        {"Mid-Term", QTime(12, 0), QTime(12, 0), march(5), march(6), false},
        {"Mid-Term", QTime(12, 0), QTime(9, 0), march(5), march(6), false},
        {"Mid-Term", QTime(9, 0), QTime(12, 0), march(6), march(5), false},
    };
    for (const auto& c : cases) {
        EditorSnapshot s = snapshot(QString::fromUtf8(c.name), c.first, c.last);
        s.startTime = c.start;
        s.endTime = c.end;
        EXPECT_EQ(canSave(s), c.saves) << c.name;
    }
    EXPECT_EQ(nameProblem(QString()), QStringLiteral("Exam schedule name is required"));
}

// The four cells cover the outcomes for a new schedule: two chosen cells inside the range become
// new exams, a cleared cell leaves no trace, and a chosen cell outside the range is reported as
// skipped.
TEST(ExamRulesTest, SaveCreatesOneExamPerChosenCell) {
    const ClassList classes{klass(1, "Grade 5", "A"), klass(2, "Grade 6", "B")};
    const SubjectList subjects{subject(10, "Mathematics"), subject(11, "Physics")};
    EditorSnapshot s = snapshot(QStringLiteral(" Mid-Term "), march(5), march(7));
    s.startTime = QTime(8, 30);
    s.grid.set(cell("1", march(5), QStringLiteral("10")));
    s.grid.set(cell("1", march(6), std::nullopt));
    s.grid.set(cell("2", march(6), QStringLiteral("11")));
    s.grid.set(cell("2", march(8), QStringLiteral("10")));  // outside the range

    const SavePlan plan = planSave(s, classes, subjects, kNow);
    ASSERT_EQ(plan.writes.size(), 2);
    const ExamModel& first = plan.writes[0].exam;
    EXPECT_EQ(plan.writes[0].kind, SaveStep::Kind::Add);
    EXPECT_EQ(first.id, std::nullopt);
    // The name is the schedule name as typed, the separator and the subject's name. The double
    // blank is the typed trailing one followed by the separator's own.
    EXPECT_EQ(first.name, QStringLiteral(" Mid-Term  - Mathematics")) << "the name is not trimmed";
    EXPECT_EQ(first.subjectId, QStringLiteral("10"));
    EXPECT_EQ(first.subjectName, QStringLiteral("Mathematics"));
    EXPECT_EQ(first.classId, QStringLiteral("1"));
    // Taken from the cell, not from the class record, which is called "Grade 5" here.
    EXPECT_EQ(first.className, QStringLiteral("Class 1"));
    EXPECT_EQ(first.examDate, Timestamp(march(5), QTime(0, 0)));
    EXPECT_EQ(first.startTime, QStringLiteral("8:30 AM"));
    EXPECT_EQ(first.endTime, QStringLiteral("12:00 PM"));
    // The duration in minutes comes from the editor's times: 8:30 to 12:00 is 3.5 hours, so 210.
    EXPECT_EQ(first.duration, 210);
    EXPECT_EQ(first.totalMarks, 100);
    EXPECT_EQ(first.status, QStringLiteral("upcoming"));
    EXPECT_EQ(first.createdAt, kNow);
    EXPECT_EQ(plan.writes[1].exam.subjectName, QStringLiteral("Physics"));
    EXPECT_TRUE(plan.deletes.isEmpty());
    ASSERT_EQ(plan.skipped.size(), 1);
    EXPECT_EQ(plan.skipped[0].reason, SkippedCell::Reason::OutsideRange);

    // Now before the 8:30 start. The plan applies the editor's refusals itself, so a caller that
    // did not check first still gets no writes.
    s.endTime = QTime(8, 0);
    EXPECT_TRUE(planSave(s, classes, subjects, kNow).writes.isEmpty()) << "refused end time";
}

// Compares an edited grid with the stored exams. Cells inside the range are written as updates
// even when unchanged, a cleared cell deletes its exam, and a chosen cell without a stored exam is
// added. Exams on days outside the range stay out of both lists as untouched.
TEST(ExamRulesTest, SaveOfAnEditedSchedule) {
    const ClassList classes{klass(1, "Grade 5", "A"), klass(2, "Grade 6", "B")};
    const SubjectList subjects{subject(10, "Mathematics"), subject(11, "Physics"),
                               subject(12, "Chemistry")};
    // In date order this is 101 and 103 on the 5th, 102 on the 6th and 104 on the 9th. That is why
    // 103 precedes 102 in the expected writes.
    const ExamList stored{
        exam(101, "Mid - Subject 10", "1", "10", march(5)),
        exam(102, "Mid - Subject 11", "1", "11", march(6)),
        exam(103, "Mid - Subject 10", "2", "10", march(5)),
        exam(104, "Mid - Subject 11", "2", "11", march(9)),
    };
    struct Case {
        const char* what;
        QDate last;
        std::vector<GridCell> changes;
        std::vector<std::pair<SaveStep::Kind, qint64>> writes;  // 0: a new exam
        std::vector<qint64> deletes;
        // Ids of stored exams that the plan neither writes nor deletes. Reporting them separately
        // shows that an exam was left alone on purpose.
        std::vector<qint64> untouched;
        int skipped;
    };
    // The grid holds the stored exams in date order, and writes follow it.
    const Case cases[] = {
        {"nothing changed",
         march(9),
         {},
         {{SaveStep::Kind::Update, 101},
          {SaveStep::Kind::Update, 103},
          {SaveStep::Kind::Update, 102},
          {SaveStep::Kind::Update, 104}},
         {},
         {},
         0},
        {"change a subject",
         march(9),
         {cell("1", march(6), QStringLiteral("12"))},
         {{SaveStep::Kind::Update, 101},
          {SaveStep::Kind::Update, 103},
          {SaveStep::Kind::Update, 102},
          {SaveStep::Kind::Update, 104}},
         {},
         {},
         0},
        {"clear a cell",
         march(9),
         {cell("1", march(6), std::nullopt)},
         {{SaveStep::Kind::Update, 101},
          {SaveStep::Kind::Update, 103},
          {SaveStep::Kind::Update, 104}},
         {102},
         {},
         0},
        {"move a paper to another day",
         march(9),
         {cell("2", march(9), std::nullopt), cell("2", march(7), QStringLiteral("11"))},
         {{SaveStep::Kind::Update, 101},
          {SaveStep::Kind::Update, 103},
          {SaveStep::Kind::Update, 102},
          {SaveStep::Kind::Add, 0}},
         {104},
         {},
         0},
        // The stored exam on the hidden day stays; a new choice there is skipped.
        {"narrow the range over a stored exam",
         march(7),
         {cell("1", march(8), QStringLiteral("12"))},
         {{SaveStep::Kind::Update, 101},
          {SaveStep::Kind::Update, 103},
          {SaveStep::Kind::Update, 102}},
         {},
         {104},
         1},
    };
    for (const Case& c : cases) {
        // The range starts on the 5th in all cases and only its end varies. The changes are
        // applied after gridOf, so they replace loaded cells or are appended; the moved paper's
        // new cell is therefore written last, and its old exam is deleted instead of changing its
        // day.
        EditorSnapshot s = snapshot(QStringLiteral("Mid"), march(5), c.last);
        s.grid = gridOf(stored);
        for (const GridCell& g : c.changes) s.grid.set(g);
        s.editing = stored;
        const SavePlan plan = planSave(s, classes, subjects, kNow);
        std::vector<std::pair<SaveStep::Kind, qint64>> writes;
        // Reduces each write to its kind and id. A new exam has no id yet, and 0 stands for that
        // in the expected pairs.
        for (const SaveStep& w : plan.writes) writes.emplace_back(w.kind, w.exam.id.value_or(0));
        EXPECT_EQ(writes, c.writes) << c.what;
        EXPECT_EQ(std::vector<qint64>(plan.deletes.begin(), plan.deletes.end()), c.deletes)
            << c.what;
        std::vector<qint64> untouched;
        for (const ExamPtr& e : plan.untouched) untouched.push_back(*e->id);
        EXPECT_EQ(untouched, c.untouched) << c.what;
        EXPECT_EQ(plan.skipped.size(), c.skipped) << c.what;
    }

    // The changed subject is written with its own name and keeps the record's own fields.
    EditorSnapshot s = snapshot(QStringLiteral("Mid Renamed"), march(5), march(9));
    s.grid = gridOf(stored);
    s.grid.set(cell("1", march(6), QStringLiteral("12")));
    s.editing = stored;
    s.startTime = QTime(13, 0);
    s.endTime = QTime(15, 15);
    const SavePlan plan = planSave(s, classes, subjects, kNow);
    ASSERT_EQ(plan.writes.size(), 4);
    // Index 2 is exam 102, following the date order 101, 103, 102, 104.
    const ExamModel& changed = plan.writes[2].exam;
    EXPECT_EQ(changed.id, 102);
    EXPECT_EQ(changed.name, QStringLiteral("Mid Renamed - Chemistry"));
    EXPECT_EQ(changed.subjectId, QStringLiteral("12"));
    EXPECT_EQ(changed.subjectName, QStringLiteral("Chemistry"));
    EXPECT_EQ(changed.classId, QStringLiteral("1"));
    EXPECT_EQ(changed.startTime, QStringLiteral("1:00 PM"));
    EXPECT_EQ(changed.endTime, QStringLiteral("3:15 PM"));
    EXPECT_EQ(changed.duration, 135);
    // An update starts from the stored record, so its creation time survives. Only the update time
    // is set to the moment of the save, and the duration follows the new times: 13:00 to 15:15 is
    // 135 minutes.
    EXPECT_EQ(changed.createdAt, stored[1]->createdAt);
    EXPECT_EQ(changed.updatedAt, kNow);
}

// The range ends on the 7th, so exams 102 and 103 on the 8th are not shown. A change or clearing
// there cannot take effect and is reported, provided the class still exists. For class 3, which is
// missing from the list, nothing is reported.
TEST(ExamRulesTest, SaveReportsEditsOfStoredExamsOnHiddenDays) {
    // Class 3 is no longer stored; the range is narrowed to hide the 8th.
    const ClassList classes{klass(1, "Grade 5", "A"), klass(2, "Grade 6", "B")};
    const SubjectList subjects{subject(10, "Mathematics"), subject(11, "Physics")};
    const ExamList stored{exam(101, "Mid - Mathematics", "1", "10", march(5)),
                          exam(102, "Mid - Physics", "1", "11", march(8)),
                          exam(103, "Mid - Physics", "3", "11", march(8))};
    const struct {
        const char* what;
        GridCell change;
        int skipped;
    } cases[] = {
        {"changed", cell("1", march(8), QStringLiteral("10")), 1},
        {"cleared", cell("1", march(8), std::nullopt), 1},
        {"unchanged", cell("1", march(8), QStringLiteral("11")), 0},
        {"class gone, changed", cell("3", march(8), QStringLiteral("10")), 0},
        {"class gone, cleared", cell("3", march(8), std::nullopt), 0},
    };
    for (const auto& c : cases) {
        // Same name and times as the stored exams. A rename or new times would reach the hidden
        // exams too and disturb the check that they stay untouched.
        EditorSnapshot s = snapshot(QStringLiteral("Mid"), march(5), march(7));
        s.grid = gridOf(stored);
        s.grid.set(c.change);
        s.editing = stored;
        const SavePlan plan = planSave(s, classes, subjects, kNow);
        ASSERT_EQ(plan.skipped.size(), c.skipped) << c.what;
        if (c.skipped > 0) {
            EXPECT_EQ(plan.skipped[0].reason, SkippedCell::Reason::OutsideRange) << c.what;
            // The report carries the cell as it was changed, so a cleared cell is reported without
            // a subject id.
            EXPECT_EQ(plan.skipped[0].cell.subjectId, c.change.subjectId) << c.what;
        }
        // The hidden exams are neither written nor deleted, whatever their cell holds.
        ASSERT_EQ(plan.writes.size(), 1) << c.what;
        EXPECT_EQ(plan.writes[0].exam.id, 101) << c.what;
        EXPECT_TRUE(plan.deletes.isEmpty()) << c.what;
        EXPECT_EQ(plan.untouched.size(), 2) << c.what;
    }
}

// A new name or new default times reach the exams the grid does not show or change too (a
// hidden day, a class no longer stored, an earlier paper of a cell another replaced), so the
// schedule stays one; only a change of a hidden cell itself is skipped.
TEST(ExamRulesTest, ARenameAndNewTimesReachEveryStoredExamOfTheSchedule) {
    const ClassList classes{klass(1, "Grade 5", "A"), klass(2, "Grade 6", "B")};
    // Named like the stored exams on purpose: the name check below builds its expectation from the
    // stored subject name, and a different name in the list would be used for the shown cells.
    const SubjectList subjects{subject(10, "Subject 10"), subject(11, "Subject 11")};
    // The editor opens with the first exam's times; a hidden exam may have others.
    ExamModel afternoon = *exam(106, "Mid - Subject 10", "2", "10", march(9));
    afternoon.startTime = QStringLiteral("2:00 PM");
    afternoon.endTime = QStringLiteral("4:00 PM");
    afternoon.duration = 120;
    // Exams 104 and 105 share class 2 and the 5th. The grid has room for one, and the later in the
    // list takes the cell, so 104 remains stored without being shown.
    const ExamList stored{exam(101, "Mid - Subject 10", "1", "10", march(5)),
                          exam(102, "Mid - Subject 11", "1", "11", march(8)),  // hidden day
                          exam(103, "Mid - Subject 11", "3", "11", march(8)),  // class gone
                          exam(104, "Mid - Subject 10", "2", "10", march(5)),  // replaced by 105
                          exam(105, "Mid - Subject 11", "2", "11", march(5)),
                          std::make_shared<const ExamModel>(afternoon)};  // hidden, other times
    // The order of the writes: first the shown cells, 101 and 105, then the rest by date, 104 on
    // the 5th, 102 and 103 on the 8th, 106 on the 9th.
    const std::vector<qint64> all{101, 105, 104, 102, 103, 106};
    // Shown cells are written in each case, the others only if the name or times change something
    // for them. With times of 14:00 to 16:00 and the name kept, 106 already matches and is left
    // out. An edit of a hidden cell is skipped and counted, but does not keep its exam from being
    // renamed.
    const struct {
        const char* what;
        const char* name;
        QTime start, end;
        std::optional<GridCell> change;
        std::vector<qint64> written;
        int skipped;
    } cases[] = {
        {"renamed", "Finals", QTime(9, 0), QTime(12, 0), {}, all, 0},
        {"new times", "Mid", QTime(13, 0), QTime(15, 15), {}, all, 0},
        {"new times, those of the hidden exam",
         "Mid",
         QTime(14, 0),
         QTime(16, 0),
         {},
         {101, 105, 104, 102, 103},
         0},
        {"unchanged", "Mid", QTime(9, 0), QTime(12, 0), {}, {101, 105}, 0},
        {"renamed, a hidden cell changed", "Finals", QTime(9, 0), QTime(12, 0),
         cell("1", march(8), QStringLiteral("10")), all, 1},
        {"renamed, a hidden cell cleared", "Finals", QTime(9, 0), QTime(12, 0),
         cell("1", march(8), std::nullopt), all, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The range ends on the 7th and hides the exams on the 8th and 9th. The opened times
        // remain 9:00 to 12:00, so the assignments below are new times only where a case differs
        // from that.
        EditorSnapshot s = snapshot(QString::fromLatin1(c.name), march(5), march(7));
        s.startTime = c.start;
        s.endTime = c.end;
        s.grid = gridOf(stored);
        if (c.change)
            s.grid.set(*c.change);
        s.editing = stored;
        const SavePlan plan = planSave(s, classes, subjects, kNow);
        std::vector<qint64> written;
        for (const SaveStep& w : plan.writes) {
            EXPECT_EQ(w.kind, SaveStep::Kind::Update);
            written.push_back(w.exam.id.value_or(0));
        }
        EXPECT_EQ(written, c.written);
        EXPECT_TRUE(plan.deletes.isEmpty());
        EXPECT_EQ(plan.skipped.size(), c.skipped);
        // A stored exam that is not written must be listed as untouched, since nothing is deleted
        // here. For the unchanged case that is 6 - 2 = 4.
        EXPECT_EQ(plan.untouched.size(), qsizetype(all.size() - c.written.size()));
        const bool newTimes = c.start != QTime(9, 0) || c.end != QTime(12, 0);
        for (const SaveStep& w : plan.writes) {
            SCOPED_TRACE(*w.exam.id);
            // The plan's order differs from the stored order, so the original is looked up by id.
            // The assertion after it guards the dereferences that follow.
            const auto before = std::find_if(stored.begin(), stored.end(),
                                             [&](const ExamPtr& e) { return e->id == w.exam.id; });
            ASSERT_NE(before, stored.end());
            // Each keeps its own subject, class and day, whatever its hidden cell holds.
            EXPECT_EQ(w.exam.name, QString::fromLatin1(c.name) + " - " + (*before)->subjectName);
            // The written name must lead back to the same schedule. If some exams kept the old
            // name, the next overview would split them into two schedules.
            EXPECT_EQ(extractExamScheduleName(w.exam.name), QString::fromLatin1(c.name));
            EXPECT_EQ(w.exam.subjectId, (*before)->subjectId);
            EXPECT_EQ(w.exam.classId, (*before)->classId);
            EXPECT_EQ(w.exam.examDate, (*before)->examDate);
            // The cells shown take the editor's times; a hidden exam only new ones.
            const bool shown = w.exam.id == 101 || w.exam.id == 105;
            if (shown || newTimes) {
                EXPECT_EQ(w.exam.startTime, date_text::timeOfDay(c.start.hour(), c.start.minute()));
                EXPECT_EQ(w.exam.endTime, date_text::timeOfDay(c.end.hour(), c.end.minute()));
                EXPECT_EQ(w.exam.duration, c.start.secsTo(c.end) / 60);
            } else {
                EXPECT_EQ(w.exam.startTime, (*before)->startTime);
                EXPECT_EQ(w.exam.endTime, (*before)->endTime);
                EXPECT_EQ(w.exam.duration, (*before)->duration);
            }
            EXPECT_EQ(w.exam.updatedAt, kNow);
        }
    }
}

// A stored exam may refer to a subject or class that is absent from the loaded lists. Saving must
// not lose such exams, while new cells that cannot be completed are reported instead of written.
TEST(ExamRulesTest, SaveWithMissingSubjectsOrClasses) {
    const ClassList classes{klass(1, "Grade 5", "A")};
    const ExamList stored{exam(101, "Mid - Subject 10", "1", "10", march(5)),
                          exam(102, "Mid - Subject 11", "1", "11", march(6))};

    // Subject 10 is no longer active: the stored name serves.
    EditorSnapshot s = snapshot(QStringLiteral("Mid"), march(5), march(6));
    s.grid = gridOf(stored);
    s.editing = stored;
    // Subject 11 is in the list and takes its current name, "Physics", in place of the stored
    // "Subject 11". Subject 10 is absent from the list and keeps the name stored with its exam.
    SavePlan plan = planSave(s, classes, {subject(11, "Physics")}, kNow);
    ASSERT_EQ(plan.writes.size(), 2);
    EXPECT_EQ(plan.writes[0].exam.name, QStringLiteral("Mid - Subject 10"));
    EXPECT_EQ(plan.writes[1].exam.name, QStringLiteral("Mid - Physics"));

    // A new cell whose subject nobody can name is skipped, not written blank.
    EditorSnapshot fresh = snapshot(QStringLiteral("New"), march(5), march(6));
    // The cell has no subject name, the list has no 99 and there is no stored exam to borrow from.
    fresh.grid.set(cell("1", march(5), QStringLiteral("99")));
    plan = planSave(fresh, classes, {subject(11, "Physics")}, kNow);
    EXPECT_TRUE(plan.writes.isEmpty());
    ASSERT_EQ(plan.skipped.size(), 1);
    EXPECT_EQ(plan.skipped[0].reason, SkippedCell::Reason::NoSubject);

    // No classes loaded: nothing is written or deleted, and nothing reported.
    s.grid = gridOf(stored);
    // With an empty class list the stored exams count as untouched. Treating them as cleared would
    // delete the schedule whenever a save came before the classes had loaded.
    plan = planSave(s, {}, {subject(10, "Mathematics")}, kNow);
    EXPECT_TRUE(plan.writes.isEmpty());
    EXPECT_TRUE(plan.deletes.isEmpty());
    EXPECT_TRUE(plan.skipped.isEmpty());
    EXPECT_EQ(plan.untouched.size(), 2);
    // A grid opened before the classes arrived still holds every exam, so a
    // save once they are loaded deletes none of them.
    plan = planSave(s, classes, {subject(10, "Mathematics")}, kNow);
    EXPECT_EQ(plan.writes.size(), 2);
    EXPECT_TRUE(plan.deletes.isEmpty());
    // The subject can be named this time, so the missing class is the only obstacle. Unlike a
    // stored exam, a new choice would be lost silently, hence the report.
    fresh.grid.set(cell("1", march(5), QStringLiteral("10")));
    plan = planSave(fresh, {}, {subject(10, "Mathematics")}, kNow);
    EXPECT_TRUE(plan.writes.isEmpty());
    ASSERT_EQ(plan.skipped.size(), 1);
    EXPECT_EQ(plan.skipped[0].reason, SkippedCell::Reason::NoClass);
}

// Cells must be identified by class id. With a key made of class name and section, the two classes
// would share one cell on the same day and one exam would replace the other.
TEST(ExamRulesTest, ClassesWhoseTextKeysCollideKeepTheirOwnCells) {
    // "Grade_5" + "A" and "Grade" + "5_A" give the same text "Grade_5_A".
    const ClassList classes{klass(1, "Grade_5", "A"), klass(2, "Grade", "5_A")};
    const SubjectList subjects{subject(10, "Mathematics"), subject(11, "Physics")};
    const ExamList stored{exam(101, "Mid - Mathematics", "1", "10", march(5)),
                          exam(102, "Mid - Physics", "2", "11", march(5))};
    const ExamGrid grid = gridOf(stored);
    ASSERT_EQ(grid.cells().size(), 2);
    EXPECT_EQ(grid.find("1", march(5))->subjectId, QStringLiteral("10"));
    EXPECT_EQ(grid.find("2", march(5))->subjectId, QStringLiteral("11"));
    // Asks about another day so that class 2's own cell on the 5th counts. Subject 10 belongs to
    // class 1 and must not show up for class 2.
    EXPECT_TRUE(grid.subjectsTakenElsewhere("2", march(6)).contains(QStringLiteral("11")));
    EXPECT_FALSE(grid.subjectsTakenElsewhere("2", march(6)).contains(QStringLiteral("10")));

    EditorSnapshot s = snapshot(QStringLiteral("Mid"), march(5), march(5));
    s.grid = grid;
    s.editing = stored;
    const SavePlan plan = planSave(s, classes, subjects, kNow);
    // Two writes with their own ids and classes show that the separation holds through the save as
    // well, and that neither exam is taken for a cleared one.
    ASSERT_EQ(plan.writes.size(), 2);
    EXPECT_EQ(plan.writes[0].exam.id, 101);
    EXPECT_EQ(plan.writes[0].exam.classId, QStringLiteral("1"));
    EXPECT_EQ(plan.writes[1].exam.id, 102);
    EXPECT_EQ(plan.writes[1].exam.classId, QStringLiteral("2"));
    EXPECT_TRUE(plan.deletes.isEmpty());
}

TEST(ExamRulesTest, RunReports) {
    EditorSnapshot creating = snapshot(QStringLiteral("Mid-Term Exams"), march(5), march(6));
    EditorSnapshot editing = creating;
    // An empty list still marks the snapshot as an edit: what chooses the "Updated" wording is
    // that a list is present, not what it contains.
    editing.editing = ExamList{};
    // The outcome's first four counts are created, updated, deleted and failed. One failure makes
    // the whole report an error, and a non-zero fifth count turns a success into a warning. No
    // tone means that no report is expected: a run that did nothing, or an edit that only deleted,
    // stays silent.
    const struct {
        const EditorSnapshot* snapshot;
        RunOutcome outcome;
        std::optional<RunReport::Tone> tone;
        const char* title;
    } cases[] = {
        {&creating,
         {12, 0, 0, 0, 0},
         RunReport::Tone::Success,
         "Created 12 exams for \"Mid-Term Exams\" successfully"},
        {&creating, {}, std::nullopt, ""},
        {&editing,
         {2, 3, 1, 0, 0},
         RunReport::Tone::Success,
         "Updated exam schedule: 3 updated, 2 created"},
        {&editing, {0, 3, 0, 0, 0}, RunReport::Tone::Success, "Updated exam schedule: 3 updated"},
        {&editing, {0, 0, 4, 0, 0}, std::nullopt, ""},
        {&editing, {1, 2, 0, 1, 0}, RunReport::Tone::Error, "Failed to save exam schedule"},
        {&creating,
         {1, 0, 0, 0, 2},
         RunReport::Tone::Warning,
         "Created 1 exams for \"Mid-Term Exams\" successfully"},
    };
    for (const auto& c : cases) {
        const auto report = saveReport(*c.snapshot, c.outcome);
        // Stops before the report is dereferenced when its presence is not as expected.
        ASSERT_EQ(report.has_value(), c.tone.has_value()) << c.title;
        if (report) {
            EXPECT_EQ(report->tone, *c.tone);
            EXPECT_EQ(report->title, QString::fromUtf8(c.title));
        }
    }
    const auto failed = saveReport(editing, {1, 2, 0, 1, 0});
    // The message names the counts that are not zero, so nothing is said about deletions here; the
    // deletion report below likewise mentions only deleted and failed.
    EXPECT_EQ(failed->message, QStringLiteral("1 created, 2 updated, 1 failed."));

    EXPECT_EQ(deleteReport({0, 0, 4, 0, 0})->title,
              QStringLiteral("Exam schedule deleted successfully"));
    const auto partial = deleteReport({0, 0, 3, 1, 0});
    EXPECT_EQ(partial->tone, RunReport::Tone::Error);
    EXPECT_EQ(partial->message, QStringLiteral("3 deleted, 1 failed."));
}

// The file name is the printed title with blanks turned into underscores and a fixed ending. A
// filtered sheet has its own title, so it does not get the same name as the full one.
TEST(ExamRulesTest, DateSheetNames) {
    EXPECT_EQ(dateSheetFileName(printTitle(QStringLiteral("Mid-Term Exams"), false)),
              QStringLiteral("Mid-Term_Exams_Schedule.pdf"));
    EXPECT_EQ(dateSheetFileName(printTitle(QStringLiteral("Mid-Term Exams"), true)),
              QStringLiteral("Mid-Term_Exams_(Filtered)_Schedule.pdf"));
    // A slash would be read as a directory separator, so it must not survive from a schedule name
    // into the file name.
    EXPECT_FALSE(dateSheetFileName(QStringLiteral("a/b")).contains(u'/'));
}
