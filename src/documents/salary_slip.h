#pragma once

#include "models/salary_model.h"
#include "models/school_model.h"
#include "models/slip.h"
#include "models/teacher_model.h"

// The salary slip: one copy on one A4 page, the same texts on screen.
namespace salary_slip {

// Every text of the slip. No teacher (not loaded): "Unknown Teacher" and
// "N/A" for the employee id and subject; a teacher without an employee id:
// "N/A" there. No school: "School Name" alone.
Slip slip(const SchoolModel* school, const SalaryModel& salary, const TeacherModel* teacher);

// "Salary_<name>_<month>_<year>.pdf", "Unknown" without a teacher.
QString fileName(const SalaryModel& salary, const TeacherModel* teacher);

inline const QString kSaveTitle = QStringLiteral("Save Salary Slip PDF");

}  // namespace salary_slip
