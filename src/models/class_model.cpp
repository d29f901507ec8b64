/*
 * Converts a class-section between its database row and a ClassModel, and gives it a label, a
 * debug text, equality and a hash. fromMap reads columns through RowReader, and toMap writes the
 * same nine column names back, so a renamed column must change in both. Equality and qHash cover
 * the same fields, so a field added to the struct belongs in both, as well as in the two
 * conversions.
 */
#include "models/class_model.h"

#include "models/record_text.h"
#include "models/row_reader.h"

#include <QHash>

ClassModel ClassModel::fromMap(const Row& row) {
    const RowReader r(row);
    // Designated initializers must follow the order in which the header declares the fields.
    return {
        .id = r.optionalInteger("id"),
        .className = r.text("class_name"),
        .section = r.text("section"),
        .description = r.optionalText("description"),
        .teacherId = r.optionalInteger("teacher_id"),
        .capacity = r.integer("capacity", kDefaultCapacity),
        .registrationFee = r.optionalAmount("registration_fee"),
        .monthlyFee = r.optionalAmount("monthly_fee"),
        .createdAt = r.date("created_at"),
    };
}

Row ClassModel::toMap() const {
    return {
        {"id", SqlValue::from(id)},
        {"class_name", className},
        {"section", section},
        {"description", SqlValue::from(description)},
        {"teacher_id", SqlValue::from(teacherId)},
        {"capacity", capacity},
        {"registration_fee", SqlValue::from(registrationFee)},
        {"monthly_fee", SqlValue::from(monthlyFee)},
        {"created_at", record_value::date("created_at", createdAt)},
    };
}

QString ClassModel::fullName() const {
    return className + u'-' + section;
}

QString ClassModel::toString() const {
    using record_text::value;
    // The multi-argument arg() fills the placeholders in one pass, so a description that itself
    // contains "%1" is printed as it stands.
    return QStringLiteral(
               "ClassModel(id: %1, className: %2, section: %3, description: %4, teacherId: %5, "
               "capacity: %6, registrationFee: %7, monthlyFee: %8, createdAt: %9)")
        .arg(value(id), className, section, value(description), value(teacherId), value(capacity),
             value(registrationFee), value(monthlyFee), value(createdAt));
}

bool ClassModel::operator==(const ClassModel& o) const {
    return id == o.id && className == o.className && section == o.section &&
           description == o.description && teacherId == o.teacherId && capacity == o.capacity &&
           registrationFee == o.registrationFee && monthlyFee == o.monthlyFee &&
           createdAt == o.createdAt &&
           createdAt.dateTime().timeSpec() == o.createdAt.dateTime().timeSpec();
}

namespace {
template <typename T>
size_t hashOf(const std::optional<T>& v, size_t seed) {
    // An absent value contributes the bare seed, so two records that both lack a field get the
    // same contribution from it.
    return v ? qHash(*v, seed) : seed;
}
}  // namespace

size_t qHash(const ClassModel& c, size_t seed) noexcept {
    // The creation time goes in as its instant and its time spec, the two things operator==
    // compares, so equal records hash alike.
    return hashOf(c.id, seed) ^ qHash(c.className, seed) ^ qHash(c.section, seed) ^
           hashOf(c.description, seed) ^ hashOf(c.teacherId, seed) ^ qHash(c.capacity, seed) ^
           hashOf(c.registrationFee, seed) ^ hashOf(c.monthlyFee, seed) ^
           qHash(c.createdAt.toMicrosSinceEpoch(), seed) ^
           qHash(int(c.createdAt.dateTime().timeSpec()), seed);
}
