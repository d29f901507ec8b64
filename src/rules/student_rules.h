#pragma once

#include "models/class_model.h"
#include "models/record_ptr.h"
#include "models/student_model.h"

#include <QString>

#include <optional>

// The student form's rules for a new student, apart from its widgets.
namespace student_rules {

// What a new student's roll number is: one more than the largest roll, read as digits
// only, among the students of that class and section (1 in an empty one). Blanks around
// the class and section do not count; while either is blank, "Enter class & section".
QString nextRollNumber(const RecordList<StudentModel>& students, const QString& className,
                       const QString& section);

// Why a class that holds `enrolled` students takes no new one: its capacity is reached.
// None while it has room.
std::optional<QString> classFullText(const ClassModel& schoolClass, int enrolled);

}  // namespace student_rules
