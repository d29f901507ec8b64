#pragma once

#include "platform/clock.h"
#include "platform/sql_value.h"

#include <QString>

#include <optional>

// One row of "teachers".
struct TeacherModel {
    std::optional<qint64> id{};
    QString name{};
    std::optional<QString> email{};
    std::optional<QString> phone{};
    std::optional<QString> address{};
    QString subject{};
    std::optional<QString> qualification{};
    std::optional<QString> experience{};  // free text
    std::optional<double> salary{};       // monthly basic salary
    std::optional<Timestamp> joiningDate{};
    std::optional<QString> employeeId{};  // the 6-digit employee id
    std::optional<QString> photoPath{};
    Timestamp createdAt = Clock::now();
    Timestamp updatedAt = Clock::now();

    static TeacherModel fromMap(const Row& row);
    Row toMap() const;
    // Field by field, for reloads that keep the objects of unchanged rows; it is
    // not the record's identity, which is the object itself.
    bool sameContent(const TeacherModel& o) const;

    struct Changes {
        std::optional<QString> employeeId{};
        std::optional<qint64> id{};
    };
    // Replaces what is given; `updatedAt` becomes now.
    TeacherModel copyWith(const Changes& changes) const;
};
