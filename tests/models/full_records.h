/*
 * Supplies sample records as inline functions that build a new value on each call, so a case can
 * change its copy without affecting another. The records refer to one another by matching ids: the
 * student points to the parent, and the class, slot and salary to the teacher. A test turns a
 * record into a row with toMap and can then use with() to alter one column. Changing an id or an
 * amount here reaches the tests that use the record.
 */
#pragma once

// One record of each type with every optional field set and dates carrying
// microseconds, for round trips and as base rows that a case alters.

#include "models/class_model.h"
#include "models/event_model.h"
#include "models/exam_model.h"
#include "models/expense_model.h"
#include "models/fee_challan_model.h"
#include "models/parent_model.h"
#include "models/salary_model.h"
#include "models/school_model.h"
#include "models/school_timings.h"
#include "models/student_model.h"
#include "models/subject_model.h"
#include "models/teacher_model.h"
#include "models/timetable_model.h"

namespace fixtures {

// The last argument adds microseconds below the millisecond, so the time is 09:30:00.123456.
inline Timestamp created() {
    return Timestamp(QDate(2024, 5, 1), QTime(9, 30, 0, 123), 456);
}
// With no microseconds given, this covers the shorter form, which is written with three decimals:
// 14:05:59.007.
inline Timestamp updated() {
    return Timestamp(QDate(2024, 6, 2), QTime(14, 5, 59, 7));
}

// The founding year is text, not a number, as are the phone and the logo path.
inline SchoolModel school() {
    return {.id = 1,
            .name = "Green Valley",
            .address = "12 Canal Road",
            .phone = "042-111",
            .email = "office@gv.test",
            .website = "https://gv.test",
            .principalName = "A. Khan",
            .establishedYear = "1998",
            .logoPath = "/pics/logo.png",
            .createdAt = created(),
            .updatedAt = updated()};
}

// The parent is linked by id 9, but the class by the texts "5" and "A", which match
// classSection(). The monthly fee of 2500.5 differs from that class's 2000.0, so a mix-up of the
// two shows. studentId is text, which keeps its leading zero.
inline StudentModel student() {
    return {.id = 4,
            .studentId = "042137",
            .name = "Sara Ali",
            .email = "sara@x.test",
            .phone = "0300",
            .address = "House 5",
            .parentId = 9,
            .className = "5",
            .section = "A",
            .rollNumber = "12",
            .dateOfBirth = Timestamp(QDate(2010, 3, 5)),
            .gender = "Female",
            .photoPath = "/pics/sara.jpg",
            .registrationFee = 1500.0,
            .monthlyFee = 2500.5,
            .registrationRemarks = "paid cash",
            .feeRemarks = "sibling",
            .createdAt = created(),
            .updatedAt = updated()};
}

// Id 2 is the one that classSection(), slot() and salary() refer to. The employee id is separate
// from it and is text.
inline TeacherModel teacher() {
    return {.id = 2,
            .name = "Omar Raza",
            .email = "omar@x.test",
            .phone = "0321",
            .address = "Street 9",
            .subject = "Physics",
            .qualification = "MSc",
            .experience = "6 years",
            .salary = 55000.0,
            .joiningDate = Timestamp(QDate(2019, 8, 1), QTime(8, 0)),
            .employeeId = "381920",
            .photoPath = "/pics/omar.jpg",
            .createdAt = created(),
            .updatedAt = updated()};
}

// Id 9 must stay equal to the parentId of student(); the address and phone are the same there too.
inline ParentModel parent() {
    return {.id = 9,
            .name = "Test Parent",
            .email = "p@x.test",
            .phone = "0300",
            .address = "House 5",
            .occupation = "Engineer",
            .relationship = "Father",
            .photoPath = "/pics/p.jpg",
            .createdAt = created(),
            .updatedAt = updated()};
}

// The teacher is linked by a number here, while slot() holds the same id as text. Only a creation
// time is set.
inline ClassModel classSection() {
    return {.id = 3,
            .className = "5",
            .section = "A",
            .description = "Morning",
            .teacherId = 2,
            .capacity = 35,
            .registrationFee = 1500.0,
            .monthlyFee = 2000.0,
            .createdAt = created()};
}

// exam() repeats both this id, as the text "6", and the name, so a change here needs one there as
// well.
inline SubjectModel subject() {
    return {.id = 6,
            .name = "Physics",
            .code = "PHY",
            .description = "Mechanics",
            .color = "#4CAF50",
            .isActive = true,
            .createdAt = created(),
            .updatedAt = updated()};
}

// classId is text, which lets it hold "all" in place of the id of a single class.
inline TimetableModel timetable() {
    return {.id = 8,
            .name = "Main",
            .classId = "all",
            .className = "All Classes",
            .createdAt = created(),
            .updatedAt = updated(),
            .isActive = true,
            .description = "Term 1"};
}

// A break that also has a subject, a teacher and a room is no ordinary period, but it fills all
// the fields at once. The duration agrees with the times: 8:00 to 8:45 is 45 minutes.
inline TimetableSlot slot() {
    return {.id = 11,
            .timetableId = 8,
            .classId = "3",
            .className = "5-A",
            .startTime = "8:00 AM",
            .endTime = "8:45 AM",
            .timeSlot = "Period 1",
            .subjectName = "Physics",
            .teacherId = "2",
            .teacherName = "Omar Raza",
            .room = "R-1",
            .isBreak = true,
            .breakType = "Lunch",
            .duration = 45};
}

// A row stores each list as one text joined by commas, so breakTimes becomes "10:15,12:45".
// Entries must be trimmed and not blank here, or the record would not read back equal.
inline SchoolTimings timings() {
    return {.id = 1,
            .startTime = "7:30",
            .endTime = "13:30",
            .breakTimes = {"10:15", "12:45"},
            .bellTimes = {"7:30", "8:15"},
            .periodDuration = 40,
            .breakDuration = 20};
}

// Subject and class ids are texts that match subject() and classSection(). The duration is the 120
// minutes from 9:00 to 11:00, set by hand.
inline ExamModel exam() {
    return {.id = 5,
            .name = "Mid Term",
            .subjectId = "6",
            .subjectName = "Physics",
            .classId = "3",
            .className = "5-A",
            .examDate = Timestamp(QDate(2025, 3, 10)),
            .startTime = "9:00 AM",
            .endTime = "11:00 AM",
            .duration = 120,
            .totalMarks = 100,
            .room = "Hall",
            .invigilator = "Omar Raza",
            .instructions = "No phones",
            .status = "completed",
            .createdAt = created(),
            .updatedAt = updated()};
}

// Start and end fall on the same day and differ only in the hour, so losing the time of day would
// make them equal.
inline EventModel event() {
    return {.id = 7,
            .title = "Sports Day",
            .description = "Annual games",
            .startDate = Timestamp(QDate(2025, 4, 1), QTime(9, 0)),
            .endDate = Timestamp(QDate(2025, 4, 1), QTime(15, 0)),
            .icon = "trophy",
            .status = "cancelled",
            .priority = "high",
            .createdAt = created(),
            .updatedAt = updated()};
}

// An amount ending in .75 is exact in binary, so it can be compared for equality without a
// tolerance.
inline ExpenseModel expense() {
    return {.id = 12,
            .title = "Chalk",
            .description = "Two boxes",
            .amount = 450.75,
            .category = "supplies",
            .expenseDate = Timestamp(QDate(2025, 2, 3)),
            .paymentMethod = "bank",
            .receiptNumber = "R-77",
            .vendorName = "Stationers",
            .status = "paid",
            .priority = "low",
            .createdAt = created(),
            .updatedAt = updated()};
}

// The total is entered by hand and must follow the parts: 2500.5 + 100.0 = 2600.5. The paid time
// ends in 140 milliseconds and 15 microseconds, that is .140015, which needs the zero kept between
// the two.
inline FeeChallanModel challan() {
    return {.id = 20,
            .studentId = 4,
            .month = "March",
            .year = 2025,
            .monthlyFee = 2500.5,
            .lateFee = 100.0,
            .totalAmount = 2600.5,
            .status = "paid",
            .dueDate = Timestamp(QDate(2025, 3, 10)),
            .paidDate = Timestamp(QDate(2025, 3, 8), QTime(11, 12, 13, 140), 15),
            .remarks = "on time",
            .createdAt = created()};
}

// The total is the basic salary plus allowances less deductions: 55000.0 + 2000.0 - 500.25 =
// 56499.75. Nothing computes it here, so change the parts and the total together.
inline SalaryModel salary() {
    return {.id = 30,
            .teacherId = 2,
            .month = "May",
            .year = 2025,
            .basicSalary = 55000.0,
            .allowances = 2000.0,
            .deductions = 500.25,
            .totalSalary = 56499.75,
            .status = "paid",
            .payDate = Timestamp(QDate(2025, 5, 31)),
            .paidDate = Timestamp(QDate(2025, 5, 30), QTime(16, 0)),
            .remarks = "bonus",
            .createdAt = created(),
            .updatedAt = updated()};
}

// A row with one column changed; `std::nullopt` removes the column.
inline Row with(Row row, const QString& column, const std::optional<SqlValue>& value) {
    // An optional holding a null SqlValue still counts as a value: the column stays and is set to
    // null, which is not the same as removing it. The row came in by value, so the caller's row is
    // untouched and calls can be nested to change several columns.
    if (value)
        row.set(column, *value);
    else
        row.remove(column);
    return row;
}

}  // namespace fixtures
