#pragma once

#include "models/class_model.h"
#include "models/store_figures.h"
#include "providers/provider.h"
#include "providers/store_records.h"

#include <QCoroTask>
#include <QHash>
#include <QPair>

class DatabaseHelper;
class StudentProvider;

// One page of class-sections (10 at first, by class name and section), or
// every match of a search, read again after each change. A class name and
// section may exist once. Beside the page it keeps every class and the
// figures over all of them.
class ClassProvider : public PagedProvider {
    Q_OBJECT
public:
    static constexpr int kDefaultItemsPerPage = 10;

    using Aggregates = ClassAggregates;

    explicit ClassProvider(DatabaseHelper& database, QObject* parent = nullptr);

    const RecordList<ClassModel>& classes() const { return m_classes; }
    // The students of a listed class (by its exact class name and section), as the database
    // counted them when the list was read; 0 for a class not listed.
    int listedStudentCount(const ClassModel& c) const;
    // The name of a class's teacher as the list's read found it; none without a teacher id,
    // or when no listed class had a teacher of that id.
    std::optional<QString> listedTeacherName(const ClassModel& c) const;

    // An empty text reads the page at currentPage; any other text every class
    // whose name, section, description or teacher name contains it, with
    // currentPage 1. A load overtaken by a later one drops its result.
    QCoro::Task<> loadClasses(QString searchQuery = {});
    // As loadClasses, without every class and the figures: the list the classes page shows.
    QCoro::Task<> loadPage(QString searchQuery = {});
    // False with an error text for a class name and section that exist; false
    // without one when the database adds no row.
    QCoro::Task<bool> addClass(ClassModel model);
    // As addClass, giving the new row id instead of true.
    QCoro::Task<std::optional<qint64>> addClassReturningId(ClassModel model);
    // The class itself does not count as its duplicate; false without an
    // error text when no row changed.
    QCoro::Task<bool> updateClass(ClassModel model);
    // False without an error text when no row was deleted.
    QCoro::Task<bool> deleteClass(qint64 id);

    // Every class by class name and section, and the figures over them, as
    // read by the last plain load, change or refresh.
    const RecordList<ClassModel>& allClasses() const { return m_allClasses.list(); }
    // Whether allClasses() holds what the last read found: false before the first read and
    // after a failed one.
    bool allClassesRead() const { return m_allClassesRead; }
    const Aggregates& aggregates() const { return m_aggregates; }
    QCoro::Task<> refreshAllClasses();

private:
    // Every class and the figures over them, and the handle they were read through.
    struct EveryClassRead {
        SqliteDatabase::Handle db;
        Aggregates figures;
        CachedRecords<ClassModel>::Read classes;
    };
    static QCoro::Task<EveryClassRead> readEveryClass(DatabaseHelper& database,
                                                      CachedRecords<ClassModel>::Known known);
    // Takes the read; true when the list or the figures changed, or were not read before.
    bool takeEveryClass(EveryClassRead& read);
    QCoro::Task<> reload() override;
    QCoro::Task<> loadList(QString searchQuery, bool everyClass);

    DatabaseHelper& m_database;
    RecordList<ClassModel> m_classes;
    QHash<QPair<QString, QString>, int> m_listedCounts;
    QHash<qint64, QString> m_listedTeachers;
    CachedRecords<ClassModel> m_allClasses;
    bool m_allClassesRead = false;
    Aggregates m_aggregates;
};

// The students of a class: as the student store counts them once it holds its counts, else
// as the class store counted them with its list. A page of classes then needs no count of
// every student before it shows.
int studentCountOf(const ClassModel& c, const ClassProvider& classes,
                   const StudentProvider& students);
