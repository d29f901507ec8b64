#pragma once

#include <QCoroTask>
#include <QString>

class SqlSession;

// Work on whole database files: backup copies and the checks a file passes before it
// may replace the program's database. Failures are SqlError with a readable message.
namespace sqlite_files {

// Whether the file begins with SQLite's 16-byte header text.
bool hasSqliteHeader(const QString& path);

// Copies the database of `source` into `target` with SQLite's backup API, through a
// temporary file beside `target` that is renamed into place (replacing a file there).
// Runs on the worker that owns `source`.
void backupInto(SqlSession& source, const QString& target);

// Opens the file read-only on a worker of its own and requires PRAGMA quick_check to
// answer "ok" and user_version to be at most `maxVersion`.
QCoro::Task<> verifyDatabaseFile(QString path, int maxVersion);

// Whether two paths name the same existing file (symbolic links resolved).
bool sameFile(const QString& a, const QString& b);

// Renames, replacing whatever is at `to`.
void replaceFile(const QString& from, const QString& to);

}  // namespace sqlite_files
