#pragma once

#include "platform/sqlite_database.h"

#include <QByteArray>

#include <memory>

// While it lives, every statement of the database (on its worker's connection or those of the
// reads beside it) whose SQL text contains `marker` fails as it starts to run ("interrupted"),
// and every other statement runs as usual: one read of several queued together can fail alone.
class StatementFailure {
public:
    StatementFailure(SqliteDatabase::Handle db, QByteArray marker);
    ~StatementFailure();
    StatementFailure(const StatementFailure&) = delete;
    StatementFailure& operator=(const StatementFailure&) = delete;

private:
    SqliteDatabase::Handle m_db;
    std::unique_ptr<QByteArray> m_marker;
};
