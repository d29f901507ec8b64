#pragma once

#include "platform/clock.h"
#include "platform/sql_value.h"

#include <QString>

#include <optional>

// One exam paper of one class: a row of "exams".
struct ExamModel {
    std::optional<qint64> id{};
    QString name{};
    QString subjectId{};
    QString subjectName{};
    QString classId{};
    QString className{};
    Timestamp examDate{};
    QString startTime{};  // time of day
    QString endTime{};
    qint64 duration = 0;  // minutes
    qint64 totalMarks = 0;
    std::optional<QString> room{};
    std::optional<QString> invigilator{};
    std::optional<QString> instructions{};
    QString status{};  // "upcoming", "ongoing" or "completed"
    Timestamp createdAt = Clock::now();
    Timestamp updatedAt = Clock::now();

    static ExamModel fromMap(const Row& row);
    Row toMap() const;

    struct Changes {
        std::optional<qint64> id{};
        std::optional<QString> name{};
        std::optional<QString> subjectId{};
        std::optional<QString> subjectName{};
        std::optional<Timestamp> examDate{};
        std::optional<QString> startTime{};
        std::optional<QString> endTime{};
        std::optional<qint64> duration{};
        std::optional<QString> status{};
        std::optional<Timestamp> updatedAt{};
    };
    // Replaces what is given; the class, marks, room, invigilator,
    // instructions and creation time are always kept.
    ExamModel copyWith(const Changes& changes) const;
};
