#pragma once

#include "platform/clock.h"
#include "platform/sql_value.h"

#include <QString>

#include <optional>

// One row of "students".
struct StudentModel {
    std::optional<qint64> id{};
    std::optional<QString> studentId{};  // the 6-digit student id
    QString name{};
    std::optional<QString> email{};
    std::optional<QString> phone{};
    std::optional<QString> address{};
    std::optional<qint64> parentId{};  // row id of the parent
    QString className{};
    QString section{};
    QString rollNumber{};
    std::optional<Timestamp> dateOfBirth{};
    std::optional<QString> gender{};
    std::optional<QString> photoPath{};
    std::optional<double> registrationFee{};
    std::optional<double> monthlyFee{};
    std::optional<QString> registrationRemarks{};
    std::optional<QString> feeRemarks{};
    Timestamp createdAt = Clock::now();
    Timestamp updatedAt = Clock::now();

    static StudentModel fromMap(const Row& row);
    Row toMap() const;
    // Field by field, for reloads that keep the objects of unchanged rows; it is
    // not the record's identity, which is the object itself.
    bool sameContent(const StudentModel& o) const;

    struct Changes {
        std::optional<qint64> id{};
        std::optional<QString> studentId{};
    };
    // Replaces what is given; `updatedAt` becomes now.
    StudentModel copyWith(const Changes& changes) const;
};
