#pragma once

// What the stores share: reads of shared records and of figures, their own
// row writes, the conditions of filtered reads and status from a time range.

#include "database/database_helper.h"
#include "database/query_types.h"
#include "database/table_reads.h"
#include "platform/async.h"
#include "platform/clock.h"
#include "platform/sqlite_database.h"
#include "platform/timestamp.h"
#include "providers/provider.h"
#include "providers/store_records.h"

#include <QCoroFuture>
#include <QCoroTask>
#include <QFuture>
#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace store {

template <typename T>
RecordList<T> decode(const Rows& rows) {
    return share(table_reads::decode<T>(rows));
}

// Every row of a read as shared records, each decoded straight into its own on the worker:
// the records are never copied, nor shared out on this thread.
template <typename T>
QCoro::Task<RecordList<T>> readShared(SqliteDatabase::Handle db, QString table,
                                      QueryOptions options) {
    QFuture<RecordList<T>> read = db->run([table, options](SqlSession& s) {
        RecordList<T> out;
        qint64 place = 0;
        s.queryEach(table, options, [&](const Row& r) {
            out.append(std::make_shared<const T>(table_reads::recordOf<T>(table, r, ++place)));
        });
        return out;
    });
    co_return co_await takeResult(std::move(read));
}

// As readShared, through the database owner's handle.
template <typename T>
QCoro::Task<RecordList<T>> readShared(DatabaseHelper& database, QString table,
                                      QueryOptions options) {
    auto db = co_await database.database();
    co_return co_await readShared<T>(db, table, options);
}

// Every record a statement of the store's own selects, through the database
// owner's handle.
template <typename T>
QCoro::Task<RecordList<T>> select(DatabaseHelper& database, QString sql, SqlArgs args = {}) {
    auto db = co_await database.database();
    co_return share(co_await readRecords<T>(db, sql, args));
}

// A future as a task, for a read queued ahead of the step that awaits it.
template <typename T>
QCoro::Task<T> awaited(QFuture<T> future) {
    co_return co_await future;
}

// A read of a store's every-record cache and the handle it went through.
template <typename T>
struct CacheRead {
    SqliteDatabase::Handle db;
    typename CachedRecords<T>::Read read;
};

// Reads the records of the cache through the database owner's handle,
// compared with what the cache knew when the read was asked for.
template <typename T>
QCoro::Task<CacheRead<T>> readCache(DatabaseHelper& database,
                                    typename CachedRecords<T>::ReadAll readAll,
                                    typename CachedRecords<T>::Known known) {
    CacheRead<T> out;
    out.db = co_await database.database();
    out.read = co_await CachedRecords<T>::read(out.db, std::move(readAll), std::move(known));
    co_return out;
}

// The stores' own row writes, through the database owner's handle (opened on
// first use). An update or delete gives the number of rows it changed.
QCoro::Task<qint64> insertRow(DatabaseHelper& database, QString table, Row values);
QCoro::Task<int> updateRow(DatabaseHelper& database, QString table, SqlValue id, Row values);
QCoro::Task<int> deleteRow(DatabaseHelper& database, QString table, SqlValue id);

// A run of writes (a salary run, a bulk delete) as one job in one transaction: `each` writes
// one item, in order, under a savepoint of its own, so an item that throws is undone alone
// and the run goes on. One commit, and its syncs, for the whole run instead of one per item;
// the outcomes hold only once it is committed, and a failed commit (or a failure that ended
// the transaction) throws for the whole run, so nothing is reported stored that is not.
std::vector<ItemOutcome> eachInOneTransaction(
    SqlSession& s, qsizetype items, const std::function<qint64(SqlSession&, qsizetype)>& each);

// Deletes the rows of `table` with these ids one by one, in order, in one transaction
// (eachInOneTransaction); each outcome counts the rows it removed.
QCoro::Task<ItemOutcomes> deleteRows(DatabaseHelper& database, QString table, QList<qint64> ids);

// Queues a function of (table, now) on the worker with the clock's now: the figures a store
// reads over all its rows. Queued right behind a list's read, they run in the same turn of
// the worker, without a hand-back to this thread between the two.
template <typename F>
QFuture<F> queueFigures(const SqliteDatabase::Handle& db,
                        F (*read)(SqlSession&, const Timestamp&)) {
    const Timestamp now = Clock::now();
    return db->run([read, now](SqlSession& s) { return read(s, now); });
}

// As queueFigures, through the database owner's handle, awaited.
template <typename F>
QCoro::Task<F> readFigures(DatabaseHelper& database, F (*read)(SqlSession&, const Timestamp&)) {
    auto db = co_await database.database();
    QFuture<F> figures = queueFigures(db, read);
    co_return co_await figures;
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

// The SQL of a sum over stored amounts that no rows can overflow: TOTAL() never fails on
// integers past 2^63, and each value counts within the figures' bound, so a file holding
// huge values or infinities still sums to a finite number. `expression` is program text.
QString boundedTotal(const char* expression);
// A sum read back, as the figures keep it.
double figureOf(const SqlValue& sum);

}  // namespace store
