/*
 * Translates teachers to and from rows, makes copies that carry new ids, and tells whether two
 * teachers hold the same values. Each conversion builds a whole result or throws, so a bad value
 * never leaves a partly filled teacher behind.
 */
#include "models/teacher_model.h"

#include "models/row_reader.h"

TeacherModel TeacherModel::fromMap(const Row& row) {
    const RowReader r(row);
    // Missing name or subject gives empty text. Salary stays absent when missing, so it can be
    // told from a salary of 0. A missing joining date is accepted, but one present that does not
    // parse throws.
    return {
        .id = r.optionalInteger("id"),
        .name = r.text("name"),
        .email = r.optionalText("email"),
        .phone = r.optionalText("phone"),
        .address = r.optionalText("address"),
        .subject = r.text("subject"),
        .qualification = r.optionalText("qualification"),
        .experience = r.optionalText("experience"),
        .salary = r.optionalAmount("salary"),
        .joiningDate = r.optionalDate("joining_date"),
        .employeeId = r.optionalText("employee_id"),
        .photoPath = r.optionalText("photo_path"),
        .createdAt = r.date("created_at"),
        .updatedAt = r.date("updated_at"),
    };
}

Row TeacherModel::toMap() const {
    return {
        {"id", SqlValue::from(id)},
        {"name", name},
        {"email", SqlValue::from(email)},
        {"phone", SqlValue::from(phone)},
        {"address", SqlValue::from(address)},
        {"subject", subject},
        {"qualification", SqlValue::from(qualification)},
        {"experience", SqlValue::from(experience)},
        {"salary", SqlValue::from(salary)},
        {"joining_date", record_value::date("joining_date", joiningDate)},
        {"employee_id", SqlValue::from(employeeId)},
        {"photo_path", SqlValue::from(photoPath)},
        {"created_at", record_value::date("created_at", createdAt)},
        {"updated_at", record_value::date("updated_at", updatedAt)},
    };
}

TeacherModel TeacherModel::copyWith(const Changes& changes) const {
    TeacherModel copy = *this;
    // Both changes are independent: giving only employeeId leaves the row id as it was, and the
    // reverse.
    if (changes.employeeId)
        copy.employeeId = changes.employeeId;
    if (changes.id)
        copy.id = changes.id;
    copy.updatedAt = Clock::now();
    return copy;
}

bool TeacherModel::sameContent(const TeacherModel& o) const {
    // A field added to the struct belongs here as well, or two teachers differing only in it would
    // count as unchanged. Salaries are compared exactly, without a tolerance.
    return id == o.id && name == o.name && email == o.email && phone == o.phone &&
           address == o.address && subject == o.subject && qualification == o.qualification &&
           experience == o.experience && salary == o.salary && joiningDate == o.joiningDate &&
           employeeId == o.employeeId && photoPath == o.photoPath && createdAt == o.createdAt &&
           updatedAt == o.updatedAt;
}
