#pragma once

#include "models/teacher_model.h"
#include "providers/provider.h"
#include "providers/store_records.h"

#include <QCoroTask>

class DatabaseHelper;

// Every teacher, in the order read (by name) with added teachers appended
// until the next load. A new teacher without an employee id gets one.
class TeacherProvider : public Provider {
    Q_OBJECT
public:
    explicit TeacherProvider(DatabaseHelper& database, QObject* parent = nullptr);

    const RecordList<TeacherModel>& teachers() const { return m_teachers; }
    // Whether a load has taken the teachers: false until the first one has.
    bool teachersRead() const { return m_read; }

    QCoro::Task<> loadTeachers();
    // A blank employee id is replaced by a generated one; any other is kept
    // exactly as entered.
    QCoro::Task<bool> addTeacher(TeacherModel teacher);
    // False with "Record no longer exists" when the row is gone.
    QCoro::Task<bool> updateTeacher(TeacherModel teacher);
    QCoro::Task<bool> deleteTeacher(qint64 id);

    // The first loaded teacher with that id, or null.
    TeacherPtr getTeacherById(qint64 id) const { return firstWithId(m_teachers, id); }

private:
    DatabaseHelper& m_database;
    RecordList<TeacherModel> m_teachers;
    bool m_read = false;
};
