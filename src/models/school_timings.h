#pragma once

#include "platform/sql_value.h"

#include <QString>
#include <QStringList>

#include <optional>

// The school day: a row of "school_timings"; the id and durations are read
// strictly. Lists of times are stored as one text joined with ",". The member
// defaults are also what a row without the column gives.
struct SchoolTimings {
    std::optional<qint64> id{};
    QString startTime = QStringLiteral("8:00");
    QString endTime = QStringLiteral("15:00");
    QStringList breakTimes{};
    QStringList bellTimes{};
    qint64 periodDuration = 45;  // minutes
    qint64 breakDuration = 15;   // minutes

    static SchoolTimings fromMap(const Row& row);
    Row toMap() const;
};
