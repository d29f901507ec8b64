/*
 * Reads and writes subject rows, copies a subject with a new active state, and compares two
 * subjects field by field. Reading is stricter than for students: the id must be a stored integer
 * and the name must be present, or RowReader throws.
 */
#include "models/subject_model.h"

#include "models/row_reader.h"

SubjectModel SubjectModel::fromMap(const Row& row) {
    // The active flag is the exception to the strict reading: a missing value, 0 or a text gives
    // false without an error.
    const RowReader r(row);
    return {
        .id = r.optionalExactInteger("id"),
        .name = r.requiredText("name"),
        .code = r.optionalText("code"),
        .description = r.optionalText("description"),
        .color = r.optionalText("color"),
        .isActive = r.flag("is_active"),
        .createdAt = r.date("created_at"),
        .updatedAt = r.date("updated_at"),
    };
}

Row SubjectModel::toMap() const {
    return {
        {"id", SqlValue::from(id)},
        {"name", name},
        {"code", SqlValue::from(code)},
        {"description", SqlValue::from(description)},
        {"color", SqlValue::from(color)},
        {"is_active", record_value::flag(isActive)},
        {"created_at", record_value::date("created_at", createdAt)},
        {"updated_at", record_value::date("updated_at", updatedAt)},
    };
}

SubjectModel SubjectModel::copyWith(bool active, const Timestamp& updated) const {
    SubjectModel copy = *this;
    copy.isActive = active;
    // The time comes from the caller; the clock is not read here.
    copy.updatedAt = updated;
    return copy;
}

bool SubjectModel::sameContent(const SubjectModel& o) const {
    return id == o.id && name == o.name && code == o.code && description == o.description &&
           color == o.color && isActive == o.isActive && createdAt == o.createdAt &&
           updatedAt == o.updatedAt;
}
