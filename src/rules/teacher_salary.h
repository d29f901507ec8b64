#pragma once

#include "models/salary_model.h"
#include "models/teacher_model.h"

#include <QList>
#include <QString>

#include <memory>

// The salary rules of the teachers page: a teacher's status for the month, the
// record a generation makes, and the history's totals.
namespace teacher_salary {

// The colour a status is shown in.
enum class Tone { Red, Green, Orange, Grey };

struct Status {
    QString text;  // "Unpaid", "Paid", "Pending", "Cancelled"
    Tone tone = Tone::Red;
    // The row's action: generate (no record), mark as paid ("pending"), none.
    enum class Action { Generate, MarkAsPaid, None } action = Action::Generate;
};

// By the record's status lower-cased; no record, or a status not known, is "Unpaid".
Status statusOf(const SalaryModel* record);

// Whether a teacher can get a salary record: a basic salary above 0.
bool hasSalary(const TeacherModel& teacher);

// The pending record of `now`'s month for the teacher: basic and total its
// salary, due on the 25th at midnight. The teacher must have a salary.
SalaryModel monthRecord(const TeacherModel& teacher, const Timestamp& now);
// The same for month `month` (1 to 12) of `year`, made at `now`.
SalaryModel monthRecord(const TeacherModel& teacher, int month, int year, const Timestamp& now);

// The teachers a month's generation offers, in their order: those with a
// salary and without a record among `monthRecords` (the month's records).
QList<std::shared_ptr<const TeacherModel>> teachersToGenerate(
    const QList<std::shared_ptr<const TeacherModel>>& teachers,
    const QList<std::shared_ptr<const SalaryModel>>& monthRecords);

struct Totals {
    qsizetype records = 0;
    double paid = 0.0;     // total salary of the "paid" records, any letter case
    double pending = 0.0;  // and of the "pending" ones
};
Totals totalsOf(const QList<std::shared_ptr<const SalaryModel>>& records);

}  // namespace teacher_salary
