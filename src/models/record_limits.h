#pragma once

// The numbers a store takes, within the ranges of the forms' boxes (number_format): a record
// holding one outside them throws RecordValueError naming its column, before anything is
// written. A value read from an older file stays as it is until the record is saved.
struct ClassModel;
struct ExpenseModel;
struct FeeChallanModel;
struct SalaryModel;
struct StudentModel;
struct TeacherModel;

namespace record_limits {

void check(const ClassModel& c);
void check(const StudentModel& s);
void check(const TeacherModel& t);
void check(const ExpenseModel& e);
void check(const FeeChallanModel& c);
void check(const SalaryModel& s);

}  // namespace record_limits
