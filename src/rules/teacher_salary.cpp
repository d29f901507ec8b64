/*
 * Derives a teacher's salary status, a new pending record, the teachers still to be generated and
 * the totals of a history. The functions hold no state and save nothing; the caller passes in the
 * records and the current time. statusOf and totalsOf both lower-case the status before comparing
 * it, so the two agree on which records are paid or pending.
 */
#include "rules/teacher_salary.h"

#include "models/date_text.h"
#include "models/number_format.h"
#include "models/record_status.h"

#include <QSet>

namespace teacher_salary {

Status statusOf(const SalaryModel* record) {
    // Only a missing record offers Generate; each status below belongs to a record that already
    // exists.
    if (!record)
        return {QStringLiteral("Unpaid"), Tone::Red, Status::Action::Generate};
    const QString s = record->status.toLower();
    if (s == record_status::kPaid)
        return {QStringLiteral("Paid"), Tone::Green, Status::Action::None};
    if (s == record_status::kPending)
        return {QStringLiteral("Pending"), Tone::Orange, Status::Action::MarkAsPaid};
    if (s == record_status::kCancelled)
        return {QStringLiteral("Cancelled"), Tone::Grey, Status::Action::None};
    // A record of another status still holds the month: generating again would be refused.
    return {QStringLiteral("Unpaid"), Tone::Red, Status::Action::None};
}

bool hasSalary(const TeacherModel& teacher) {
    return teacher.salary && *teacher.salary > 0;
}

SalaryModel monthRecord(const TeacherModel& teacher, const Timestamp& now) {
    return monthRecord(teacher, now.date().month(), now.date().year(), now);
}

SalaryModel monthRecord(const TeacherModel& teacher, int month, int year, const Timestamp& now) {
    // A missing salary or id becomes 0 here instead of failing, so hasSalary and the id have to be
    // checked beforehand, as teachersToGenerate does.
    const double salary = teacher.salary.value_or(0.0);
    SalaryModel r;
    r.teacherId = teacher.id.value_or(0);
    r.month = date_text::monthName(month);
    r.year = year;
    r.basicSalary = salary;
    r.totalSalary = salary;
    r.status = record_status::kPending;
    // The 25th exists in every month, so the date is valid for any month from 1 to 12.
    r.payDate = Timestamp(QDate(year, month, 25));
    r.createdAt = now;
    r.updatedAt = now;
    return r;
}

QList<std::shared_ptr<const TeacherModel>> teachersToGenerate(
    const QList<std::shared_ptr<const TeacherModel>>& teachers,
    const QList<std::shared_ptr<const SalaryModel>>& monthRecords) {
    // Records of any status count, cancelled ones too, so such a teacher is not offered again. The
    // set spares a scan of the records per teacher.
    QSet<qint64> generated;
    for (const auto& r : monthRecords) generated.insert(r->teacherId);
    QList<std::shared_ptr<const TeacherModel>> out;
    // A teacher without an id could not be matched to a record and is left out.
    for (const auto& t : teachers)
        if (hasSalary(*t) && t->id && !generated.contains(*t->id))
            out.append(t);
    return out;
}

Totals totalsOf(const QList<std::shared_ptr<const SalaryModel>>& records) {
    Totals t;
    // Counts records of every status, while the sums below take only paid and pending ones.
    t.records = records.size();
    for (const auto& r : records) {
        const QString s = r->status.toLower();
        // Each record within the figures' bound, so an older file's huge totals stay finite.
        const double total = number_format::boundedFigure(r->totalSalary);
        if (s == record_status::kPaid)
            t.paid += total;
        else if (s == record_status::kPending)
            t.pending += total;
    }
    // Bounded once more, since a sum of bounded figures can itself pass the bound.
    t.paid = number_format::boundedFigure(t.paid);
    t.pending = number_format::boundedFigure(t.pending);
    return t;
}

}  // namespace teacher_salary
