#pragma once

#include <QCoroTask>
#include <QString>

class SqlSession;

// A database file picked for import, made ready to replace the program's database.
namespace incoming_database {

// Reads the picked file through SQLite, so its -wal is read and a hot journal rolled back
// (on a private copy beside `live` whenever that needs writing; the picked file and its
// companions are never changed), and writes it with the backup API into a new temporary
// file beside `live`. That copy must pass integrity_check, be at most at the program's version,
// hold some of the program's tables and no trigger or stand-in for one; it is then
// upgraded and repaired as every open does, and every row of the fourteen tables must read
// as its record. Returns the copy's path, closed and ready for the swap; a failure leaves
// no file behind.
QCoro::Task<QString> prepare(QString picked, QString live);

// On a worker: throws when the file holds a trigger, or a view or virtual table in place of
// one of the tables.
void refuseForeignObjects(SqlSession& s);
// Reads every row of the fourteen tables of the closed file at `path` with its record's
// strict read, on several connections at once, and throws naming the first row in table
// and row order that fails (table, row id, column and problem).
QCoro::Task<> readEveryRow(QString path);

}  // namespace incoming_database
