/*
 * Converts a timetable's own fields to and from a row and copies it under another id; its slots
 * take no part in either direction. Whoever saves or loads a timetable must handle them
 * separately.
 */
#include "models/timetable_model.h"

#include "models/row_reader.h"

TimetableModel TimetableModel::fromMap(const Row& row) {
    const RowReader r(row);
    return {
        .id = r.optionalExactInteger("id"),
        .name = r.requiredText("name"),
        .classId = r.requiredText("class_id"),
        .className = r.requiredText("class_name"),
        .createdAt = r.date("created_at"),
        .updatedAt = r.optionalDate("updated_at"),
        .isActive = r.flag("is_active"),
        .description = r.optionalText("description"),
        .slots = {},
    };
}

Row TimetableModel::toMap() const {
    return {
        {"id", SqlValue::from(id)},
        {"name", name},
        {"class_id", classId},
        {"class_name", className},
        {"created_at", record_value::date("created_at", createdAt)},
        {"updated_at", record_value::date("updated_at", updatedAt)},
        {"is_active", record_value::flag(isActive)},
        {"description", SqlValue::from(description)},
    };
}

TimetableModel TimetableModel::copyWith(qint64 newId) const {
    TimetableModel copy = *this;
    copy.id = newId;
    // The copied slots came from the source timetable, so they are dropped and the copy starts
    // empty. Both timestamps stay as they were.
    copy.slots.clear();
    return copy;
}
