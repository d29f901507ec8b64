#pragma once

#include <QString>

class SqlSession;

// The table layouts of schema version 15 and the create, upgrade and repair
// steps that bring every file to them. All run on the database worker.
namespace schema {

constexpr int kVersion = 15;

// The create statement of a table in its current layout ("CREATE TABLE IF NOT
// EXISTS ..."); the table name must be one of the fourteen.
QString createStatement(const QString& table);

// The thirteen tables of a new file (subjects comes from the repair pass).
void onCreate(SqlSession& s, int newVersion);
void onUpgrade(SqlSession& s, int oldVersion, int newVersion);
// Creates every missing table and rebuilds or extends the two whose layout is
// too old. Runs on every open, outside any transaction.
void ensureTablesExist(SqlSession& s);

bool tableExists(SqlSession& s, const QString& table);
bool columnExists(SqlSession& s, const QString& table, const QString& column);

}  // namespace schema
