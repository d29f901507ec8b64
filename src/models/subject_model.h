#pragma once

#include "platform/clock.h"
#include "platform/sql_value.h"

#include <QString>

#include <optional>

// One row of "subjects"; read strictly.
struct SubjectModel {
    std::optional<qint64> id{};
    QString name{};
    std::optional<QString> code{};
    std::optional<QString> description{};
    std::optional<QString> color{};  // such as "#4CAF50"
    bool isActive = false;
    Timestamp createdAt = Clock::now();
    Timestamp updatedAt = Clock::now();

    static SubjectModel fromMap(const Row& row);
    Row toMap() const;
    // Field by field, for reloads that keep the objects of unchanged rows; it is
    // not the record's identity, which is the object itself.
    bool sameContent(const SubjectModel& o) const;
    SubjectModel copyWith(bool isActive, const Timestamp& updatedAt) const;
};
