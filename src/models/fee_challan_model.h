#pragma once

#include "platform/clock.h"
#include "platform/sql_value.h"

#include <QString>

#include <optional>

// One student's fee voucher for one month: a row of "fee_challans".
struct FeeChallanModel {
    std::optional<qint64> id{};
    qint64 studentId = 0;  // the students row id, not the 6-digit student id
    QString month{};       // English month name
    qint64 year = 0;
    double monthlyFee = 0.0;
    std::optional<double> lateFee{};
    double totalAmount = 0.0;
    QString status{};  // such as "pending" or "paid"
    Timestamp dueDate{};
    std::optional<Timestamp> paidDate{};
    std::optional<QString> remarks{};
    Timestamp createdAt = Clock::now();

    // A new challan of one student's month as the fee challan dialog makes it: pending,
    // the monthly fee as its whole amount, due on the 10th of that month, made now.
    static FeeChallanModel pendingFor(qint64 studentId, const QString& month, int year,
                                      double monthlyFee);

    static FeeChallanModel fromMap(const Row& row);
    Row toMap() const;
    // March 2025
    QString monthYear() const;
};
