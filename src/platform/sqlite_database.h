#pragma once

#include "platform/sql_value.h"

#include <QFuture>
#include <QHash>
#include <QString>

#include <atomic>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

struct sqlite3;
struct sqlite3_stmt;
class QThread;
class SqliteWorker;

// A failure of SQLite: its own message and result code, never the values bound.
class SqlError : public std::exception {
public:
    explicit SqlError(QString message, int code = 1);
    const QString& message() const noexcept { return m_message; }
    int code() const noexcept { return m_code; }
    // The disk (or the file's size limit) is full.
    bool diskFull() const noexcept;
    const char* what() const noexcept override { return m_what.constData(); }

private:
    QString m_message;
    int m_code;
    QByteArray m_what;
};

struct QueryOptions {
    bool distinct = false;
    QStringList columns;  // empty: all columns
    QString where;        // with "?" placeholders, bound from whereArgs
    SqlArgs whereArgs;
    QString groupBy;
    QString having;
    QString orderBy;
    std::optional<qint64> limit;
    std::optional<qint64> offset;
};

// The synchronous statement API of one connection. Valid only on the
// connection's worker thread: the open callbacks and run() jobs receive it.
class SqlSession {
public:
    SqlSession(sqlite3* db, QString path);
    ~SqlSession();
    SqlSession(const SqlSession&) = delete;
    SqlSession& operator=(const SqlSession&) = delete;

    Rows rawQuery(const QString& sql, const SqlArgs& args = {});
    Rows query(const QString& table, const QueryOptions& options = {});
    // Hands each row to `each` as it is stepped, so a large read never holds
    // all its rows at once; the row is valid only during the call.
    void rawQueryEach(const QString& sql, const SqlArgs& args,
                      const std::function<void(const Row&)>& each);
    void queryEach(const QString& table, const QueryOptions& options,
                   const std::function<void(const Row&)>& each);
    // Returns the new row id.
    qint64 insert(const QString& table, const Row& values);
    // Return the number of changed rows.
    int update(const QString& table, const Row& values, const QString& where = {},
               const SqlArgs& whereArgs = {});
    int remove(const QString& table, const QString& where = {}, const SqlArgs& whereArgs = {});
    void execute(const QString& sql, const SqlArgs& args = {});
    // Runs every statement of a script without parameters.
    void executeScript(const QString& sql);

    // Reads the first column of the first row as an integer (0 without rows).
    qint64 scalarInteger(const QString& sql, const SqlArgs& args = {});

    // The rows that the connection which writes the file has changed since it opened: this
    // one's, or for a read beside it (SqliteDatabase::read) that connection's when the read
    // began.
    qint64 totalChanges() const;

    const QString& path() const { return m_path; }
    sqlite3* handle() const { return m_db; }

    // For the owner: forgets prepared statements before the handle closes.
    void finalizeAll();
    // For a read beside the writing connection: its count of changes when the read began.
    void setWriterChanges(qint64 changes) { m_writerChanges = changes; }

private:
    sqlite3_stmt* prepare(const QString& sql);
    void bindAll(sqlite3_stmt* stmt, const SqlArgs& args);
    Rows collect(sqlite3_stmt* stmt);
    void stepRows(sqlite3_stmt* stmt, const std::function<void(const Row&)>& each);
    static QString selectText(const QueryOptions& options, const QString& table, SqlArgs& args);
    void stepDone(sqlite3_stmt* stmt);
    [[noreturn]] void fail(int rc);

    sqlite3* m_db;
    QString m_path;
    QHash<QString, sqlite3_stmt*> m_cache;
    std::optional<qint64> m_writerChanges;
};

// Begins a transaction on construction and rolls it back on destruction unless
// commit() ran.
class SqlTransaction {
public:
    enum class Mode { Deferred, Immediate, Exclusive };
    explicit SqlTransaction(SqlSession& session, Mode mode = Mode::Immediate);
    ~SqlTransaction();
    void commit();

private:
    SqlSession& m_session;
    bool m_done = false;
};

