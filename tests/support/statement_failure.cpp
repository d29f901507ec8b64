#include "support/statement_failure.h"

#include "support/test_env.h"

#include <QThread>

#include <sqlite3.h>

#include <atomic>
#include <cstring>
#include <functional>
#include <memory>

namespace {
int interruptMarked(unsigned, void* marker, void* stmt, void*) {
    const char* sql = sqlite3_sql(static_cast<sqlite3_stmt*>(stmt));
    if (sql && std::strstr(sql, static_cast<const QByteArray*>(marker)->constData()))
        sqlite3_interrupt(sqlite3_db_handle(static_cast<sqlite3_stmt*>(stmt)));
    return 0;
}

// Runs `fn` on the worker's connection and on both connections of the reads beside it: two
// reads at once take one each, as neither ends before the other has begun.
void onEveryConnection(const SqliteDatabase::Handle& db,
                       const std::function<void(SqlSession&)>& fn) {
    await(db->run(fn));
    auto started = std::make_shared<std::atomic<int>>(0);
    const auto beside = [fn, started](SqlSession& s) {
        fn(s);
        ++*started;
        for (int i = 0; i < 5000 && *started < 2; ++i) QThread::msleep(1);
    };
    QFuture<void> first = db->read(beside);
    QFuture<void> second = db->read(beside);
    await(first);
    await(second);
}
}  // namespace

StatementFailure::StatementFailure(SqliteDatabase::Handle db, QByteArray marker)
    : m_db(std::move(db)), m_marker(std::make_unique<QByteArray>(std::move(marker))) {
    onEveryConnection(m_db, [marker = m_marker.get()](SqlSession& s) {
        sqlite3_trace_v2(s.handle(), SQLITE_TRACE_STMT, &interruptMarked, marker);
    });
}

StatementFailure::~StatementFailure() {
    onEveryConnection(m_db,
                      [](SqlSession& s) { sqlite3_trace_v2(s.handle(), 0, nullptr, nullptr); });
}
