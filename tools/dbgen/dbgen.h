#pragma once

#include "platform/sqlite_database.h"
#include "platform/timestamp.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <optional>

class DatabaseHelper;

// Fills an empty Halcyn database with a whole school's worth of realistic rows:
// the school, subjects, teachers, class-sections, parents, students, a span of
// monthly fee challans and salaries, the school day with an active timetable,
// exam schedules, events and expenses. Every row goes through its record's
// toMap, so the rows are exactly what the program itself writes, and every text
// stays within Latin-1 (the PDF reports print nothing else). The same options
// (seed and `now` included) give the same database.
namespace dbgen {

enum class ClassNaming {
    Numbers,  // "1", "2", ... "12"
    Grades,   // "Grade 1", "Grade 2", ...
};

struct GenerateOptions {
    int students = 500;
    std::optional<int> parents;  // default: 70% of the students
    int classes = 12;            // class names; each has `sections` sections
    int sections = 4;            // A, B, C, D (1 to 26)
    ClassNaming classNaming = ClassNaming::Numbers;
    int teachers = 60;
    int subjects = 12;
    // Fee challans (one per student) and salaries (one per teacher) for the
    // month of `now` and the months before it.
    int months = 12;
    int expenses = 150;
    int events = 20;        // past, ongoing, upcoming and one cancelled
    bool timetable = true;  // the school day and an active timetable for every class-section
    // With a number, the day is that many 45-minute teaching periods from 8:00
    // without breaks (1 to 20); without one, 8 periods with a break and lunch.
    std::optional<int> periods;
    int examSchedules = 2;  // the first lies in the past, the second ahead
    int examDays = 6;       // the days of each schedule, a paper a day (no more than subjects)
    quint64 seed = 1;
    std::optional<Timestamp> now;  // default: Clock::now() when generation starts
};

struct TableCount {
    QString table;
    qint64 rows = 0;
};

struct GenerateReport {
    QList<TableCount> tables;  // in the order written
    double seconds = 0.0;

    qint64 rows(const QString& table) const;
    qint64 totalRows() const;
    // One line per table ("students: 100000"), then the total and the time.
    QString summary() const;
};

// Synchronous: runs on the connection's worker (inside SqliteDatabase::run),
// one transaction per table. Each stored time is one local-time conversion;
// on glibc, TZ set (TZ=:/etc/localtime for the system zone) before threads
// start makes those about twice as fast as with TZ unset. The database must hold no school and no
// student; bad options or a database with data throw AppException, a failed statement SqlError.
// `options.now` must be set or Clock::now() is read on this thread.
GenerateReport generate(SqlSession& session, const GenerateOptions& options);

// Fills the application's database as the helper opens it (schema 15, repaired).
QCoro::Task<GenerateReport> generate(DatabaseHelper& helper, GenerateOptions options);

// Creates the database at `path` with the application's own create and repair
// steps, fills it and closes it. The file must not exist yet.
QCoro::Task<GenerateReport> generateFile(QString path, GenerateOptions options);

}  // namespace dbgen
