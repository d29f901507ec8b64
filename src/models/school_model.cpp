/*
 * Maps the school's details to and from a row and makes copies stamped with the current time.
 * RowReader applies the reading rules and record_value checks the two dates on the way out, so
 * either direction can throw.
 */
#include "models/school_model.h"

#include "models/row_reader.h"

SchoolModel SchoolModel::fromMap(const Row& row) {
    const RowReader r(row);
    // Missing name, address, phone or email reads as empty text, while the other four texts stay
    // absent; only the two dates are required.
    return {
        .id = r.optionalInteger("id"),
        .name = r.text("name"),
        .address = r.text("address"),
        .phone = r.text("phone"),
        .email = r.text("email"),
        .website = r.optionalText("website"),
        .principalName = r.optionalText("principal_name"),
        .establishedYear = r.optionalText("established_year"),
        .logoPath = r.optionalText("logo_path"),
        .createdAt = r.date("created_at"),
        .updatedAt = r.date("updated_at"),
    };
}

Row SchoolModel::toMap() const {
    return {
        {"id", SqlValue::from(id)},
        {"name", name},
        {"address", address},
        {"phone", phone},
        {"email", email},
        {"website", SqlValue::from(website)},
        {"principal_name", SqlValue::from(principalName)},
        {"established_year", SqlValue::from(establishedYear)},
        {"logo_path", SqlValue::from(logoPath)},
        {"created_at", record_value::date("created_at", createdAt)},
        {"updated_at", record_value::date("updated_at", updatedAt)},
    };
}

SchoolModel SchoolModel::copyWith(std::optional<qint64> newId) const {
    SchoolModel copy = *this;
    // Without this test, a call with no argument would wipe the stored id.
    if (newId)
        copy.id = newId;
    copy.updatedAt = Clock::now();
    return copy;
}
