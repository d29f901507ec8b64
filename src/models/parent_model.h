#pragma once

#include "platform/clock.h"
#include "platform/sql_value.h"

#include <QString>

#include <optional>

// One row of "parents": a parent or guardian.
struct ParentModel {
    std::optional<qint64> id{};
    QString name{};
    std::optional<QString> email{};
    std::optional<QString> phone{};
    std::optional<QString> address{};
    std::optional<QString> occupation{};
    std::optional<QString> relationship{};  // relation to the student
    std::optional<QString> photoPath{};
    Timestamp createdAt = Clock::now();
    Timestamp updatedAt = Clock::now();

    static ParentModel fromMap(const Row& row);
    Row toMap() const;
    // Field by field, for reloads that keep the objects of unchanged rows; it is
    // not the record's identity, which is the object itself.
    bool sameContent(const ParentModel& o) const;
    // The name, then the phone in brackets when one is set (even an empty one).
    QString toString() const;
};
