/*
 * Converts a salary between its stored row and the struct, and makes changed copies for updates.
 * Reading goes through RowReader, which throws on a value of the wrong kind, so a caller gets a
 * complete salary or none. Writing sends the dates through record_value, which throws on an
 * invalid one.
 */
#include "models/salary_model.h"

#include "models/record_status.h"
#include "models/row_reader.h"

SalaryModel SalaryModel::fromMap(const Row& row) {
    const RowReader r(row);
    // Missing basic or total pay reads as 0.0, but missing allowances and deductions stay absent,
    // so "none recorded" remains distinct from zero. The pay, creation and update dates have no
    // fallback: without one the read throws.
    return {
        .id = r.optionalInteger("id"),
        .teacherId = r.integer("teacher_id", 0),
        .month = r.text("month"),
        .year = r.integer("year", 0),
        .basicSalary = r.amount("basic_salary", 0.0),
        .allowances = r.optionalAmount("allowances"),
        .deductions = r.optionalAmount("deductions"),
        .totalSalary = r.amount("total_salary", 0.0),
        .status = r.text("status", record_status::kPending),
        .payDate = r.date("pay_date"),
        .paidDate = r.optionalDate("paid_date"),
        .remarks = r.optionalText("remarks"),
        .createdAt = r.date("created_at"),
        .updatedAt = r.date("updated_at"),
        .teacherName = r.optionalText("teacher_name"),
    };
}

Row SalaryModel::toMap() const {
    return {
        {"id", SqlValue::from(id)},
        {"teacher_id", teacherId},
        {"month", month},
        {"year", year},
        {"basic_salary", basicSalary},
        {"allowances", SqlValue::from(allowances)},
        {"deductions", SqlValue::from(deductions)},
        {"total_salary", totalSalary},
        {"status", status},
        {"pay_date", record_value::date("pay_date", payDate)},
        {"paid_date", record_value::date("paid_date", paidDate)},
        {"remarks", SqlValue::from(remarks)},
        {"created_at", record_value::date("created_at", createdAt)},
        {"updated_at", record_value::date("updated_at", updatedAt)},
    };
}

SalaryModel SalaryModel::copyWith(const Timestamp& updated, const Changes& c) const {
    SalaryModel copy = *this;
    copy.updatedAt = updated;
    // An absent status keeps the current one; a given empty text still replaces it.
    copy.status = c.status.value_or(status);
    if (c.paidDate)
        copy.paidDate = c.paidDate;
    return copy;
}

QString SalaryModel::monthYear() const {
    return month + u' ' + QString::number(year);
}
