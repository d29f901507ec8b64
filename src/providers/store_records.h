#pragma once

#include "models/record_ptr.h"
#include "platform/sql_value.h"
#include "platform/sqlite_database.h"

#include <QFuture>
#include <QHash>
#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

// Records read as values, shared as the stores hand them out.
template <typename T>
RecordList<T> share(QList<T> records) {
    RecordList<T> out;
    out.reserve(records.size());
    for (T& r : records) out.append(std::make_shared<const T>(std::move(r)));
    return out;
}

// Freshly read records with the old object kept for every record whose row is
// unchanged: a reload then leaves open forms on the records they show.
template <typename T>
RecordList<T> keepUnchanged(const RecordList<T>& old, RecordList<T> fresh) {
    if (old.isEmpty())
        return fresh;
    QHash<qint64, RecordPtr<T>> byId;
    byId.reserve(old.size());
    for (const RecordPtr<T>& r : old)
        if (r->id)
            byId.insert(*r->id, r);
    for (RecordPtr<T>& r : fresh) {
        if (!r->id)
            continue;
        const auto before = byId.constFind(*r->id);
        if (before != byId.constEnd() && (*before)->sameContent(*r))
            r = *before;
    }
    return fresh;
}

// As keepUnchanged, for records read as plain values.
template <typename T>
RecordList<T> shareKeepingUnchanged(const RecordList<T>& old, QList<T> fresh) {
    return keepUnchanged(old, share(std::move(fresh)));
}

// After a delete (no record given): drops every entry with the id. After an
// update: the first entry with the id becomes the record; none, no change.
template <typename T>
void patchList(RecordList<T>& list, qint64 id, std::optional<T> updated) {
    if (!updated) {
        list.removeIf([id](const RecordPtr<T>& r) { return r->id == id; });
        return;
    }
    for (RecordPtr<T>& r : list) {
        if (r->id == id) {
            r = std::make_shared<const T>(std::move(*updated));
            return;
        }
    }
}

// An update or delete of a row that is gone.
inline QString recordNoLongerExistsText() {
    return QStringLiteral("Record no longer exists");
}

// Reads records with the store's own SQL; the rows are decoded on the worker,
// so a row that cannot become a record fails the read.
template <typename T>
QFuture<QList<T>> readRecords(const SqliteDatabase::Handle& db, QString sql, SqlArgs args = {}) {
    return db->run([sql = std::move(sql), args = std::move(args)](SqlSession& s) {
        QList<T> out;
        s.rawQueryEach(sql, args, [&out](const Row& r) { out.append(T::fromMap(r)); });
        return out;
    });
}

// Every record of one query, kept beside a store's page. It is read again only
// when the connection has changed rows since the last read (every store writes
// through the one connection; an import brings a new one), and the comparison
// that keeps unchanged objects runs where the read does.
template <typename T>
class CachedRecords {
public:
    struct Read {
        qint64 changes = 0;                    // SqlSession::totalChanges()
        std::optional<RecordList<T>> records;  // none: nothing changed
    };

    // What a read compares with, taken before the read waits: it runs on
    // after the store may be gone.
    struct Known {
        std::weak_ptr<SqliteDatabase> handle;
        qint64 changes = 0;
        RecordList<T> list;
    };

    const RecordList<T>& list() const { return m_list; }
    Known known() const { return {m_handle, m_changes, m_list}; }
    // Whether a read was taken, over the connection still open.
    bool isHeld() const { return !m_handle.expired(); }

    // Reads every record of the cache, where the read runs.
    using ReadAll = std::function<RecordList<T>(SqlSession&)>;

    static QFuture<Read> read(const SqliteDatabase::Handle& db, ReadAll readAll, Known known) {
        const std::optional<qint64> seen =
            known.handle.lock() == db ? std::optional(known.changes) : std::nullopt;
        return db->read(
            [readAll = std::move(readAll), seen, old = std::move(known.list)](SqlSession& s) {
                Read r;
                r.changes = s.totalChanges();
                if (seen == r.changes)
                    return r;
                r.records = keepUnchanged(old, readAll(s));
                return r;
            });
    }

    static QFuture<Read> read(const SqliteDatabase::Handle& db, QString sql, Known known) {
        return read(
            db,
            [sql = std::move(sql)](SqlSession& s) {
                RecordList<T> fresh;
                s.rawQueryEach(sql, {}, [&fresh](const Row& row) {
                    fresh.append(std::make_shared<const T>(T::fromMap(row)));
                });
                return fresh;
            },
            std::move(known));
    }

    // Takes a read's result; true when the list changed.
    bool apply(const SqliteDatabase::Handle& db, Read read) {
        m_handle = db;
        m_changes = read.changes;
        if (!read.records || *read.records == m_list)
            return false;
        m_list = std::move(*read.records);
        return true;
    }

private:
    RecordList<T> m_list;
    std::weak_ptr<SqliteDatabase> m_handle;
    qint64 m_changes = 0;
};
