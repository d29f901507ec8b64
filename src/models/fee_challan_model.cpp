/*
 * Creates a student's monthly fee record and carries it between memory and a database row. Reading
 * goes through RowReader, which throws on a value of the wrong kind; writing goes through
 * record_value::date, which throws on an invalid date. The column names in the two conversions
 * have to stay the same, or a saved value is not found when its row is read back.
 */
#include "models/fee_challan_model.h"

#include "models/date_text.h"
#include "models/record_status.h"
#include "models/row_reader.h"

FeeChallanModel FeeChallanModel::pendingFor(qint64 studentId, const QString& month, int year,
                                            double monthlyFee) {
    return {
        .studentId = studentId,
        .month = month,
        .year = year,
        .monthlyFee = monthlyFee,
        .totalAmount = monthlyFee,
        .status = record_status::kPending,
        .dueDate = Timestamp(QDate(year, date_text::monthNumber(month), 10)),
        .createdAt = Clock::now(),
    };
}

// Missing or null columns take the fallback given here or stay unset, but due_date and created_at
// have neither and throw instead.
FeeChallanModel FeeChallanModel::fromMap(const Row& row) {
    const RowReader r(row);
    return {
        .id = r.optionalInteger("id"),
        .studentId = r.integer("student_id", 0),
        .month = r.text("month"),
        .year = r.integer("year", 0),
        .monthlyFee = r.amount("monthly_fee", 0.0),
        .lateFee = r.optionalAmount("late_fee"),
        .totalAmount = r.amount("total_amount", 0.0),
        .status = r.text("status", record_status::kPending),
        .dueDate = r.date("due_date"),
        .paidDate = r.optionalDate("paid_date"),
        .remarks = r.optionalText("remarks"),
        .createdAt = r.date("created_at"),
    };
}

Row FeeChallanModel::toMap() const {
    return {
        {"id", SqlValue::from(id)},
        {"student_id", studentId},
        {"month", month},
        {"year", year},
        {"monthly_fee", monthlyFee},
        {"late_fee", SqlValue::from(lateFee)},
        {"total_amount", totalAmount},
        {"status", status},
        {"due_date", record_value::date("due_date", dueDate)},
        {"paid_date", record_value::date("paid_date", paidDate)},
        {"remarks", SqlValue::from(remarks)},
        {"created_at", record_value::date("created_at", createdAt)},
    };
}

QString FeeChallanModel::monthYear() const {
    return month + u' ' + QString::number(year);
}