struct OpenOptions {
    int version = 0;  // 0: leave the version alone, no create or upgrade callback
    bool readOnly = false;
    bool singleInstance = true;
    std::function<void(SqlSession&, int newVersion)> onCreate = {};
    std::function<void(SqlSession&, int oldVersion, int newVersion)> onUpgrade = {};
    std::function<void(SqlSession&)> onOpen = {};
};

// One open SQLite file. Its statements run in order on a worker thread of its
// own; every call returns at once with a future that the caller awaits. The
// last owner's release closes the file (after the jobs already queued) and
// joins the worker.
class SqliteDatabase {
public:
    using Handle = std::shared_ptr<SqliteDatabase>;

    // Opens a file. Opens of one path are serialised; with singleInstance, an
    // open of a path that is open yields the same handle. Create or upgrade
    // and the version update run in one exclusive transaction, then onOpen runs
    // outside it. A file whose version is above the requested one is refused
    // and left untouched. On any failure the file is closed and the error is
    // the future's.
    static QFuture<Handle> open(const QString& path, OpenOptions options);
    // The folder the binding keeps databases in when given no other place.
    static QString defaultDatabasesPath();

    ~SqliteDatabase();
    SqliteDatabase(const SqliteDatabase&) = delete;
    SqliteDatabase& operator=(const SqliteDatabase&) = delete;

    const QString& path() const { return m_path; }
    bool isOpen() const { return !m_closed.load(); }

    QFuture<Rows> rawQuery(QString sql, SqlArgs args = {});
    QFuture<Rows> query(QString table, QueryOptions options = {});
    QFuture<qint64> insert(QString table, Row values);
    QFuture<int> update(QString table, Row values, QString where = {}, SqlArgs whereArgs = {});
    QFuture<int> remove(QString table, QString where = {}, SqlArgs whereArgs = {});
    QFuture<void> execute(QString sql, SqlArgs args = {});
    // Closes after the jobs already queued; later jobs fail with "database is closed".
    QFuture<void> close();

    // Runs a function on the worker with the session, in queue order.
    template <typename F>
    auto run(F fn) -> QFuture<std::invoke_result_t<F, SqlSession&>> {
        using R = std::invoke_result_t<F, SqlSession&>;
        return post<R>(std::function<R(SqlSession&)>(std::move(fn)));
    }
    // As run, for a function that only reads: when its turn comes it runs on a read-only
    // connection of its own beside this one, whose worker goes on with the next jobs. It sees
    // what every job before it wrote and nothing of the jobs after it, as on the worker: it
    // begins its read transaction in its turn, and a later write waits for it to end before
    // it commits. Two reads run beside each other; a third runs on the worker itself.
    template <typename F>
    auto read(F fn) -> QFuture<std::invoke_result_t<F, SqlSession&>> {
        using R = std::invoke_result_t<F, SqlSession&>;
        return post<R>(std::function<R(SqlSession&)>(std::move(fn)), true);
    }

private:
    explicit SqliteDatabase(QString path);
    QFuture<void> runOpen(OpenOptions options);
    void openOnWorker(const OpenOptions& options);
    void postJob(std::function<void(SqlSession*)> job, bool readOnly = false);
    static std::exception_ptr closedError();

    template <typename R>
    QFuture<R> post(std::function<R(SqlSession&)> fn, bool readOnly = false);

    friend class SqliteOpener;

    QString m_path;
    QThread* m_thread = nullptr;
    SqliteWorker* m_worker = nullptr;
    std::atomic<bool> m_closed{false};
};

#include <QPromise>

template <typename R>
QFuture<R> SqliteDatabase::post(std::function<R(SqlSession&)> fn, bool readOnly) {
    auto promise = std::make_shared<QPromise<R>>();
    promise->start();
    QFuture<R> future = promise->future();
    if (m_closed.load()) {
        promise->setException(closedError());
        promise->finish();
        return future;
    }
    postJob(
        [promise, fn = std::move(fn)](SqlSession* session) {
            try {
                if (!session)
                    throw SqlError(QStringLiteral("database is closed"));
                if constexpr (std::is_void_v<R>) {
                    fn(*session);
                } else {
                    promise->addResult(fn(*session));
                }
            } catch (...) {
                promise->setException(std::current_exception());
            }
            promise->finish();
        },
        readOnly);
    return future;
}
