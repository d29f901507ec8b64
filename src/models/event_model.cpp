/*
 * Maps a school event to and from its database row, copies it with a new status or update time,
 * and tells whether it is still to start. fromMap supplies defaults for icon, status and priority
 * that differ from the empty texts of a freshly built EventModel. toMap writes under the column
 * names fromMap reads, so the two must change together.
 */
#include "models/event_model.h"

#include "models/record_status.h"
#include "models/record_text.h"
#include "models/row_reader.h"

EventModel EventModel::fromMap(const Row& row) {
    const RowReader r(row);
    return {
        .id = r.optionalInteger("id"),
        .title = r.text("title"),
        .description = r.text("description"),
        .startDate = r.date("start_date"),
        .endDate = r.date("end_date"),
        .icon = r.text("icon", QStringLiteral("calendar")),
        .status = r.text("status", record_status::kUpcoming),
        .priority = r.text("priority", QStringLiteral("medium")),
        .createdAt = r.date("created_at"),
        .updatedAt = r.date("updated_at"),
    };
}

Row EventModel::toMap() const {
    return {
        {"id", SqlValue::from(id)},
        {"title", title},
        {"description", description},
        {"start_date", record_value::date("start_date", startDate)},
        {"end_date", record_value::date("end_date", endDate)},
        {"icon", icon},
        {"status", status},
        {"priority", priority},
        {"created_at", record_value::date("created_at", createdAt)},
        {"updated_at", record_value::date("updated_at", updatedAt)},
    };
}

EventModel EventModel::copyWith(const Changes& c) const {
    EventModel copy = *this;
    // A change left out keeps the current value. The update time is not refreshed here, so a
    // caller that changes the status passes updatedAt too.
    copy.status = c.status.value_or(status);
    copy.updatedAt = c.updatedAt.value_or(updatedAt);
    return copy;
}

bool EventModel::isUpcoming() const {
    // Goes by the clock and not by the stored status: an event starting at exactly this instant no
    // longer counts, and a cancelled one with a future start still does.
    return Clock::now() < startDate;
}

QString EventModel::toString() const {
    using record_text::value;
    return QStringLiteral("EventModel(id: %1, title: %2, startDate: %3, endDate: %4, status: %5)")
        .arg(value(id), title, value(startDate), value(endDate), status);
}
