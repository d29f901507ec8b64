#pragma once

#include "platform/clock.h"
#include "platform/sql_value.h"

#include <QString>

#include <optional>

// The school: the first row of "schools".
struct SchoolModel {
    std::optional<qint64> id{};
    QString name{};
    QString address{};
    QString phone{};
    QString email{};
    std::optional<QString> website{};
    std::optional<QString> principalName{};
    std::optional<QString> establishedYear{};
    std::optional<QString> logoPath{};  // full path of the picked image file
    Timestamp createdAt = Clock::now();
    Timestamp updatedAt = Clock::now();

    static SchoolModel fromMap(const Row& row);
    Row toMap() const;
    // Keeps the id unless one is given; `updatedAt` becomes now.
    SchoolModel copyWith(std::optional<qint64> id = std::nullopt) const;
};
