/*
 * Converts a parent between a database row and memory, compares two copies and gives a short text.
 * Both conversions use the same column names, and an optional field that is missing or null in the
 * row stays unset instead of becoming empty text. Reading throws when either date is missing, and
 * writing throws when either is invalid.
 */
#include "models/parent_model.h"

#include "models/row_reader.h"

ParentModel ParentModel::fromMap(const Row& row) {
    const RowReader r(row);
    return {
        .id = r.optionalInteger("id"),
        .name = r.text("name"),
        .email = r.optionalText("email"),
        .phone = r.optionalText("phone"),
        .address = r.optionalText("address"),
        .occupation = r.optionalText("occupation"),
        .relationship = r.optionalText("relationship"),
        .photoPath = r.optionalText("photo_path"),
        .createdAt = r.date("created_at"),
        .updatedAt = r.date("updated_at"),
    };
}

Row ParentModel::toMap() const {
    return {
        {"id", SqlValue::from(id)},
        {"name", name},
        {"email", SqlValue::from(email)},
        {"phone", SqlValue::from(phone)},
        {"address", SqlValue::from(address)},
        {"occupation", SqlValue::from(occupation)},
        {"relationship", SqlValue::from(relationship)},
        {"photo_path", SqlValue::from(photoPath)},
        {"created_at", record_value::date("created_at", createdAt)},
        {"updated_at", record_value::date("updated_at", updatedAt)},
    };
}

QString ParentModel::toString() const {
    return phone ? name + QStringLiteral(" (") + *phone + u')' : name;
}

// A field added to the record has to be compared here too, or a row changed only in that field
// counts as unchanged.
bool ParentModel::sameContent(const ParentModel& o) const {
    return id == o.id && name == o.name && email == o.email && phone == o.phone &&
           address == o.address && occupation == o.occupation && relationship == o.relationship &&
           photoPath == o.photoPath && createdAt == o.createdAt && updatedAt == o.updatedAt;
}
