#pragma once

#include "models/student_model.h"
#include "providers/provider.h"
#include "providers/store_records.h"

#include <QCoroTask>

class DatabaseHelper;

using StudentPtr = RecordPtr<StudentModel>;

// Every student, in the order read (by name) with added students appended
// until the next load. Gives stored students without a text id a generated one.
class StudentProvider : public Provider {
    Q_OBJECT
public:
    explicit StudentProvider(DatabaseHelper& database, QObject* parent = nullptr);

    const RecordList<StudentModel>& students() const { return m_students; }

    QCoro::Task<> loadStudents();
    // Gives each loaded student without a student id a new one, written to its row.
    QCoro::Task<> generateMissingStudentIds();
    QCoro::Task<bool> addStudent(StudentModel student);
    // False with "Record no longer exists" when the row is gone.
    QCoro::Task<bool> updateStudent(StudentModel student);
    QCoro::Task<bool> deleteStudent(qint64 id);
    // Each of these deleted in order, as deleteStudent would, in one transaction; whether
    // each was. error() is what the last delete alone would have left.
    QCoro::Task<QList<bool>> deleteStudents(QList<qint64> ids);

    // Counts over the loaded students; the texts compare exactly.
    int getStudentCountByClass(const QString& className, const QString& section) const;
    int getStudentCountByParentId(qint64 parentId) const;

    // A six-digit student id that no stored student has, for a new student.
    // Never fails: without the database the time's digits are taken unchecked.
    QCoro::Task<QString> generateStudentId();

private:
    // The time's six digits, stepped on while a stored student has them.
    QCoro::Task<QString> drawUnusedStudentId();

    DatabaseHelper& m_database;
    RecordList<StudentModel> m_students;
};
