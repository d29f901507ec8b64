#pragma once

#include "models/timetable_slot.h"
#include "platform/clock.h"
#include "platform/sql_value.h"

#include <QList>
#include <QString>

#include <optional>

// One row of "timetables"; read strictly. Its slots are stored and read
// separately, so a timetable read from a row or copied has none.
struct TimetableModel {
    std::optional<qint64> id{};
    QString name{};
    QString classId{};  // a class row id as text, or "all"
    QString className{};
    Timestamp createdAt = Clock::now();
    std::optional<Timestamp> updatedAt{};
    bool isActive = false;
    std::optional<QString> description{};
    QList<TimetableSlot> slots{};

    static TimetableModel fromMap(const Row& row);
    Row toMap() const;
    // The stored fields with that id, and no slots.
    TimetableModel copyWith(qint64 id) const;
};
