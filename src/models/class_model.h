#pragma once

#include "platform/clock.h"
#include "platform/sql_value.h"

#include <QString>

#include <optional>

// One class-section: a row of "classes".
struct ClassModel {
    static constexpr qint64 kDefaultCapacity = 30;

    std::optional<qint64> id{};
    QString className{};  // the class's name or number, such as 5
    QString section{};
    std::optional<QString> description{};
    std::optional<qint64> teacherId{};   // row id of the class teacher
    qint64 capacity = kDefaultCapacity;  // most students the class-section takes
    std::optional<double> registrationFee{};
    std::optional<double> monthlyFee{};
    Timestamp createdAt = Clock::now();

    // Further columns of the row (joined teacher name, student count) are ignored.
    static ClassModel fromMap(const Row& row);
    Row toMap() const;

    // 5-A
    QString fullName() const;
    QString toString() const;

    // Every field equal, the creation time as the same instant in the same
    // time-zone setting.
    bool operator==(const ClassModel& o) const;
    bool sameContent(const ClassModel& o) const { return *this == o; }
};

size_t qHash(const ClassModel& c, size_t seed = 0) noexcept;
