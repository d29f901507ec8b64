#pragma once

// What the stores share: records as shared pointers, reads of figures, the
// conditions of filtered reads, status from a time range and the diagnostic
// line of a failure.

#include "database/database_helper.h"
#include "database/query_types.h"
#include "database/table_reads.h"
#include "platform/clock.h"
#include "platform/sqlite_database.h"
#include "platform/timestamp.h"

#include <QCoroFuture>
#include <QCoroTask>
#include <QFuture>
#include <QList>
#include <QString>

#include <exception>
#include <memory>
#include <optional>

namespace store {

template <typename T>
using Shared = QList<std::shared_ptr<const T>>;

template <typename T>
Shared<T> share(QList<T> records) {
    Shared<T> out;
    out.reserve(records.size());
    for (T& r : records) out.append(std::make_shared<const T>(std::move(r)));
    return out;
}

template <typename T>
Shared<T> decode(const Rows& rows) {
    return share(table_reads::decode<T>(rows));
}

// Every row of a read as shared records.
template <typename T>
QCoro::Task<Shared<T>> readShared(SqliteDatabase::Handle db, QString table, QueryOptions options) {
    co_return share(co_await table_reads::readAll<T>(db, table, options));
}

// Runs a function of (table, now) on the worker with the clock's now: the
// figures a store reads over all its rows.
template <typename F>
QCoro::Task<F> readFigures(DatabaseHelper& database, F (*read)(SqlSession&, const Timestamp&)) {
    auto db = co_await database.database();
    const Timestamp now = Clock::now();
    // Named, not a temporary: GCC 12 mishandles a capturing lambda made inside
    // a co_await expression.
    const auto job = [read, now](SqlSession& s) {
        return read(s, now);
    };
    co_return co_await db->run(job);
}

// The conditions of a filtered read, joined with " AND ", every value bound.
class Conditions {
public:
    void add(const QString& condition, const SqlArgs& args);
    // The value under a key, or none when the key is absent or holds none.
    static const SqlValue* given(const FilterMap& filters, const char* key);
    // As given(), but "All" (exactly so) adds no condition either.
    static const SqlValue* chosen(const FilterMap& filters, const char* key);
    // A search text that is not empty, wrapped in "%" for LIKE.
    static std::optional<SqlValue> searchTerm(const FilterMap& filters);
    QueryOptions options(const QString& orderBy) const;

private:
    QStringList m_conditions;
    SqlArgs m_args;
};

// "upcoming" before the start, "ongoing" strictly between start and end,
// "completed" after the end; none when `now` falls exactly on the start or the
// end and no rule holds.
std::optional<QString> scheduleStatus(const Timestamp& now, const Timestamp& start,
                                      const Timestamp& end);

// Writes a status and updated_at (now) to one row. Runs to its end on its
// own; a failure only writes `logPrefix` and the failure to the debug output.
QCoro::Task<> writeStatus(SqliteDatabase::Handle db, QString table, qint64 id, QString status,
                          QString logPrefix);

// "yyyy-MM" of a time, as the ISO texts in the tables begin.
QString monthPrefix(const QDate& date);

// Writes `prefix` and the failure's text to the debug output.
void logFailure(const QString& prefix, const QString& failure);

// Inside a catch block: `what` followed by the caught failure's text, after
// writing `logPrefix` and that text to the debug output.
QString failure(const QString& what, const QString& logPrefix);

}  // namespace store
