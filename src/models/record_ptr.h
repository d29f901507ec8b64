#pragma once

#include <QList>

#include <memory>

// The stores hand out their records as shared immutable objects: a view that
// keeps a record can tell by the pointer whether the store still holds that
// same record or has replaced it.
template <typename T>
using RecordPtr = std::shared_ptr<const T>;

template <typename T>
using RecordList = QList<RecordPtr<T>>;

// The first record with that id, or null.
template <typename T>
RecordPtr<T> firstWithId(const RecordList<T>& list, qint64 id) {
    for (const RecordPtr<T>& r : list)
        if (r->id == id)
            return r;
    return nullptr;
}

struct ClassModel;
struct EventModel;
struct ExamModel;
struct ExpenseModel;
struct FeeChallanModel;
struct ParentModel;
struct SalaryModel;
struct SchoolModel;
struct SchoolTimings;
struct StudentModel;
struct SubjectModel;
struct TeacherModel;
struct TimetableModel;
struct TimetableSlot;

using ClassPtr = RecordPtr<ClassModel>;
using EventPtr = RecordPtr<EventModel>;
using ExamPtr = RecordPtr<ExamModel>;
using ExpensePtr = RecordPtr<ExpenseModel>;
using FeeChallanPtr = RecordPtr<FeeChallanModel>;
using ParentPtr = RecordPtr<ParentModel>;
using SalaryPtr = RecordPtr<SalaryModel>;
using SchoolPtr = RecordPtr<SchoolModel>;
using SchoolTimingsPtr = RecordPtr<SchoolTimings>;
using StudentPtr = RecordPtr<StudentModel>;
using SubjectPtr = RecordPtr<SubjectModel>;
using TeacherPtr = RecordPtr<TeacherModel>;
using TimetablePtr = RecordPtr<TimetableModel>;
using TimetableSlotPtr = RecordPtr<TimetableSlot>;
