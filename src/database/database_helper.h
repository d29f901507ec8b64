#pragma once

#include "platform/sqlite_database.h"

#include <QCoroTask>
#include <QFuture>
#include <QString>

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

private:
    QFuture<Handle> initDatabase();

    Handle m_database;
    QFuture<Handle> m_pending;
    quint64 m_generation = 0;
};
