/*
 * Gathers the texts of a salary slip from the school, salary and teacher records and sets the text
 * sizes that go with them, without drawing anything. It adds no copies, so the PDF shows one block
 * across the page with no copy label.
 */
#include "documents/salary_slip.h"

#include "models/date_text.h"
#include "models/finance_text.h"
#include "models/number_format.h"
#include "models/record_status.h"

namespace salary_slip {

Slip slip(const SchoolModel* school, const SalaryModel& salary, const TeacherModel* teacher) {
    const QString na = QStringLiteral("N/A");
    Slip s;
    s.school = slipSchool(school);
    s.band = QStringLiteral("SALARY SLIP");
    s.left = {
        {QStringLiteral("Teacher:"), teacher ? teacher->name : QStringLiteral("Unknown Teacher")},
        {QStringLiteral("Employee ID:"), teacher ? teacher->employeeId.value_or(na) : na},
        {QStringLiteral("Subject:"), teacher ? teacher->subject : na},
        {QStringLiteral("Month/Year:"), salary.monthYear()},
    };
    s.right = {{QStringLiteral("Pay Date:"), date_text::paddedDayMonthYear(salary.payDate.date())}};
    // Goes between the pay date and the status; without a paid date the right side has two lines
    // instead of three.
    if (salary.paidDate)
        s.right.append(
            {QStringLiteral("Paid Date:"), date_text::paddedDayMonthYear(salary.paidDate->date())});
    s.right.append({QStringLiteral("Status:"), salary.status.toUpper()});
    s.amountsHeading = QStringLiteral("Salary Details");
    s.amounts = {{QStringLiteral("Basic Salary"), number_format::twoDecimals(salary.basicSalary)}};
    if (salary.allowances && *salary.allowances > 0)
        s.amounts.append(
            {QStringLiteral("Allowances"), number_format::twoDecimals(*salary.allowances)});
    // The minus is added for display only, so a stored deduction of 250 is shown with a minus
    // before it. Absent, zero or negative values add no row.
    if (salary.deductions && *salary.deductions > 0)
        s.amounts.append(
            {QStringLiteral("Deductions"), u'-' + number_format::twoDecimals(*salary.deductions)});
    // As stored: the slip computes no amount.
    s.total = {QStringLiteral("Total Salary"), number_format::twoDecimals(salary.totalSalary)};
    // The mark follows the status alone, in whatever letter case; having a paid date does not set
    // it.
    s.paid = salary.status.toLower() == record_status::kPaid;
    s.note = QStringLiteral("This is a computer generated salary slip.");
    // C++ accepts designated initializers only in the order the members are declared, so
    // reordering SlipSizes means reordering this list too.
    s.sizes = {.schoolName = 18,
               .schoolLines = 10,
               .band = 12,
               .lines = 9,
               .labelWidth = 80,
               .lineGap = 4,
               .heading = 12,
               .table = 10,
               .cellPadding = 8,
               .note = 9,
               .innerMargin = 16};
    return s;
}

// Month and year are the salary's own period, not those of its pay date.
QString fileName(const SalaryModel& salary, const TeacherModel* teacher) {
    return finance_text::slipFileName(QStringLiteral("Salary_"),
                                      teacher ? teacher->name : QStringLiteral("Unknown"),
                                      salary.month, salary.year);
}

}  // namespace salary_slip
