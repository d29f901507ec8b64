/*
 * Describes rows as plain structs whose defaults fill in whatever a test does not care about, so
 * it names only the fields it checks. Rows refer to each other by bare id: store the parent or
 * teacher first, then put the returned id into the student, salary or class. An empty optional is
 * stored as NULL, except for the total of a salary.
 */
#pragma once

#include "platform/sqlite_database.h"

#include <QString>

#include <optional>

// Rows put straight into a test database with plain SQL, bypassing the
// stores, for tests that need records already stored. Each returns the row id.
namespace seed {

// A fixed time keeps seeded rows the same from run to run.
inline const QString kCreated = QStringLiteral("2024-01-01T00:00:00.000");

// Class and section are plain text in the row; seeding a student creates no class.
struct Student {
    QString name;
    QString className = QStringLiteral("1");
    QString section = QStringLiteral("A");
    std::optional<QString> studentId{};
    std::optional<qint64> parentId{};
    QString rollNumber = QStringLiteral("1");
    QString createdAt = kCreated;
};
qint64 student(const SqliteDatabase::Handle& db, const Student& s);

struct Teacher {
    QString name;
    QString subject = QStringLiteral("Maths");
    std::optional<QString> employeeId{};
    std::optional<double> salary{};
    QString createdAt = kCreated;
};
qint64 teacher(const SqliteDatabase::Handle& db, const Teacher& t);

// The dates do not follow `month` and `year`: setting only the month to "April" leaves `payDate`
// at 2025-03-25.
struct Salary {
    qint64 teacherId = 0;
    QString month = QStringLiteral("March");
    qint64 year = 2025;
    double basic = 1000;
    std::optional<double> allowances{};
    std::optional<double> deductions{};
    std::optional<double> total{};  // none: the basic salary
    QString status = QStringLiteral("pending");
    QString payDate = QStringLiteral("2025-03-25T00:00:00.000");
    std::optional<QString> paidDate{};
    std::optional<QString> remarks{};
    QString createdAt = kCreated;
};
qint64 salary(const SqliteDatabase::Handle& db, const Salary& s);

// Has no creation time of its own; parent() stamps kCreated on the row.
struct Parent {
    QString name;
    std::optional<QString> phone{};
    std::optional<QString> email{};
    std::optional<QString> relationship{};
};
qint64 parent(const SqliteDatabase::Handle& db, const Parent& p);
// "Parent 00", "Parent 01", ... with phones "0300-000", "0300-001", ...
void parents(const SqliteDatabase::Handle& db, int count);

// A capacity left out is 30; NULL takes an explicit std::nullopt.
struct Class {
    QString className;
    QString section = QStringLiteral("A");
    std::optional<qint64> capacity = 30;  // none: stored as NULL
    std::optional<qint64> teacherId{};
};
qint64 schoolClass(const SqliteDatabase::Handle& db, const Class& c);

struct Subject {
    QString name;
    std::optional<QString> code{};
    std::optional<QString> description{};
    bool active = true;
};
qint64 subject(const SqliteDatabase::Handle& db, const Subject& s);

// Runs a statement that returns nothing.
void exec(const SqliteDatabase::Handle& db, const QString& sql, const SqlArgs& args = {});
// Counts inactive rows too, as the query has no condition.
qint64 count(const SqliteDatabase::Handle& db, const QString& table);

}  // namespace seed
