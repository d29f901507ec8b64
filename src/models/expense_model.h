#pragma once

#include "platform/clock.h"
#include "platform/sql_value.h"

#include <QString>

#include <optional>

// One row of "expenses".
struct ExpenseModel {
    std::optional<qint64> id{};
    QString title{};
    QString description{};
    double amount = 0.0;
    QString category{};
    Timestamp expenseDate{};
    QString paymentMethod{};
    std::optional<QString> receiptNumber{};
    std::optional<QString> vendorName{};
    QString status{};    // such as "pending" or "paid"
    QString priority{};  // such as "medium"
    Timestamp createdAt = Clock::now();
    Timestamp updatedAt = Clock::now();

    static ExpenseModel fromMap(const Row& row);
    Row toMap() const;
    ExpenseModel copyWith(const Timestamp& updatedAt) const;

    bool isPending() const;
    // Not paid and dated more than 30 whole 24-hour periods before now.
    bool isOverdue() const;
    QString toString() const;

    // By id alone, as for events.
    bool operator==(const ExpenseModel& o) const { return id == o.id; }
};
