/*
 * Gathers the texts of a fee challan slip from the school, challan and student records and draws
 * nothing itself. One function serves the dialog and the page, with `member` choosing the issue
 * date, the late fee row and the paid mark.
 */
#include "documents/fee_challan_slip.h"

#include "models/date_text.h"
#include "models/finance_text.h"
#include "models/number_format.h"
#include "models/record_status.h"

namespace fee_challan_slip {

Slip slip(const SchoolModel* school, const FeeChallanModel& challan, const StudentModel* student,
          Member member, const QDate& today) {
    const QString na = QStringLiteral("N/A");
    const bool page = member == Member::Page;
    Slip s;
    s.school = slipSchool(school);
    s.band = QStringLiteral("FEE CHALLAN");
    // The student may be null, so each line tests it; the ID has a second fallback, because a
    // loaded student can still lack a studentId.
    s.left = {
        {QStringLiteral("Student:"), student ? student->name : QStringLiteral("Unknown Student")},
        {QStringLiteral("ID:"), student ? student->studentId.value_or(na) : na},
        {QStringLiteral("Class:"), student ? student->className + u'-' + student->section : na},
        {QStringLiteral("Roll:"), student ? student->rollNumber : na},
    };
    const QDate issued = page ? challan.createdAt.date() : today;
    s.right = {
        {QStringLiteral("Challan:"), finance_text::challanNumber(challan)},
        {QStringLiteral("Issue:"), date_text::paddedDayMonthYear(issued)},
        {QStringLiteral("Due:"), date_text::paddedDayMonthYear(challan.dueDate.date())},
        {QStringLiteral("Period:"), challan.monthYear()},
    };
    s.amountsHeading = QStringLiteral("Fee Details");
    s.amounts = {{QStringLiteral("Monthly Fee"), number_format::twoDecimals(challan.monthlyFee)}};
    // An absent, zero or negative late fee adds no row.
    if (member != Member::DialogPdf && challan.lateFee && *challan.lateFee > 0)
        s.amounts.append(
            {QStringLiteral("Late Fee"), number_format::twoDecimals(*challan.lateFee)});
    // Taken from the challan as stored, not summed from the rows above.
    s.total = {QStringLiteral("Total Amount"), number_format::twoDecimals(challan.totalAmount)};
    // Lower-casing makes the letter case of the stored status irrelevant.
    s.paid = page && challan.status.toLower() == record_status::kPaid;
    s.note = QStringLiteral("Note: Please pay before due date to avoid late charges.");
    // Two entries make the PDF set two blocks side by side, each under its own label.
    s.copies = {{QStringLiteral("OFFICE COPY"), SlipCopy::Tone::Red},
                {QStringLiteral("STUDENT COPY"), SlipCopy::Tone::Blue}};
    return s;
}

QString fileName(const FeeChallanModel& challan, const StudentModel* student) {
    return finance_text::slipFileName(QStringLiteral("Fee_Challan_"),
                                      student ? student->name : QStringLiteral("Unknown"),
                                      challan.month, challan.year);
}

}  // namespace fee_challan_slip
