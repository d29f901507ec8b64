#pragma once

#include "database/query_types.h"
#include "models/record_ptr.h"
#include "platform/sqlite_database.h"

#include <QCoroTask>
#include <QDate>
#include <QFuture>
#include <QString>

#include <vector>

#include <functional>
#include <memory>

struct SchoolModel;
struct StudentModel;
struct TeacherModel;
struct ParentModel;
struct FeeChallanModel;
struct SalaryModel;

// The one owner of the application's SQLite database: where the file lives,
// opening it at schema version 15 (create, upgrade, repair), the shared handle,
// close, reset, and the row operations the stores rest on.
class DatabaseHelper {
public:
    using Handle = SqliteDatabase::Handle;

    DatabaseHelper() = default;
    DatabaseHelper(const DatabaseHelper&) = delete;
    DatabaseHelper& operator=(const DatabaseHelper&) = delete;

    // The open handle, opening the file on first use. Overlapping first uses
    // share one open. A failed open reaches the caller and leaves no handle.
    QCoro::Task<Handle> database();
    QCoro::Task<> closeDatabase();
    // Deletes the database file and opens anew; false when an existing file
    // could not be deleted or the reopen failed.
    QCoro::Task<bool> resetDatabase();

    // The handle if one is open now (no open is started).
    Handle currentHandle() const { return m_database; }

    // Where the file goes, with the fallbacks and their log lines.
    static QString chooseDatabasePath(bool log = true);
    // The place chosen once at start (and locked for the run); opens and the reset use it
    // instead of choosing again.
    void usePlace(QString path) { m_place = std::move(path); }
    // The options of every open of a database file of the program: version 15 with the
    // create, upgrade and repair steps (single instance on).
    static OpenOptions openOptions();

    // Puts the checked, closed database file `incoming` (beside the database) in place of
    // the database file and opens it. The old file is kept aside under a second name until
    // the new one has opened, and comes back on any failure; the database's name always
    // names a whole file. Opens asked for meanwhile wait for the outcome.
    QCoro::Task<> replaceDatabase(QString incoming);

    enum class SwapStep { Closed, AsideKept, Replaced, Opened };
    // Tests only: runs after each step of replaceDatabase; false stops the replacement
    // there, leaving the files as a crash at that moment would.
    void setSwapSeam(std::function<bool(SwapStep)> seam) { m_swapSeam = std::move(seam); }

    // School: the first row, or none while the table is empty.
    QCoro::Task<std::optional<SchoolModel>> getSchool();
    QCoro::Task<qint64> insertSchool(SchoolModel school);
    QCoro::Task<int> updateSchool(SchoolModel school);

    // Students and teachers, ordered by name.
    // Shared records, decoded once on the worker.
    QCoro::Task<QList<std::shared_ptr<const StudentModel>>> getAllStudents();
    QCoro::Task<qint64> insertStudent(StudentModel student);
    QCoro::Task<int> updateStudent(StudentModel student);
    QCoro::Task<int> deleteStudent(qint64 id);
    QCoro::Task<QList<TeacherModel>> getAllTeachers();
    QCoro::Task<qint64> insertTeacher(TeacherModel teacher);
    QCoro::Task<int> updateTeacher(TeacherModel teacher);
    QCoro::Task<int> deleteTeacher(qint64 id);
    // A six-digit id no teacher has yet; never fails.
    QCoro::Task<QString> generateEmployeeId();

    // Parents: a page by name, or every match of name or phone.
    QCoro::Task<PageResult<ParentModel>> getParentsPaginated(int limit, int page);
    QCoro::Task<QList<ParentModel>> searchParents(QString query);
    // The number of rows searchParents(query) gives; an empty text counts every parent.
    QCoro::Task<qint64> countParents(QString query);
    QCoro::Task<qint64> insertParent(ParentModel parent);
    QCoro::Task<int> updateParent(ParentModel parent);
    QCoro::Task<int> deleteParent(qint64 id);

    // Classes as raw rows with "teacher_name" and "student_count".
    QCoro::Task<PageResult<Row>> getClassesPaginated(int limit, int page);
    QCoro::Task<Rows> searchClasses(QString query);
    QCoro::Task<int> updateClass(Row values);
    QCoro::Task<int> deleteClass(qint64 id);
    QCoro::Task<bool> classExists(QString className, QString section,
                                  std::optional<qint64> excludeId = std::nullopt);
    // The same test within a job already on the worker, so that a write can follow it in
    // the same job.
    static bool classExists(SqlSession& session, const QString& className, const QString& section,
                            std::optional<qint64> excludeId = std::nullopt);

    // Fee challans, newest first, each with its student's name read beside it.
    using FeeChallanPage = WithStudentNames<PageResult<FeeChallanModel>>;
    // The matches of a filtered read without a search text, kept so that a search within
    // the same filters is answered from them while nothing has been written since.
    struct FeeChallanSearchBase {
        FilterMap filters;
        QDate day;  // "Overdue" is due before it
        // The connection it was read through, and its count of changes then.
        std::weak_ptr<SqliteDatabase> handle;
        qint64 changes = 0;
        RecordList<FeeChallanModel> records;
        StudentNames studentNames;
        // What the search compares, in UTF-8 and each followed by a NUL: for each record its
        // student's name (-1 for none), and its month, status and year as one of `facets`.
        struct Compared {
            QByteArray texts;
            std::vector<qsizetype> nameAt;
            std::vector<qsizetype> facetOf;
            struct Facet {
                qsizetype month, status, year;
            };
            std::vector<Facet> facets;
        };
        // Made off the GUI thread once the read has ended, not on the way to its rows.
        QFuture<std::shared_ptr<const Compared>> compared;
    };
    struct FeeChallanMatches : WithStudentNames<QList<std::shared_ptr<const FeeChallanModel>>> {
        // Of a read without a search text whose rows hold texts in month and status and an
        // integer year: the columns the search compares, as it compares them.
        std::shared_ptr<const FeeChallanSearchBase> base;
    };
    QCoro::Task<FeeChallanPage> getFeeChallanPaginated(int limit, int page);
    QCoro::Task<FeeChallanMatches> searchFeeChallan(FilterMap filters);
    // searchFeeChallan's matches of `filters`, the base's filters with a search text or
    // without, taken from the base with SQLite's own LIKE, in its order; none when anything
    // was written since it was read, or the day changed.
    QCoro::Task<std::optional<FeeChallanMatches>> searchFeeChallanWithin(
        std::shared_ptr<const FeeChallanSearchBase> base, FilterMap filters);
    QCoro::Task<qint64> insertFeeChallan(FeeChallanModel challan);
    QCoro::Task<bool> updateFeeChallan(FeeChallanModel challan);
    QCoro::Task<bool> deleteFeeChallan(qint64 id);

    // Salaries by year, calendar month and creation, newest first; those made at one instant
    // newest id first.
    QCoro::Task<PageResult<SalaryModel>> getSalariesPaginated(int limit, int page);
    QCoro::Task<RecordList<SalaryModel>> searchSalaries(FilterMap filters);
    // The ORDER BY text of every salary read, so other salary SQL lists alike.
    static const QString& salaryOrder();

private:
    QFuture<Handle> initDatabase();
    void stopAt(SwapStep step) const;

    Handle m_database;
    QFuture<Handle> m_pending;
    quint64 m_generation = 0;
    std::optional<QString> m_place;
    // What a start does once: take back a copy kept aside when the file is missing, and
    // after the first successful open remove what an interrupted import left.
    bool m_restoreChecked = false;
    bool m_leftoversRemoved = false;
    std::function<bool(SwapStep)> m_swapSeam;
};
