/*
 * Carries a student between its stored row and the struct, makes copies with new ids, and compares
 * two students for reloads. A column takes part in three places, fromMap, toMap and sameContent,
 * which must be kept in step: one left out of toMap is not written, and one left out of
 * sameContent lets a reload miss its change.
 */
#include "models/student_model.h"

#include "models/row_reader.h"

StudentModel StudentModel::fromMap(const Row& row) {
    const RowReader r(row);
    // The initialisers must follow the order in which the header declares the members. Integers
    // here are read leniently, so a parent_id stored as 12.0 gives 12. A missing fee stays absent
    // instead of becoming 0.0.
    return {
        .id = r.optionalInteger("id"),
        .studentId = r.optionalText("student_id"),
        .name = r.text("name"),
        .email = r.optionalText("email"),
        .phone = r.optionalText("phone"),
        .address = r.optionalText("address"),
        .parentId = r.optionalInteger("parent_id"),
        .className = r.text("class_name"),
        .section = r.text("section"),
        .rollNumber = r.text("roll_number"),
        .dateOfBirth = r.optionalDate("date_of_birth"),
        .gender = r.optionalText("gender"),
        .photoPath = r.optionalText("photo_path"),
        .registrationFee = r.optionalAmount("registration_fee"),
        .monthlyFee = r.optionalAmount("monthly_fee"),
        .registrationRemarks = r.optionalText("registration_remarks"),
        .feeRemarks = r.optionalText("fee_remarks"),
        .createdAt = r.date("created_at"),
        .updatedAt = r.date("updated_at"),
    };
}

Row StudentModel::toMap() const {
    // An invalid date of birth throws RecordValueError here, while an absent one is stored as
    // null.
    return {
        {"id", SqlValue::from(id)},
        {"student_id", SqlValue::from(studentId)},
        {"name", name},
        {"email", SqlValue::from(email)},
        {"phone", SqlValue::from(phone)},
        {"address", SqlValue::from(address)},
        {"parent_id", SqlValue::from(parentId)},
        {"class_name", className},
        {"section", section},
        {"roll_number", rollNumber},
        {"date_of_birth", record_value::date("date_of_birth", dateOfBirth)},
        {"gender", SqlValue::from(gender)},
        {"photo_path", SqlValue::from(photoPath)},
        {"registration_fee", SqlValue::from(registrationFee)},
        {"monthly_fee", SqlValue::from(monthlyFee)},
        {"registration_remarks", SqlValue::from(registrationRemarks)},
        {"fee_remarks", SqlValue::from(feeRemarks)},
        {"created_at", record_value::date("created_at", createdAt)},
        {"updated_at", record_value::date("updated_at", updatedAt)},
    };
}

StudentModel StudentModel::copyWith(const Changes& changes) const {
    StudentModel copy = *this;
    // An absent change means "keep", so a copy can replace either id but cannot clear it.
    if (changes.id)
        copy.id = changes.id;
    if (changes.studentId)
        copy.studentId = changes.studentId;
    copy.updatedAt = Clock::now();
    return copy;
}

bool StudentModel::sameContent(const StudentModel& o) const {
    // Optionals are equal when both are absent or both hold equal values, so an absent email
    // differs from an empty one. The timestamps count too: a row saved again with only a new
    // update time is not the same.
    return id == o.id && studentId == o.studentId && name == o.name && email == o.email &&
           phone == o.phone && address == o.address && parentId == o.parentId &&
           className == o.className && section == o.section && rollNumber == o.rollNumber &&
           dateOfBirth == o.dateOfBirth && gender == o.gender && photoPath == o.photoPath &&
           registrationFee == o.registrationFee && monthlyFee == o.monthlyFee &&
           registrationRemarks == o.registrationRemarks && feeRemarks == o.feeRemarks &&
           createdAt == o.createdAt && updatedAt == o.updatedAt;
}
