#pragma once

#include "models/fee_challan_model.h"
#include "models/school_model.h"
#include "models/slip.h"
#include "models/student_model.h"

#include <QDate>

// The fee challan's slip: one A4 page of two copies, "OFFICE COPY" and
// "STUDENT COPY", of the same content.
namespace fee_challan_slip {

// Who draws it, which decides the rows that differ: the dialog's slips show
// today after "Issue:" and never the stamp, and its PDF leaves out the late
// fee; the page's slips show the challan's creation date, the late fee when
// above 0 and "PAID" for a paid challan.
enum class Member { DialogScreen, DialogPdf, Page };

// Every text of the slip. No student (a page challan whose student is not
// loaded): "Unknown Student" and "N/A" for ID, class and roll; no school:
// "School Name" alone.
Slip slip(const SchoolModel* school, const FeeChallanModel& challan, const StudentModel* student,
          Member member, const QDate& today);

// "Fee_Challan_<name>_<month>_<year>.pdf", "Unknown" without a student.
QString fileName(const FeeChallanModel& challan, const StudentModel* student);

inline const QString kSaveTitle = QStringLiteral("Save Fee Challan PDF");

}  // namespace fee_challan_slip
