#pragma once

#include "platform/clock.h"
#include "platform/sql_value.h"

#include <QString>

#include <optional>

// One teacher's salary for one month: a row of "salaries".
struct SalaryModel {
    std::optional<qint64> id{};
    qint64 teacherId = 0;  // the teachers row id
    QString month{};       // English month name
    qint64 year = 0;
    double basicSalary = 0.0;
    std::optional<double> allowances{};
    std::optional<double> deductions{};
    double totalSalary = 0.0;
    QString status{};     // such as "pending" or "paid"
    Timestamp payDate{};  // when the salary is due to be paid
    std::optional<Timestamp> paidDate{};
    std::optional<QString> remarks{};
    Timestamp createdAt = Clock::now();
    Timestamp updatedAt = Clock::now();
    // The teacher's name as the list's read found it beside the row; never written.
    std::optional<QString> teacherName{};

    static SalaryModel fromMap(const Row& row);
    Row toMap() const;

    struct Changes {
        std::optional<QString> status{};
        std::optional<Timestamp> paidDate{};  // a paid date cannot be cleared
    };
    SalaryModel copyWith(const Timestamp& updatedAt, const Changes& changes) const;
    SalaryModel copyWith(const Timestamp& updatedAt) const { return copyWith(updatedAt, {}); }

    // March 2025
    QString monthYear() const;
};
