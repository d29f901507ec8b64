#pragma once

#include <QCoroTask>
#include <QString>
#include <QStringList>

#include <memory>

class SqlSession;

// A database file picked for import, made ready to replace the program's database.
namespace incoming_database {

// The temporary files that imports made beside the database and that are neither removed nor
// moved into its place yet: what the program's close removes, so that no copy of a picked
// file outlives the program. Used on the GUI thread.
class Temporaries {
public:
    void add(const QString& path) { m_paths.append(path); }
    void forget(const QString& path) { m_paths.removeAll(path); }
    // Removes every listed file that is still there, with its companions.
    void removeAll();

private:
    QStringList m_paths;
};

// Reads the picked file through SQLite, so its -wal is read and a hot journal rolled back
// (on a private copy beside `live` whenever that needs writing; the picked file and its
// companions are never changed), and writes it with the backup API into a new temporary
// file beside `live`. That copy must pass integrity_check, be at most at the program's version,
// hold some of the program's tables and no trigger or stand-in for one; it is then
// upgraded and repaired as every open does, and every row of the fourteen tables must read
// as its record. Returns the copy's path, closed and ready for the swap; a failure leaves
// no file behind. The reads of the picked file itself run where nothing waits for them, so a
// read that never ends holds up neither the program nor its end. Every temporary file made
// is listed in `temporaries` as it is made, and taken off when removed; the copy returned
// stays listed.
QCoro::Task<QString> prepare(QString picked, QString live,
                             std::shared_ptr<Temporaries> temporaries = {});

// On a worker: throws when the file holds a trigger, or a view or virtual table in place of
// one of the tables.
void refuseForeignObjects(SqlSession& s);
// Reads every row of the fourteen tables of the closed file at `path` with its record's
// strict read, on several connections at once, and throws naming the first row in table
// and row order that fails (table, row id, column and problem).
QCoro::Task<> readEveryRow(QString path);

}  // namespace incoming_database
