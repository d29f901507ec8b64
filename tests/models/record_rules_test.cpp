/*
 * Checks the rules that record types apply beyond plain storage: defaults at construction, copies
 * that replace chosen fields, answers that depend on the time, display texts and equality. Tests
 * that touch the current time hold a ScopedClock at kNow from their first line, so records built
 * later and the questions asked of them see one fixed instant. Most tests feed a table of cases to
 * one loop. Records start as full ones from the fixtures with a field or two altered, so each
 * check isolates the altered part.
 */
#include "full_records.h"

#include "models/record_text.h"
#include "platform/clock.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace fixtures;

// One minute before 10:00, which the "calendar days" expense case relies on: from 1 January 10:00
// to this instant is 30 days and a little over 23 hours 59 minutes.
const Timestamp kNow(QDate(2025, 2, 1), QTime(9, 59), 250);
// Kept in 64 bits because the offsets built from it do not fit in 32: 45 * 86'400'000 is
// 3'888'000'000.
constexpr qint64 kDayMs = 86'400'000;

// Gives times the text form they have in a row, so expected rows can be built by hand.
QString iso(const Timestamp& t) {
    return t.toIsoString();
}

TEST(RecordRulesTest, NewRecordsTakeNowAndTheirDefaults) {
    // Has to stand before the records, because createdAt is filled in when a record is
    // constructed.
    ScopedClock clock(kNow);
    const ClassModel c{.className = "5", .section = "A"};
    EXPECT_EQ(c.capacity, 30);
    EXPECT_EQ(c.createdAt, kNow);
    EXPECT_FALSE(c.id.has_value());
    const SchoolModel s{.name = "School"};
    EXPECT_EQ(s.createdAt, kNow);
    EXPECT_EQ(s.updatedAt, kNow);
    // A timetable differs from a school here: it has no update time until one is set.
    EXPECT_FALSE(TimetableModel{}.updatedAt.has_value());
    const SchoolTimings t{};
    // Timings have defaults in two places, the plain object and the reading of a row without
    // columns. Comparing both keeps them in step.
    EXPECT_EQ(t.toMap(), SchoolTimings::fromMap(Row{}).toMap());
    EXPECT_EQ(t.toMap().value("start_time"), SqlValue("8:00"));
    EXPECT_EQ(t.toMap().value("period_duration"), SqlValue(45));
}

// Each copy is compared by its whole row with the original's row in which only
// the replaced columns differ, so a field that is lost or not kept shows.
// The challan the fee challan dialog stores for a student's month.
TEST(RecordRulesTest, APendingChallanIsTheMonthsFeeDueOnItsTenth) {
    ScopedClock clock(kNow);
    // The years lie on both sides of the clock's 2025, so a due date taken from the clock's year
    // would fail. The fee of 0.0 shows that a free month still yields a challan with a total.
    const struct {
        const char* month;
        int year;
        double fee;
        QDate due;
    } cases[] = {
        {"January", 2025, 2500.0, {2025, 1, 10}},
        {"February", 2024, 0.0, {2024, 2, 10}},
        {"December", 2026, 1313.5, {2026, 12, 10}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.month);
        const FeeChallanModel f =
            FeeChallanModel::pendingFor(42, QString::fromLatin1(c.month), c.year, c.fee);
        EXPECT_FALSE(f.id.has_value());
        EXPECT_EQ(f.studentId, 42);
        EXPECT_EQ(f.month, QString::fromLatin1(c.month));
        EXPECT_EQ(f.year, c.year);
        EXPECT_EQ(f.monthlyFee, c.fee);
        // Without a late fee the total is the monthly fee itself.
        EXPECT_EQ(f.totalAmount, c.fee);
        EXPECT_FALSE(f.lateFee.has_value());
        EXPECT_EQ(f.status, "pending");
        EXPECT_EQ(f.dueDate, Timestamp(c.due));
        EXPECT_FALSE(f.paidDate.has_value());
        EXPECT_EQ(f.createdAt, kNow);
    }
}

