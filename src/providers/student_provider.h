#pragma once

#include "models/student_model.h"
#include "providers/provider.h"
#include "providers/store_records.h"

#include <QCoroTask>
#include <QHash>
#include <QPair>
#include <QString>

class DatabaseHelper;

// Every student, in the order read (by name) with added students appended
// until the next load. Gives stored students without a text id a generated one.
class StudentProvider : public Provider {
    Q_OBJECT
public:
    explicit StudentProvider(DatabaseHelper& database, QObject* parent = nullptr);

    const RecordList<StudentModel>& students() const { return m_students; }

    QCoro::Task<> loadStudents();
    // loadStudents, unless the store holds every student (read, and kept by its writes since)
    // or such a read is running: a page that needs them asks on every visit, the database is
    // read once.
    QCoro::Task<> loadStudentsUnlessHeld();
    // The first loaded student with this row id, or none. The index behind it is made again
    // only after the list changed.
    StudentPtr studentWithId(qint64 id) const;
    // Gives each loaded student without a student id a new one, written to its row. A write
    // that fails stops the pass and is kept in idFailure(), not in error(): the students
    // were read and stay shown.
    QCoro::Task<> generateMissingStudentIds();
    // Why the last pass stopped, with the pass's number (each pass has a new one); none once a
    // pass wrote every id it tried.
    struct IdFailure {
        quint64 pass = 0;
        QString text;
    };
    const std::optional<IdFailure>& idFailure() const { return m_idFailure; }
    QCoro::Task<bool> addStudent(StudentModel student);
    // False with "Record no longer exists" when the row is gone.
    QCoro::Task<bool> updateStudent(StudentModel student);
    QCoro::Task<bool> deleteStudent(qint64 id);
    // Each of these deleted in order, as deleteStudent would, in one transaction; whether
    // each was. error() is what the last delete alone would have left.
    QCoro::Task<QList<bool>> deleteStudents(QList<qint64> ids);

    // Students per class name and section (exact texts) and per parent id: counted over the
    // loaded students, or as loadCounts read them, and kept up by this store's writes.
    int getStudentCountByClass(const QString& className, const QString& section) const;
    int getStudentCountByParentId(qint64 parentId) const;
    // Whether the counts were read, as counts or with every student: false before that,
    // when every count is 0.
    bool holdsCounts() const { return m_counted; }
    // The counts alone, grouped by the database: for a page that shows counts and no student,
    // without reading every student.
    QCoro::Task<> loadCounts();

    // A six-digit student id that no stored student has, for a new student.
    // Never fails: without the database the time's digits are taken unchecked.
    QCoro::Task<QString> generateStudentId();

    struct Counts {
        QHash<QPair<QString, QString>, int> byClass;
        QHash<qint64, int> byParent;
    };
    const Counts& counts() const;

private:
    // After a load or a write: the loaded students are counted again when the counts are
    // next asked for (a page that shows no count never waits for them).
    void countListed();
    // After any change of the list: counted and indexed again when next asked.
    void listChanged();
    // After a write: the counts of a store without its list are read again.
    QCoro::Task<bool> countedAfter(QCoro::Task<bool> written);
    // The time's six digits, stepped on while a stored student has them.
    QCoro::Task<QString> drawUnusedStudentId();

    DatabaseHelper& m_database;
    RecordList<StudentModel> m_students;
    bool m_listed = false;  // m_students is a read of every student
    int m_listReads = 0;    // reads of every student running
    // The loaded students by row id, made when first asked for after the list changed.
    mutable QHash<qint64, StudentPtr> m_byId;
    mutable bool m_byIdMade = false;
    bool m_counted = false;  // m_counts was read, or is made from m_students when asked for
    mutable Counts m_counts;
    mutable bool m_countsStale = false;  // m_counts is to be made from m_students
    quint64 m_idPasses = 0;
    std::optional<IdFailure> m_idFailure;
};
