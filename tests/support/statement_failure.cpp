#include "support/statement_failure.h"

#include "support/test_env.h"

#include <sqlite3.h>

#include <cstring>

namespace {
int interruptMarked(unsigned, void* marker, void* stmt, void*) {
    const char* sql = sqlite3_sql(static_cast<sqlite3_stmt*>(stmt));
    if (sql && std::strstr(sql, static_cast<const QByteArray*>(marker)->constData()))
        sqlite3_interrupt(sqlite3_db_handle(static_cast<sqlite3_stmt*>(stmt)));
    return 0;
}
}  // namespace

StatementFailure::StatementFailure(SqliteDatabase::Handle db, QByteArray marker)
    : m_db(std::move(db)), m_marker(std::make_unique<QByteArray>(std::move(marker))) {
    await(m_db->run([marker = m_marker.get()](SqlSession& s) {
        sqlite3_trace_v2(s.handle(), SQLITE_TRACE_STMT, &interruptMarked, marker);
    }));
}

StatementFailure::~StatementFailure() {
    await(m_db->run([](SqlSession& s) { sqlite3_trace_v2(s.handle(), 0, nullptr, nullptr); }));
}
