#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class SqlSession;

// The table layouts of schema version 15 and the create, upgrade and repair
// steps that bring every file to them. All run on the database worker.
namespace schema {

constexpr int kVersion = 15;

// The create statement of a table in its current layout ("CREATE TABLE IF NOT
// EXISTS ..."); the table name must be one of the fourteen.
QString createStatement(const QString& table);

// The fourteen tables, in table order.
const QStringList& tableNames();

// An object the program's statements would take for one of its tables: a view or a
// virtual table under a table's name.
struct StandIn {
    QString kind;  // "view" or "virtual table"
    QString name;
};
QList<StandIn> standIns(SqlSession& s);

// The thirteen tables of a new file (subjects comes from the repair pass).
void onCreate(SqlSession& s, int newVersion);
void onUpgrade(SqlSession& s, int oldVersion, int newVersion);
// Creates every missing table and rebuilds or extends the two whose layout is
// too old. Runs on every open, outside any transaction. A view or virtual table
// in a table's place fails it.
void ensureTablesExist(SqlSession& s);

// The columns of the current layouts that the file's tables lack, as "table.column", in
// table and column order; a table the file does not hold is left out.
QStringList missingColumns(SqlSession& s);

bool tableExists(SqlSession& s, const QString& table);
bool columnExists(SqlSession& s, const QString& table, const QString& column);

}  // namespace schema
