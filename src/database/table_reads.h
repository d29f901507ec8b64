#pragma once

#include "database/query_types.h"
#include "platform/errors.h"
#include "platform/sql_order.h"
#include "platform/sqlite_database.h"

#include <QFuture>
#include <QList>
#include <QString>

#include <algorithm>
#include <memory>
#include <vector>

// Reads of one table into records, decoded on the database's threads.
namespace table_reads {

// A row of `table` as a record. One that cannot become a record fails with a text that names
// the table and the row: its id, else its place (from 1) in the read.
template <typename T>
T recordOf(const QString& table, const Row& row, qint64 place) {
    try {
        return T::fromMap(row);
    } catch (const std::exception& e) {
        const SqlValue id = row.value(QStringLiteral("id"));
        const QString which =
            id.isInteger() ? QString::number(id.integer()) : QStringLiteral("number %1").arg(place);
        throw SqlError(QStringLiteral("row %1 of table \"%2\" cannot be read: %3")
                           .arg(which, table, errorText(e)));
    }
}

template <typename T>
QList<T> decode(const Rows& rows) {
    QList<T> out;
    out.reserve(rows.size());
    for (const Row& r : rows) out.append(T::fromMap(r));
    return out;
}

// Decodes each row as it is stepped: a large read never holds rows and
// records of the whole table at once.
template <typename T>
QList<T> readRecords(SqlSession& s, const QString& table, const QueryOptions& q) {
    QList<T> out;
    qint64 place = 0;
    s.queryEach(table, q, [&](const Row& r) { out.append(recordOf<T>(table, r, ++place)); });
    return out;
}

// Counts every row of the table, then reads one page in the given order; one
// job, so the count and the page see the same table. On the worker itself: a page is too
// small to be worth the hand-over to a read beside it.
template <typename T>
QFuture<PageResult<T>> pageRead(const SqliteDatabase::Handle& db, const QString& table,
                                const QString& orderBy, int limit, int page) {
    return db->run([table, orderBy, limit, page](SqlSession& s) {
        PageResult<T> r;
        r.total = s.rawQuery(QStringLiteral("SELECT COUNT(*) as count FROM ") + table)
                      .first()
                      .value(QStringLiteral("count"))
                      .toInteger();
        QueryOptions q;
        q.orderBy = orderBy;
        q.limit = limit;
        q.offset = qint64(limit) * (page - 1);
        r.items = readRecords<T>(s, table, q);
        r.page = page;
        r.limit = limit;
        r.totalPages = totalPagesFor(r.total, limit);
        return r;
    });
}

// On the worker itself: the school, the teachers, a search's matches or a filter's few rows,
// too few to be worth the hand-over to a read beside it, which a large read needs more.
template <typename T>
QFuture<QList<T>> readAll(const SqliteDatabase::Handle& db, const QString& table, QueryOptions q) {
    return db->run([table, q](SqlSession& s) { return readRecords<T>(s, table, q); });
}

// As readAll, each row decoded straight into its shared record: a large read is decoded
// once, where it is read, and never grows a list of whole records.
template <typename T>
QFuture<QList<std::shared_ptr<const T>>> readAllShared(const SqliteDatabase::Handle& db,
                                                       const QString& table, QueryOptions q) {
    return db->read([table, q](SqlSession& s) {
        QList<std::shared_ptr<const T>> out;
        s.queryEach(table, q,
                    [&out](const Row& r) { out.append(std::make_shared<const T>(T::fromMap(r))); });
        return out;
    });
}

// As readSortedBy, over the rows that `step` hands to the function it is given (one query's
// rows, as it steps them); `each` sees every row with its record as it is read.
template <typename T, typename Step, typename Each>
QList<std::shared_ptr<const T>> sortedBy(const Step& step, const QString& column,
                                         sql_order::Direction direction, const Each& each) {
    std::vector<SqlValue> keys;
    QList<std::shared_ptr<const T>> records;
    step([&](const Row& r) {
        const SqlValue* key = r.find(column);
        keys.push_back(key ? *key : SqlValue());
        records.append(std::make_shared<const T>(T::fromMap(r)));
        each(r, *records.constLast());
    });
    QList<std::shared_ptr<const T>> out;
    out.reserve(records.size());
    for (qsizetype i : sql_order::stableOrder(keys, direction)) out.append(std::move(records[i]));
    return out;
}

// The rows of `table` that `read` selects, as shared records in the order of "ORDER BY <column>"
// in that direction under the binary collation: read in the order `read` gives and sorted here,
// stably, so rows of the same value keep that order, as SQLite's sorter keeps the order they
// came to it in. The sorter would copy every whole row through its temporary files, which takes
// most of the read of a large table.
template <typename T>
QList<std::shared_ptr<const T>> readSortedBy(
    SqlSession& s, const QString& table, const QString& column,
    sql_order::Direction direction = sql_order::Direction::Ascending,
    const QueryOptions& read = {}) {
    return sortedBy<T>([&](const auto& each) { s.queryEach(table, read, each); }, column, direction,
                       [](const Row&, const T&) {});
}

// readSortedBy, as a read beside the worker.
template <typename T>
QFuture<QList<std::shared_ptr<const T>>> readAllSharedSortedBy(
    const SqliteDatabase::Handle& db, const QString& table, const QString& column,
    sql_order::Direction direction = sql_order::Direction::Ascending, QueryOptions read = {}) {
    return db->read([table, column, direction, read](SqlSession& s) {
        return readSortedBy<T>(s, table, column, direction, read);
    });
}

}  // namespace table_reads
