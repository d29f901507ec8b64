// The month's salary status of a teacher, the record a generation makes and the history totals.
#include <gtest/gtest.h>

#include "rules/teacher_salary.h"

namespace {

using teacher_salary::Status;
using teacher_salary::Tone;

// Matching ignores case, and a status outside the known three reads as Unpaid. Only the text and
// tone are then the same as without a record: "on hold" offers no action, because Generate is
// expected solely where the month has no record at all.
TEST(TeacherSalary, StatusByTheRecordsStatusInAnyCase) {
    struct Case {
        const char* status;  // null: no record
        const char* text;
        Tone tone;
        Status::Action action;
    };
    const Case cases[] = {
        {nullptr, "Unpaid", Tone::Red, Status::Action::Generate},
        {"pending", "Pending", Tone::Orange, Status::Action::MarkAsPaid},
        {"PENDING", "Pending", Tone::Orange, Status::Action::MarkAsPaid},
        {"paid", "Paid", Tone::Green, Status::Action::None},
        {"Paid", "Paid", Tone::Green, Status::Action::None},
        {"cancelled", "Cancelled", Tone::Grey, Status::Action::None},
        {"on hold", "Unpaid", Tone::Red, Status::Action::None},
        {"", "Unpaid", Tone::Red, Status::Action::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status ? c.status : "(none)");
        std::optional<SalaryModel> record;
        // A null status leaves `record` empty, so `statusOf` gets a null pointer. An empty status
        // still makes a record, which is why the "" case expects no action where the null case
        // expects Generate.
        if (c.status)
            record = SalaryModel{.status = QString::fromLatin1(c.status)};
        const Status s = teacher_salary::statusOf(record ? &*record : nullptr);
        EXPECT_EQ(s.text, c.text);
        EXPECT_EQ(s.tone, c.tone);
        EXPECT_EQ(s.action, c.action);
    }
}

// A missing, zero or negative salary all count as none, and the smallest amount above zero is
// enough: 0.01 passes where 0.0 does not.
TEST(TeacherSalary, OnlyASalaryAboveNothingCounts) {
    for (const auto& [salary, expected] :
         {std::pair{std::optional<double>(), false}, std::pair{std::optional(0.0), false},
          std::pair{std::optional(-5.0), false}, std::pair{std::optional(0.01), true},
          std::pair{std::optional(25000.0), true}}) {
        TeacherModel t;
        t.salary = salary;
        // A failure prints the salary tried, with -1 standing for a missing one.
        EXPECT_EQ(teacher_salary::hasSalary(t), expected) << salary.value_or(-1);
    }
}

// The pay date stays in the month of `now` even when the 25th has passed: 31 December 2024 gives
// 25 December 2024, with no roll into January.
TEST(TeacherSalary, TheMonthsRecordIsDueOnThe25th) {
    TeacherModel t;
    t.id = 7;
    t.salary = 25000;
    for (const auto& [day, month] :
         {std::pair{QDate(2025, 3, 3), "March"}, std::pair{QDate(2024, 12, 31), "December"},
          std::pair{QDate(2025, 2, 28), "February"}}) {
        const Timestamp now(day, QTime(10, 0));
        const SalaryModel r = teacher_salary::monthRecord(t, now);
        EXPECT_EQ(r.teacherId, 7);
        EXPECT_EQ(r.month, month);
        EXPECT_EQ(r.year, day.year());
        EXPECT_EQ(r.basicSalary, 25000.0);
        EXPECT_EQ(r.totalSalary, 25000.0);
        EXPECT_EQ(r.status, "pending");
        EXPECT_EQ(r.payDate, Timestamp(QDate(day.year(), day.month(), 25)));
        // A freshly generated record carries none of these yet; a single one being set fails the
        // line.
        EXPECT_FALSE(r.id || r.allowances || r.deductions || r.paidDate || r.remarks);
        // Both stamps must equal the time passed in, so the record depends on the argument and not
        // on the clock.
        EXPECT_EQ(r.createdAt, now);
        EXPECT_EQ(r.updatedAt, now);
    }
}

// Paid adds 100 and 50.5 to 150.5, and pending adds 30 and 1 to 31. The cancelled 1000 and the
// unknown status's 7 go into neither sum but still count towards the six records.
TEST(TeacherSalary, TotalsCountPaidAndPendingInAnyCaseAndCancelledOnlyAsARecord) {
    const auto rec = [](const char* status, double total) {
        return std::make_shared<const SalaryModel>(
            SalaryModel{.totalSalary = total, .status = QString::fromLatin1(status)});
    };
    const teacher_salary::Totals t =
        teacher_salary::totalsOf({rec("paid", 100), rec("Paid", 50.5), rec("pending", 30),
                                  rec("PENDING", 1), rec("cancelled", 1000), rec("other", 7)});
    EXPECT_EQ(t.records, 6);
    EXPECT_DOUBLE_EQ(t.paid, 150.5);
    EXPECT_DOUBLE_EQ(t.pending, 31);
    const teacher_salary::Totals none = teacher_salary::totalsOf({});
    EXPECT_EQ(none.records, 0);
    EXPECT_EQ(none.paid, 0);
}

}  // namespace
