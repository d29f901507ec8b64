/*
 * Refuses records whose numbers are out of range. Each check() hands its amounts one by one to
 * amount() together with the column name, which goes into the error. The first bad field throws,
 * so later ones are not looked at. Values are only tested, not rounded or cut to fit.
 */
#include "models/record_limits.h"

#include "models/class_model.h"
#include "models/expense_model.h"
#include "models/fee_challan_model.h"
#include "models/number_format.h"
#include "models/row_reader.h"
#include "models/salary_model.h"
#include "models/student_model.h"
#include "models/teacher_model.h"

#include <cmath>

namespace record_limits {

namespace {

// Amounts of either sign: the forms refuse negative fees, but a salary is taken as typed.
void amount(const char* column, double v) {
    // NaN has to be caught first: a comparison with it is false, so the bound below would let it
    // through.
    if (!std::isfinite(v))
        throw RecordValueError(QString::fromLatin1(column), QStringLiteral("not a finite number"));
    // The bound itself is allowed, so 1e12 and -1e12 both pass. The single arg() fills both places
    // of %1 in the message.
    if (std::abs(v) > number_format::kMostAmount)
        throw RecordValueError(QString::fromLatin1(column),
                               QStringLiteral("not an amount from -%1 to %1")
                                   .arg(number_format::whole(number_format::kMostAmount)));
}

// An unset amount passes; a set one gets the same test as a plain double.
void amount(const char* column, const std::optional<double>& v) {
    if (v)
        amount(column, *v);
}

}  // namespace

void check(const ClassModel& c) {
    // Both ends count as valid: 1 and 100000 pass, 0 and 100001 throw.
    if (!number_format::isWithin(double(c.capacity), number_format::kCapacityRange))
        throw RecordValueError(QStringLiteral("capacity"),
                               QStringLiteral("not a whole number from %1 to %2")
                                   .arg(number_format::whole(number_format::kFewestSeats),
                                        number_format::whole(number_format::kMostSeats)));
    amount("registration_fee", c.registrationFee);
    amount("monthly_fee", c.monthlyFee);
}

void check(const StudentModel& s) {
    amount("registration_fee", s.registrationFee);
    amount("monthly_fee", s.monthlyFee);
}

void check(const TeacherModel& t) {
    amount("salary", t.salary);
}

void check(const ExpenseModel& e) {
    amount("amount", e.amount);
}

void check(const FeeChallanModel& c) {
    amount("monthly_fee", c.monthlyFee);
    amount("late_fee", c.lateFee);
    amount("total_amount", c.totalAmount);
}

void check(const SalaryModel& s) {
    amount("basic_salary", s.basicSalary);
    amount("allowances", s.allowances);
    amount("deductions", s.deductions);
    amount("total_salary", s.totalSalary);
}

}  // namespace record_limits