// Who sets updated_at differs by record. School, student and teacher copies take it from the
// clock; subject, expense and salary copies take it as an argument; exam and event copies keep the
// old one unless given another; a timetable copy leaves it alone.
TEST(RecordRulesTest, CopiesReplaceOnlyWhatTheirRulesSay) {
    ScopedClock clock(kNow);
    const Timestamp given(QDate(2025, 1, 15), QTime(12, 0));
    const QString now = iso(kNow);

    // A copied timetable gets the new id but none of the slots, so the original is given one slot
    // to lose.
    TimetableModel withSlots = timetable();
    withSlots.slots = {slot()};
    const TimetableModel timetableCopy = withSlots.copyWith(7);
    EXPECT_TRUE(timetableCopy.slots.isEmpty());

    // Starts without a paid date so that the "salary, paid" case must fill it. The "paid date
    // kept" case uses the full salary and shows that an omitted paid date leaves the stored one.
    SalaryModel unpaid = salary();
    unpaid.paidDate.reset();

    struct Case {
        const char* what;
        Row copy;
        Row expected;
    };
    // Each with() replaces one column, so nesting shows how many may differ. The teacher case
    // allows three: employee_id becomes 111111, id becomes 8 and updated_at becomes kNow.
    const Case cases[] = {
        {"school, no id", school().copyWith().toMap(), with(school().toMap(), "updated_at", now)},
        {"school, id", school().copyWith(4).toMap(),
         with(with(school().toMap(), "id", 4), "updated_at", now)},
        {"student, id only", student().copyWith({.id = 5}).toMap(),
         with(with(student().toMap(), "id", 5), "updated_at", now)},
        {"student, student id", student().copyWith({.studentId = "999999"}).toMap(),
         with(with(student().toMap(), "student_id", "999999"), "updated_at", now)},
        {"teacher, employee id and id",
         teacher().copyWith({.employeeId = "111111", .id = 8}).toMap(),
         with(with(with(teacher().toMap(), "employee_id", "111111"), "id", 8), "updated_at", now)},
        {"subject", subject().copyWith(false, given).toMap(),
         with(with(subject().toMap(), "is_active", 0), "updated_at", iso(given))},
        {"timetable", timetableCopy.toMap(), with(timetable().toMap(), "id", 7)},
        {"slot", slot().copyWith({.startTime = "9:00 AM", .duration = 30}).toMap(),
         with(with(slot().toMap(), "start_time", "9:00 AM"), "duration", 30)},
        {"exam, status only", exam().copyWith({.status = "ongoing"}).toMap(),
         with(exam().toMap(), "status", "ongoing")},
        {"exam, update time", exam().copyWith({.name = "Finals", .updatedAt = given}).toMap(),
         with(with(exam().toMap(), "name", "Finals"), "updated_at", iso(given))},
        {"event, status only", event().copyWith({.status = "completed"}).toMap(),
         with(event().toMap(), "status", "completed")},
        {"event, update time", event().copyWith({.updatedAt = given}).toMap(),
         with(event().toMap(), "updated_at", iso(given))},
        {"expense", expense().copyWith(given).toMap(),
         with(expense().toMap(), "updated_at", iso(given))},
        {"salary, paid", unpaid.copyWith(given, {.status = "paid", .paidDate = kNow}).toMap(),
         with(with(with(unpaid.toMap(), "status", "paid"), "paid_date", now), "updated_at",
              iso(given))},
        {"salary, paid date kept", salary().copyWith(given).toMap(),
         with(salary().toMap(), "updated_at", iso(given))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.copy, c.expected);
    }
}

