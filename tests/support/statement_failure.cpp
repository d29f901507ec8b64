#include "support/statement_failure.h"

#include "support/test_env.h"

#include <QSet>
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

// Runs `fn` on the worker's connection and on both connections of the reads beside it. Two
// reads at once take one each, as neither ends before the other has begun, unless one of them
// finds a connection still ending the read before: then they go again until both were seen.
void onEveryConnection(const SqliteDatabase::Handle& db,
                       const std::function<void(SqlSession&)>& fn) {
    const auto worker = [fn](SqlSession& s) {
        fn(s);
        return s.handle();
    };
    sqlite3* const workers = await(db->run(worker));
    QSet<sqlite3*> beside;
    for (int round = 0; round < 100 && beside.size() < 2; ++round) {
        auto started = std::make_shared<std::atomic<int>>(0);
        const auto both = [fn, started](SqlSession& s) {
            fn(s);
            ++*started;
            for (int i = 0; i < 1000 && *started < 2; ++i) QThread::msleep(1);
            return s.handle();
        };
        QFuture<sqlite3*> first = db->read(both);
        QFuture<sqlite3*> second = db->read(both);
        for (sqlite3* handle : {await(first), await(second)})
            if (handle != workers)
                beside.insert(handle);
    }
    EXPECT_EQ(beside.size(), 2) << "the connections beside the worker were not both reached";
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
