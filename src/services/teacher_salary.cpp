/*
 * Derives a teacher's salary state for a month: label, tone and next action of a stored record, a
 * new pending record, and sums over many records. Status text is compared in lower case, so "PAID"
 * counts as paid.
 */
#include "services/teacher_salary.h"

#include "models/date_text.h"

namespace teacher_salary {

Status statusOf(const SalaryModel* record) {
    if (!record)
        return {QStringLiteral("Unpaid"), Tone::Red, Status::Action::Generate};
    const QString s = record->status.toLower();
    if (s == u"paid")
        return {QStringLiteral("Paid"), Tone::Green, Status::Action::None};
    if (s == u"pending")
        return {QStringLiteral("Pending"), Tone::Orange, Status::Action::MarkAsPaid};
    if (s == u"cancelled")
        return {QStringLiteral("Cancelled"), Tone::Grey, Status::Action::None};
    // A record of another status still holds the month: generating again would be refused.
    return {QStringLiteral("Unpaid"), Tone::Red, Status::Action::None};
}

bool hasSalary(const TeacherModel& teacher) {
    return teacher.salary && *teacher.salary > 0;
}

// A missing salary or id becomes 0, which hasSalary can rule out beforehand for the salary. The
// pay date is the 25th of now's month, even when now is later.
SalaryModel monthRecord(const TeacherModel& teacher, const Timestamp& now) {
    const QDate today = now.date();
    const double salary = teacher.salary.value_or(0.0);
    SalaryModel r;
    r.teacherId = teacher.id.value_or(0);
    r.month = date_text::monthName(today.month());
    r.year = today.year();
    r.basicSalary = salary;
    r.totalSalary = salary;
    r.status = QStringLiteral("pending");
    r.payDate = Timestamp(QDate(today.year(), today.month(), 25));
    r.createdAt = now;
    r.updatedAt = now;
    return r;
}

// Entries must not be null. Paid 100, pending 50 and cancelled 30 give records 3, paid 100,
// pending 50.
Totals totalsOf(const QList<std::shared_ptr<const SalaryModel>>& records) {
    Totals t;
    t.records = records.size();
    for (const auto& r : records) {
        const QString s = r->status.toLower();
        if (s == u"paid")
            t.paid += r->totalSalary;
        else if (s == u"pending")
            t.pending += r->totalSalary;
    }
    return t;
}

}  // namespace teacher_salary