// Overdue needs more than 30 complete periods of 24 hours and a status other than exactly "paid".
// Pending looks at the status alone.
TEST(RecordRulesTest, ExpenseIsOverdueAfterThirtyWhole24HourPeriods) {
    ScopedClock clock(kNow);
    struct Case {
        const char* what;
        Timestamp date;
        const char* status;
        bool overdue;
        bool pending;
    };
    // At 31 days less 1 ms only 30 periods are complete, so the expense is not yet overdue; one
    // millisecond more completes the 31st. Status is compared with case: "Paid" is neither paid
    // nor pending, hence overdue but not pending.
    const Case cases[] = {
        {"exactly 30 days", kNow.addMSecs(-30 * kDayMs), "pending", false, true},
        {"1 ms short of 31 days", kNow.addMSecs(-31 * kDayMs + 1), "pending", false, true},
        {"31 days", kNow.addMSecs(-31 * kDayMs), "pending", true, true},
        {"45 days pending", kNow.addMSecs(-45 * kDayMs), "pending", true, true},
        {"45 days paid", kNow.addMSecs(-45 * kDayMs), "paid", false, false},
        {"45 days Paid", kNow.addMSecs(-45 * kDayMs), "Paid", true, false},
        // 31 calendar days, but only 30 whole periods have passed.
        {"calendar days", Timestamp(QDate(2025, 1, 1), QTime(10, 0)), "pending", false, true},
        {"in the future", kNow.addMSecs(40 * kDayMs), "pending", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ExpenseModel e = expense();
        e.expenseDate = c.date;
        e.status = c.status;
        EXPECT_EQ(e.isOverdue(), c.overdue);
        EXPECT_EQ(e.isPending(), c.pending);
    }
}

// The comparison is strict: an event that starts at this very instant is no longer upcoming.
TEST(RecordRulesTest, EventIsUpcomingOnlyBeforeItsStart) {
    ScopedClock clock(kNow);
    struct Case {
        const char* what;
        Timestamp start;
        bool upcoming;
    };
    const Case cases[] = {
        {"tomorrow", kNow.addDays(1), true},
        {"in a millisecond", kNow.addMSecs(1), true},
        {"now", kNow, false},
        {"an hour ago", kNow.addMSecs(-3'600'000), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EventModel e = event();
        // The fixture's event is cancelled, so the status is set here and only the start time
        // varies between cases.
        e.status = "upcoming";
        e.startDate = c.start;
        EXPECT_EQ(e.isUpcoming(), c.upcoming);
    }
}

TEST(RecordRulesTest, DerivedTexts) {
    // An absent phone and an empty one read differently: the first drops the brackets, the second
    // leaves "()".
    ParentModel noPhone = parent();
    noPhone.phone.reset();
    ParentModel emptyPhone = parent();
    emptyPhone.phone = "";

    ClassModel example = classSection();
    example.description.reset();
    example.capacity = 30;
    // A time with nothing below the millisecond prints three decimals, as here; the bare class
    // below keeps the fixture's time and prints six.
    example.createdAt = Timestamp(QDate(2024, 5, 1), QTime(9, 30));
    ClassModel bare{.className = "10", .section = "Blue", .createdAt = created()};

    ExpenseModel fraction = expense();
    // The sum is not exactly 0.3 as a double, so its text must carry all the digits,
    // 0.30000000000000004.
    fraction.amount = 0.1 + 0.2;
    ExpenseModel large = expense();
    large.id.reset();
    // Large enough that a short number format would switch to an exponent; the text must stay
    // 10000000.0.
    large.amount = 1e7;

    FeeChallanModel march = challan();
    SalaryModel may = salary();

    struct Case {
        QString got;
        const char* expected;
    };
    const Case cases[] = {
        {parent().toString(), "Test Parent (0300)"},
        {noPhone.toString(), "Test Parent"},
        {emptyPhone.toString(), "Test Parent ()"},
        {example.fullName(), "5-A"},
        {example.toString(),
         "ClassModel(id: 3, className: 5, section: A, description: null, teacherId: 2, "
         "capacity: 30, registrationFee: 1500.0, monthlyFee: 2000.0, "
         "createdAt: 2024-05-01 09:30:00.000)"},
        {bare.toString(),
         "ClassModel(id: null, className: 10, section: Blue, description: null, teacherId: null, "
         "capacity: 30, registrationFee: null, monthlyFee: null, "
         "createdAt: 2024-05-01 09:30:00.123456)"},
        {event().toString(),
         "EventModel(id: 7, title: Sports Day, startDate: 2025-04-01 09:00:00.000, "
         "endDate: 2025-04-01 15:00:00.000, status: cancelled)"},
        {expense().toString(), "ExpenseModel(id: 12, title: Chalk, amount: 450.75, status: paid)"},
        {fraction.toString(),
         "ExpenseModel(id: 12, title: Chalk, amount: 0.30000000000000004, status: paid)"},
        {large.toString(),
         "ExpenseModel(id: null, title: Chalk, amount: 10000000.0, status: paid)"},
        {march.monthYear(), "March 2025"},
        {may.monthYear(), "May 2025"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, QString::fromUtf8(c.expected));
}

TEST(RecordRulesTest, ClassEqualityCoversEveryField) {
    // Both are read from rows of their own, so equality has to come from the field values.
    const ClassModel a = ClassModel::fromMap(classSection().toMap());
    const ClassModel b = ClassModel::fromMap(classSection().toMap());
    EXPECT_EQ(a, b);
    // Equal records must hash alike, with the default seed and with a given one, or hash
    // containers would miss them.
    EXPECT_EQ(qHash(a), qHash(b));
    EXPECT_EQ(qHash(a, 7), qHash(b, 7));

    // Each entry changes one field. The last rebuilds createdAt from its QDateTime with 0 as the
    // finer part, so a difference below the millisecond must count too.
    const std::function<void(ClassModel&)> changes[] = {
        [](ClassModel& c) { c.id.reset(); },
        [](ClassModel& c) { c.className = "6"; },
        [](ClassModel& c) { c.section = "B"; },
        [](ClassModel& c) { c.description.reset(); },
        [](ClassModel& c) { c.teacherId = 99; },
        [](ClassModel& c) { c.capacity = 36; },
        [](ClassModel& c) { c.registrationFee.reset(); },
        [](ClassModel& c) { c.monthlyFee = 2000.5; },
        [](ClassModel& c) { c.createdAt = c.createdAt.addMSecs(1); },
        [](ClassModel& c) { c.createdAt = Timestamp(c.createdAt.dateTime(), 0); },
    };
    for (size_t i = 0; i < std::size(changes); ++i) {
        SCOPED_TRACE(i);
        // A fresh copy for each change keeps an earlier change from hiding a field that equality
        // ignores.
        ClassModel changed = a;
        changes[i](changed);
        EXPECT_NE(changed, a);
    }
}

// Unlike classes, these records compare by id and ignore other differences. Two records without an
// id are equal as well, even with different titles, so they cannot be told apart by == before they
// have one.
TEST(RecordRulesTest, EventsAndExpensesAreEqualByIdAlone) {
    EventModel retitled = event();
    retitled.title = "Another";
    EventModel otherId = event();
    otherId.id = 8;
    EventModel unsaved = event();
    unsaved.id.reset();
    EventModel otherUnsaved = retitled;
    otherUnsaved.id.reset();
    EXPECT_EQ(retitled, event());
    EXPECT_NE(otherId, event());
    EXPECT_NE(unsaved, event());
    EXPECT_EQ(unsaved, otherUnsaved);

    // The same rule for expenses: another amount does not matter, another id does.
    ExpenseModel cheaper = expense();
    cheaper.amount = 1.0;
    ExpenseModel otherExpense = expense();
    otherExpense.id = 13;
    EXPECT_EQ(cheaper, expense());
    EXPECT_NE(otherExpense, expense());
}

}  // namespace
