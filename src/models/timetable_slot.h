#pragma once

#include "platform/sql_value.h"

#include <QString>

#include <optional>

// One cell of a timetable: a row of "timetable_slots"; read strictly. A slot
// has no creation or update time.
struct TimetableSlot {
    std::optional<qint64> id{};
    qint64 timetableId = 0;
    QString classId{};  // the class's row id as decimal text
    QString className{};
    std::optional<QString> startTime{};  // time of day, such as 8:00 AM
    std::optional<QString> endTime{};
    QString timeSlot{};  // the slot's label
    std::optional<QString> subjectName{};
    std::optional<QString> teacherId{};  // the teacher's row id as decimal text
    std::optional<QString> teacherName{};
    std::optional<QString> room{};
    bool isBreak = false;
    std::optional<QString> breakType{};
    std::optional<qint64> duration{};  // minutes

    static TimetableSlot fromMap(const Row& row);
    Row toMap() const;

    struct Changes {
        std::optional<qint64> id{};
        std::optional<QString> startTime{};
        std::optional<QString> endTime{};
        std::optional<QString> timeSlot{};
        std::optional<QString> breakType{};
        std::optional<qint64> duration{};
    };
    // Replaces what is given (nothing can be cleared this way).
    TimetableSlot copyWith(const Changes& changes) const;
};
