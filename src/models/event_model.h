#pragma once

#include "platform/clock.h"
#include "platform/sql_value.h"

#include <QString>

#include <optional>

// A school event: a row of "events".
struct EventModel {
    std::optional<qint64> id{};
    QString title{};
    QString description{};
    Timestamp startDate{};
    Timestamp endDate{};
    QString icon{};      // name of the event's icon
    QString status{};    // "upcoming", "ongoing", "completed" or "cancelled"
    QString priority{};  // such as "medium"
    Timestamp createdAt = Clock::now();
    Timestamp updatedAt = Clock::now();

    static EventModel fromMap(const Row& row);
    Row toMap() const;

    struct Changes {
        std::optional<QString> status{};
        std::optional<Timestamp> updatedAt{};
    };
    EventModel copyWith(const Changes& changes) const;

    // The program's clock is before the start.
    bool isUpcoming() const;
    QString toString() const;

    // By id alone: events without an id are all equal, so never deduplicate
    // by this.
    bool operator==(const EventModel& o) const { return id == o.id; }
};
