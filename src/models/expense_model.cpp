/*
 * Converts an expense to and from its database row, copies it with a new update time, and answers
 * whether it is pending or overdue. Both answers rest on the stored status text matching the
 * record_status constants, and isOverdue also reads the program's clock, so its result can change
 * without the record changing. Defaults for category, payment method, status and priority come
 * from fromMap, not from the struct.
 */
#include "models/expense_model.h"

#include "models/record_status.h"
#include "models/record_text.h"
#include "models/row_reader.h"

ExpenseModel ExpenseModel::fromMap(const Row& row) {
    const RowReader r(row);
    return {
        .id = r.optionalInteger("id"),
        .title = r.text("title"),
        .description = r.text("description"),
        .amount = r.amount("amount", 0.0),
        .category = r.text("category", QStringLiteral("other")),
        .expenseDate = r.date("expense_date"),
        .paymentMethod = r.text("payment_method", QStringLiteral("cash")),
        .receiptNumber = r.optionalText("receipt_number"),
        .vendorName = r.optionalText("vendor_name"),
        .status = r.text("status", record_status::kPending),
        .priority = r.text("priority", QStringLiteral("medium")),
        .createdAt = r.date("created_at"),
        .updatedAt = r.date("updated_at"),
    };
}

Row ExpenseModel::toMap() const {
    return {
        {"id", SqlValue::from(id)},
        {"title", title},
        {"description", description},
        {"amount", amount},
        {"category", category},
        {"expense_date", record_value::date("expense_date", expenseDate)},
        {"payment_method", paymentMethod},
        {"receipt_number", SqlValue::from(receiptNumber)},
        {"vendor_name", SqlValue::from(vendorName)},
        {"status", status},
        {"priority", priority},
        {"created_at", record_value::date("created_at", createdAt)},
        {"updated_at", record_value::date("updated_at", updatedAt)},
    };
}

ExpenseModel ExpenseModel::copyWith(const Timestamp& updated) const {
    ExpenseModel copy = *this;
    copy.updatedAt = updated;
    return copy;
}

bool ExpenseModel::isPending() const {
    return status == record_status::kPending;
}

bool ExpenseModel::isOverdue() const {
    // Any status but paid goes on to the age test, not just pending.
    if (status == record_status::kPaid)
        return false;
    constexpr qint64 kMicrosPerDay = 86'400'000'000;
    const qint64 elapsed = Clock::now().toMicrosSinceEpoch() - expenseDate.toMicrosSinceEpoch();
    // Integer division drops the part day: 30 days and 23 hours give 30, which is not overdue, and
    // 31 full days are. A date in the future gives zero or less, so it is not overdue either.
    return elapsed / kMicrosPerDay > 30;
}

QString ExpenseModel::toString() const {
    using record_text::value;
    return QStringLiteral("ExpenseModel(id: %1, title: %2, amount: %3, status: %4)")
        .arg(value(id), title, value(amount), status);
}
