#include "platform/sqlite_database.h"

#include "platform/async.h"
#include "platform/natural_order.h"

#include <QCoreApplication>
#include <QCoroFuture>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QThread>

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <system_error>
#include <utility>
#include <vector>

// ---------------------------------------------------------------- errors

SqlError::SqlError(QString message, int code)
    : m_message(std::move(message)), m_code(code), m_what(m_message.toUtf8()) {}

bool SqlError::diskFull() const noexcept {
    return (m_code & 0xff) == SQLITE_FULL;
}

// ---------------------------------------------------------------- session

namespace {
constexpr int kStatementCacheLimit = 128;

// SQLite binds NaN as null and keeps an infinity, which every figure then shows as "inf":
// a value that is not a finite number is refused before anything is written.
[[noreturn]] void refuseNonFinite(const QString& what) {
    throw SqlError(QStringLiteral("Cannot store %1: not a finite number").arg(what),
                   SQLITE_MISMATCH);
}

void refuseNonFiniteValues(const Row& values) {
    for (int i = 0; i < values.size(); ++i) {
        const SqlValue& v = values.values().at(i);
        if (v.isReal() && !std::isfinite(v.real()))
            refuseNonFinite(u'"' + values.columns().at(i) + u'"');
    }
}

// SQLite's texts for a file it cannot open, write or get at name neither the file nor the
// cause. The program's words around them do; SQLite's text stays in, for the rules that
// match on it.
QString describedFailure(const QString& sqliteText, int rc, const QString& path, int systemErrno) {
    if (path.isEmpty())
        return sqliteText;
    const QString file = QDir::toNativeSeparators(path);
    const QString cause =
        systemErrno != 0
            ? QStringLiteral(" (") +
                  QString::fromStdString(
                      std::error_code(systemErrno, std::generic_category()).message()) +
                  u')'
            : QString();
    switch (rc & 0xff) {
        case SQLITE_CANTOPEN:
            return QStringLiteral("Cannot open the database file %1%2: %3")
                .arg(file, cause, sqliteText);
        case SQLITE_READONLY:
            return QStringLiteral("The database file %1 cannot be written: %2")
                .arg(file, sqliteText);
        case SQLITE_BUSY:
            return QStringLiteral(
                       "Another program kept the database file %1 in use longer than the "
                       "program waits: %2")
                .arg(file, sqliteText);
        default:
            return sqliteText;
    }
}

QString quoted(const QString& identifier) {
    QString s = identifier;
    s.replace(u'"', QStringLiteral("\"\""));
    return u'"' + s + u'"';
}
}  // namespace

SqlSession::SqlSession(sqlite3* db, QString path) : m_db(db), m_path(std::move(path)) {}

SqlSession::~SqlSession() {
    finalizeAll();
}

void SqlSession::finalizeAll() {
    for (sqlite3_stmt* s : std::as_const(m_cache)) sqlite3_finalize(s);
    m_cache.clear();
}

void SqlSession::fail(int rc) {
    const char* msg = m_db ? sqlite3_errmsg(m_db) : sqlite3_errstr(rc);
    throw SqlError(
        describedFailure(QString::fromUtf8(msg), rc, m_path, m_db ? sqlite3_system_errno(m_db) : 0),
        rc);
}

sqlite3_stmt* SqlSession::prepare(const QString& sql) {
    if (sqlite3_stmt* cached = m_cache.value(sql))
        return cached;
    const QByteArray utf8 = sql.toUtf8();
    sqlite3_stmt* stmt = nullptr;
    const char* tail = nullptr;
    const int rc = sqlite3_prepare_v3(m_db, utf8.constData(), int(utf8.size()),
                                      SQLITE_PREPARE_PERSISTENT, &stmt, &tail);
    if (rc != SQLITE_OK)
        fail(rc);
    if (!stmt)
        throw SqlError(QStringLiteral("empty statement"));
    // A second statement in the text would be skipped without a word.
    if (tail && !QByteArray(tail).trimmed().isEmpty() && QByteArray(tail).trimmed() != ";") {
        sqlite3_finalize(stmt);
        throw SqlError(QStringLiteral("more than one statement given"), SQLITE_MISUSE);
    }
    if (m_cache.size() >= kStatementCacheLimit)
        finalizeAll();
    m_cache.insert(sql, stmt);
    return stmt;
}

void SqlSession::bindAll(sqlite3_stmt* stmt, const SqlArgs& args) {
    const int expected = sqlite3_bind_parameter_count(stmt);
    if (expected != args.size()) {
        throw SqlError(QStringLiteral("statement expects %1 arguments, %2 given")
                           .arg(expected)
                           .arg(args.size()),
                       SQLITE_RANGE);
    }
    for (int i = 0; i < args.size(); ++i) {
        const SqlValue& v = args.at(i);
        int rc = SQLITE_OK;
        switch (v.type()) {
            case SqlValue::Type::Null:
                rc = sqlite3_bind_null(stmt, i + 1);
                break;
            case SqlValue::Type::Integer:
                rc = sqlite3_bind_int64(stmt, i + 1, v.integer());
                break;
            case SqlValue::Type::Real:
                if (!std::isfinite(v.real()))
                    refuseNonFinite(QStringLiteral("argument %1").arg(i + 1));
                rc = sqlite3_bind_double(stmt, i + 1, v.real());
                break;
            case SqlValue::Type::Text: {
                const QByteArray u = v.text().toUtf8();
                rc = sqlite3_bind_text(stmt, i + 1, u.constData(), int(u.size()), SQLITE_TRANSIENT);
                break;
            }
            case SqlValue::Type::Blob:
                rc = sqlite3_bind_blob(stmt, i + 1, v.bytes().constData(), int(v.bytes().size()),
                                       SQLITE_TRANSIENT);
                break;
        }
        if (rc != SQLITE_OK)
            fail(rc);
    }
}

namespace {
// Resets a cached statement whatever way its use ends.
struct StatementUse {
    sqlite3_stmt* stmt;
    ~StatementUse() {
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
    }
};
}  // namespace

namespace {

// Short texts repeat across the rows of one read (class names, sections,
// genders, statuses, months); one shared copy of each keeps large lists small.
// A text of up to 12 bytes is its own key, packed with its length into two
// words: a lookup is a multiply and two compares, in a flat table that grows
// with the distinct texts seen.
class ShortTexts {
public:
    static constexpr int kMaxBytes = 12;

    QString get(const char* utf8, int bytes) {
        if (bytes > kMaxBytes)
            return QString::fromUtf8(utf8, bytes);
        const Key key = keyOf(utf8, bytes);
        if (!m_slots.empty()) {
            const size_t mask = m_slots.size() - 1;
            for (size_t i = key.hash() & mask;; i = (i + 1) & mask) {
                Slot& slot = m_slots[i];
                if (slot.key == key)
                    return slot.text;
                if (slot.key.isEmpty())
                    break;
            }
        }
        QString text = QString::fromUtf8(utf8, bytes);
        if (m_used < kMaxEntries)
            insert(key, text);
        return text;
    }

private:
    static constexpr size_t kMaxEntries = 4096;

    struct Key {
        quint64 low = 0;
        quint64 high = 0;  // bytes 8..11, and the length plus one in the top byte
        bool isEmpty() const { return high == 0; }
        bool operator==(const Key&) const = default;
        // The top bits of a product depend on every bit of the key; the middle ones only on
        // its first bytes, and texts alike there ("Room 101", "Room 102") would share a slot.
        size_t hash() const {
            return size_t(((low * 0x9E3779B97F4A7C15ULL) ^ (high * 0xC2B2AE3D27D4EB4FULL)) >> 40);
        }
    };
    struct Slot {
        Key key;
        QString text;
    };

    static Key keyOf(const char* utf8, int bytes) {
        unsigned char packed[16] = {};
        std::memcpy(packed, utf8, size_t(bytes));
        packed[15] = static_cast<unsigned char>(bytes + 1);
        Key key;
        std::memcpy(&key.low, packed, 8);
        std::memcpy(&key.high, packed + 8, 8);
        return key;
    }

    void insert(const Key& key, const QString& text) {
        // At most half full, so a probe always meets an empty slot.
        if ((m_used + 1) * 2 > m_slots.size()) {
            std::vector<Slot> old =
                std::exchange(m_slots, std::vector<Slot>(std::max<size_t>(64, m_slots.size() * 2)));
            for (Slot& slot : old)
                if (!slot.key.isEmpty())
                    place(slot.key, std::move(slot.text));
        }
        place(key, text);
        ++m_used;
    }

    void place(const Key& key, QString text) {
        const size_t mask = m_slots.size() - 1;
        size_t i = key.hash() & mask;
        while (!m_slots[i].key.isEmpty()) i = (i + 1) & mask;
        m_slots[i] = {key, std::move(text)};
    }

    std::vector<Slot> m_slots;
    size_t m_used = 0;
};

// A longer text is often the row before's in the same column (rows made together share their
// times): it is shared with it when its bytes are the same, kept beside it up to a length
// that covers dates and names.
class RepeatedTexts {
public:
    explicit RepeatedTexts(int columns) : m_last(size_t(columns)) {}

    QString get(int column, const char* utf8, int bytes) {
        Last& last = m_last[size_t(column)];
        if (last.bytes == bytes && std::memcmp(last.utf8, utf8, size_t(bytes)) == 0)
            return last.text;
        QString text = QString::fromUtf8(utf8, bytes);
        if (bytes <= kMaxBytes) {
            last.bytes = bytes;
            std::memcpy(last.utf8, utf8, size_t(bytes));
            last.text = text;
        }
        return text;
    }

private:
    static constexpr int kMaxBytes = 48;
    struct Last {
        int bytes = -1;
        char utf8[kMaxBytes];
        QString text;
    };

    std::vector<Last> m_last;
};

struct RowTexts {
    ShortTexts shortTexts;
    RepeatedTexts longTexts;
};

SqlValue columnValue(sqlite3_stmt* stmt, int i, RowTexts& texts) {
    switch (sqlite3_column_type(stmt, i)) {
        case SQLITE_INTEGER:
            return SqlValue(qint64(sqlite3_column_int64(stmt, i)));
        case SQLITE_FLOAT:
            return SqlValue(sqlite3_column_double(stmt, i));
        case SQLITE_TEXT: {
            const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt, i));
            const int bytes = sqlite3_column_bytes(stmt, i);
            return SqlValue(bytes > ShortTexts::kMaxBytes ? texts.longTexts.get(i, p, bytes)
                                                          : texts.shortTexts.get(p, bytes));
        }
        case SQLITE_BLOB: {
            const auto* p = static_cast<const char*>(sqlite3_column_blob(stmt, i));
            return SqlValue::blob(QByteArray(p, sqlite3_column_bytes(stmt, i)));
        }
        default:
            return SqlValue();
    }
}

QStringList columnNames(sqlite3_stmt* stmt) {
    const int n = sqlite3_column_count(stmt);
    QStringList columns;
    columns.reserve(n);
    for (int i = 0; i < n; ++i) columns.append(QString::fromUtf8(sqlite3_column_name(stmt, i)));
    return columns;
}

}  // namespace

void SqlSession::stepRows(sqlite3_stmt* stmt, const std::function<void(const Row&)>& each) {
    const QStringList columns = columnNames(stmt);
    const int n = int(columns.size());
    RowTexts texts{{}, RepeatedTexts(n)};
    for (;;) {
        const int rc = sqlite3_step(stmt);
        if (rc == SQLITE_DONE)
            break;
        if (rc != SQLITE_ROW)
            fail(rc);
        QList<SqlValue> values;
        values.reserve(n);
        for (int i = 0; i < n; ++i) values.append(columnValue(stmt, i, texts));
        each(Row(columns, std::move(values)));
    }
}

Rows SqlSession::collect(sqlite3_stmt* stmt) {
    Rows rows;
    stepRows(stmt, [&rows](const Row& r) { rows.append(r); });
    return rows;
}

void SqlSession::stepDone(sqlite3_stmt* stmt) {
    for (;;) {
        const int rc = sqlite3_step(stmt);
        if (rc == SQLITE_DONE)
            return;
        if (rc != SQLITE_ROW)
            fail(rc);
    }
}

Rows SqlSession::rawQuery(const QString& sql, const SqlArgs& args) {
    sqlite3_stmt* stmt = prepare(sql);
    StatementUse use{stmt};
    bindAll(stmt, args);
    return collect(stmt);
}

QString SqlSession::selectText(const QueryOptions& o, const QString& table, SqlArgs& args) {
    QString sql = o.distinct ? QStringLiteral("SELECT DISTINCT ") : QStringLiteral("SELECT ");
    if (o.columns.isEmpty()) {
        sql += u'*';
    } else {
        QStringList cols;
        for (const QString& c : o.columns) cols.append(quoted(c));
        sql += cols.join(QStringLiteral(", "));
    }
    sql += QStringLiteral(" FROM ") + quoted(table);
    if (!o.where.isEmpty())
        sql += QStringLiteral(" WHERE ") + o.where;
    if (!o.groupBy.isEmpty())
        sql += QStringLiteral(" GROUP BY ") + o.groupBy;
    if (!o.having.isEmpty())
        sql += QStringLiteral(" HAVING ") + o.having;
    if (!o.orderBy.isEmpty())
        sql += QStringLiteral(" ORDER BY ") + o.orderBy;
    args = o.whereArgs;
    if (o.limit) {
        sql += QStringLiteral(" LIMIT ?");
        args.append(SqlValue(*o.limit));
    }
    if (o.offset) {
        if (!o.limit)
            sql += QStringLiteral(" LIMIT -1");
        sql += QStringLiteral(" OFFSET ?");
        args.append(SqlValue(*o.offset));
    }
    return sql;
}

Rows SqlSession::query(const QString& table, const QueryOptions& o) {
    SqlArgs args;
    const QString sql = selectText(o, table, args);
    return rawQuery(sql, args);
}

void SqlSession::rawQueryEach(const QString& sql, const SqlArgs& args,
                              const std::function<void(const Row&)>& each) {
    sqlite3_stmt* stmt = prepare(sql);
    StatementUse use{stmt};
    bindAll(stmt, args);
    stepRows(stmt, each);
}

void SqlSession::queryEach(const QString& table, const QueryOptions& o,
                           const std::function<void(const Row&)>& each) {
    SqlArgs args;
    const QString sql = selectText(o, table, args);
    rawQueryEach(sql, args, each);
}

qint64 SqlSession::insert(const QString& table, const Row& values) {
    refuseNonFiniteValues(values);
    QString sql = QStringLiteral("INSERT INTO ") + quoted(table);
    if (values.isEmpty()) {
        sql += QStringLiteral(" DEFAULT VALUES");
    } else {
        QStringList cols, marks;
        for (const QString& c : values.columns()) {
            cols.append(quoted(c));
            marks.append(QStringLiteral("?"));
        }
        sql += QStringLiteral(" (") + cols.join(QStringLiteral(", ")) +
               QStringLiteral(") VALUES (") + marks.join(QStringLiteral(", ")) + u')';
    }
    sqlite3_stmt* stmt = prepare(sql);
    StatementUse use{stmt};
    bindAll(stmt, values.values());
    stepDone(stmt);
    return sqlite3_last_insert_rowid(m_db);
}

int SqlSession::update(const QString& table, const Row& values, const QString& where,
                       const SqlArgs& whereArgs) {
    if (values.isEmpty())
        throw SqlError(QStringLiteral("update without values"), SQLITE_MISUSE);
    refuseNonFiniteValues(values);
    QStringList sets;
    for (const QString& c : values.columns()) sets.append(quoted(c) + QStringLiteral(" = ?"));
    QString sql = QStringLiteral("UPDATE ") + quoted(table) + QStringLiteral(" SET ") +
                  sets.join(QStringLiteral(", "));
    if (!where.isEmpty())
        sql += QStringLiteral(" WHERE ") + where;
    sqlite3_stmt* stmt = prepare(sql);
    StatementUse use{stmt};
    bindAll(stmt, values.values() + whereArgs);
    stepDone(stmt);
    return sqlite3_changes(m_db);
}

int SqlSession::remove(const QString& table, const QString& where, const SqlArgs& whereArgs) {
    QString sql = QStringLiteral("DELETE FROM ") + quoted(table);
    if (!where.isEmpty())
        sql += QStringLiteral(" WHERE ") + where;
    sqlite3_stmt* stmt = prepare(sql);
    StatementUse use{stmt};
    bindAll(stmt, whereArgs);
    stepDone(stmt);
    return sqlite3_changes(m_db);
}

void SqlSession::execute(const QString& sql, const SqlArgs& args) {
    sqlite3_stmt* stmt = prepare(sql);
    StatementUse use{stmt};
    bindAll(stmt, args);
    stepDone(stmt);
}

void SqlSession::executeScript(const QString& sql) {
    // Schema changes invalidate nothing for correctness, but cached statements
    // would hold the schema lock of a dropped table longer than needed.
    finalizeAll();
    char* err = nullptr;
    const int rc = sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, &err);
    if (rc != SQLITE_OK) {
        const QString msg = err ? QString::fromUtf8(err) : QString::fromUtf8(sqlite3_errstr(rc));
        sqlite3_free(err);
        throw SqlError(msg, rc);
    }
}

qint64 SqlSession::scalarInteger(const QString& sql, const SqlArgs& args) {
    const Rows rows = rawQuery(sql, args);
    if (rows.isEmpty() || rows.first().isEmpty())
        return 0;
    return rows.first().valueAt(0).toInteger();
}

qint64 SqlSession::totalChanges() const {
    return m_writerChanges ? *m_writerChanges : sqlite3_total_changes64(m_db);
}

SqlTransaction::SqlTransaction(SqlSession& session, Mode mode) : m_session(session) {
    switch (mode) {
        case Mode::Deferred:
            m_session.executeScript(QStringLiteral("BEGIN DEFERRED"));
            break;
        case Mode::Immediate:
            m_session.executeScript(QStringLiteral("BEGIN IMMEDIATE"));
            break;
        case Mode::Exclusive:
            m_session.executeScript(QStringLiteral("BEGIN EXCLUSIVE"));
            break;
    }
}

SqlTransaction::~SqlTransaction() {
    if (!m_done && !sqlite3_get_autocommit(m_session.handle())) {
        sqlite3_exec(m_session.handle(), "ROLLBACK", nullptr, nullptr, nullptr);
    }
}

void SqlTransaction::commit() {
    m_session.executeScript(QStringLiteral("COMMIT"));
    m_done = true;
}

// ---------------------------------------------------------------- worker

namespace {
// SQLite hands the texts over as native UTF-16, aligned, their lengths in bytes.
int naturalCollation(void*, int lengthA, const void* a, int lengthB, const void* b) {
    return natural_order::compare(QStringView(static_cast<const char16_t*>(a), lengthA / 2),
                                  QStringView(static_cast<const char16_t*>(b), lengthB / 2));
}

// How long a connection waits for another program's lock on the file.
constexpr int kBusyTimeoutMs = 5000;

// Forgets a connection's statements and closes it.
void closeConnection(sqlite3*& db, std::unique_ptr<SqlSession>& session) {
    if (session)
        session->finalizeAll();
    session.reset();
    if (db)
        sqlite3_close_v2(db);
    db = nullptr;
}

// What every connection of the program sets before its first statement. Throws.
void configure(sqlite3* db) {
    // Schema cannot smuggle in functions or virtual tables, and the file
    // cannot be corrupted through ordinary SQL.
    sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    const int collation = sqlite3_create_collation_v2(
        db, natural_order::kCollation, SQLITE_UTF16_ALIGNED, nullptr, &naturalCollation, nullptr);
    if (collation != SQLITE_OK)
        throw SqlError(QString::fromUtf8(sqlite3_errmsg(db)), collation);
}
}  // namespace

// A read-only connection to the file of a worker's connection, with a thread of its own, for
// the reads that run beside that worker. Only the worker starts a read on it, and only while
// it is idle; it then belongs to its thread until the read ends.
class SqliteReader {
public:
    explicit SqliteReader(QString path) : m_path(std::move(path)) {
        m_thread.setObjectName(QStringLiteral("sqlite-reader"));
        m_context.moveToThread(&m_thread);
        m_thread.start();
    }
    ~SqliteReader() {
        close();
        m_thread.quit();
        m_thread.wait();
    }

    // On the worker, in the read's turn: begins the read transaction here and hands the read
    // to this thread; false when busy with another read or when the file cannot be read here.
    bool start(sqlite3* writer, std::function<void(SqlSession*)>& job) {
        if (m_busy.load())
            return false;
        if (!m_db && !openHandle())
            return false;
        if (sqlite3_exec(m_db, "BEGIN DEFERRED; SELECT count(*) FROM sqlite_schema", nullptr,
                         nullptr, nullptr) != SQLITE_OK) {
            endTransaction();
            return false;
        }
        m_session->setWriterChanges(sqlite3_total_changes64(writer));
        m_busy.store(true);
        QMetaObject::invokeMethod(
            &m_context,
            [this, job = std::move(job)] {
                job(m_session.get());
                endTransaction();
                {
                    std::lock_guard lock(m_mutex);
                    m_busy.store(false);
                }
                m_idle.notify_all();
            },
            Qt::QueuedConnection);
        return true;
    }

    // Waits until the read under way, if any, has ended its transaction; true when one had.
    bool waitIdle() {
        std::unique_lock lock(m_mutex);
        if (!m_busy.load())
            return false;
        m_idle.wait(lock, [this] { return !m_busy.load(); });
        return true;
    }

    // On the worker: after the read under way, if any, has ended.
    void close() {
        waitIdle();
        closeConnection(m_db, m_session);
    }

private:
    bool openHandle() {
        sqlite3* db = nullptr;
        if (sqlite3_open_v2(QFile::encodeName(m_path).constData(), &db,
                            SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
            sqlite3_close_v2(db);
            return false;
        }
        try {
            configure(db);
        } catch (...) {
            sqlite3_close_v2(db);
            return false;
        }
        // A file another program holds goes to the worker, which waits for it once.
        sqlite3_busy_timeout(db, 0);
        m_db = db;
        m_session = std::make_unique<SqlSession>(db, m_path);
        return true;
    }

    void endTransaction() {
        if (!sqlite3_get_autocommit(m_db))
            sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
    }

    QString m_path;
    QThread m_thread;
    QObject m_context;
    sqlite3* m_db = nullptr;
    std::unique_ptr<SqlSession> m_session;
    std::atomic<bool> m_busy{false};
    std::mutex m_mutex;
    std::condition_variable m_idle;
};

// Lives on the connection's thread and owns the SQLite handle there, and the readers beside it.
class SqliteWorker : public QObject {
public:
    static constexpr int kReaders = 2;

    sqlite3* db = nullptr;
    std::unique_ptr<SqlSession> session;
    std::vector<std::unique_ptr<SqliteReader>> readers;

    // Runs a read in its turn: on an idle reader, else here. A database in memory has none,
    // nor does a file in write-ahead-log mode: a write there need not wait for the reads
    // before it, so a later read could end first.
    void read(std::function<void(SqlSession*)>& job) {
        if (session) {
            if (!m_readersChecked) {
                m_readersChecked = true;
                const char* file = sqlite3_db_filename(db, "main");
                if (file && *file && !inWalMode(db))
                    for (int i = 0; i < kReaders; ++i)
                        readers.push_back(
                            std::make_unique<SqliteReader>(QFile::decodeName(QByteArray(file))));
            }
            for (const auto& reader : readers)
                if (reader->start(db, job))
                    return;
        }
        job(session.get());
    }

    void closeHandle() {
        // The readers end their reads and let the file go first.
        readers.clear();
        m_readersChecked = false;
        closeConnection(db, session);
    }
    ~SqliteWorker() override { closeHandle(); }

    // The writing connection's wait for a lock on the file (its busy handler). A read beside
    // it holds the file until it ends, however long that takes: a write behind it waits for
    // that, rather than fail once the timeout meant for other programs has passed.
    static int waitForLock(void* self, int attempt) {
        auto* w = static_cast<SqliteWorker*>(self);
        bool waited = false;
        for (const auto& reader : w->readers) waited = reader->waitIdle() || waited;
        if (attempt == 0 || waited)
            w->m_busySince.start();
        if (waited)
            return 1;
        if (w->m_busySince.elapsed() >= kBusyTimeoutMs)
            return 0;
        sqlite3_sleep(std::min(attempt + 1, 20));
        return 1;
    }

private:
    static bool inWalMode(sqlite3* db) {
        sqlite3_stmt* stmt = nullptr;
        bool wal = false;
        if (sqlite3_prepare_v2(db, "PRAGMA main.journal_mode", -1, &stmt, nullptr) == SQLITE_OK &&
            sqlite3_step(stmt) == SQLITE_ROW)
            wal = qstricmp(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)), "wal") == 0;
        sqlite3_finalize(stmt);
        return wal;
    }

    bool m_readersChecked = false;
    QElapsedTimer m_busySince;
};

SqliteDatabase::SqliteDatabase(QString path) : m_path(std::move(path)) {
    m_thread = new QThread;
    m_thread->setObjectName(QStringLiteral("sqlite-worker"));
    m_worker = new SqliteWorker;
    m_worker->moveToThread(m_thread);
    m_thread->start();
}

SqliteDatabase::~SqliteDatabase() {
    // Queued jobs run first; the last job closes the handle and stops the thread.
    SqliteWorker* w = m_worker;
    QThread* t = m_thread;
    QMetaObject::invokeMethod(
        w,
        [w, t] {
            w->closeHandle();
            t->quit();
        },
        Qt::QueuedConnection);
    if (!QCoreApplication::instance()) {
        // Released during static destruction: no event reaches the worker any more.
        t->quit();
        t->wait();
        delete w;
        delete t;
        return;
    }
    if (QThread::currentThread() == t) {
        // Released from one of its own jobs: let the thread wind down by itself.
        QObject::connect(t, &QThread::finished, t, &QObject::deleteLater);
        QObject::connect(t, &QThread::finished, w, &QObject::deleteLater);
        return;
    }
    t->wait();
    delete w;
    delete t;
}

std::exception_ptr SqliteDatabase::closedError() {
    return std::make_exception_ptr(SqlError(QStringLiteral("database is closed"), SQLITE_MISUSE));
}

void SqliteDatabase::postJob(std::function<void(SqlSession*)> job, bool readOnly) {
    SqliteWorker* w = m_worker;
    QMetaObject::invokeMethod(
        w,
        [w, job = std::move(job), readOnly]() mutable {
            if (readOnly)
                w->read(job);
            else
                job(w->session.get());
        },
        Qt::QueuedConnection);
}

QFuture<Rows> SqliteDatabase::rawQuery(QString sql, SqlArgs args) {
    return run([sql = std::move(sql), args = std::move(args)](SqlSession& s) {
        return s.rawQuery(sql, args);
    });
}

QFuture<Rows> SqliteDatabase::query(QString table, QueryOptions options) {
    return run([table = std::move(table), options = std::move(options)](SqlSession& s) {
        return s.query(table, options);
    });
}

QFuture<qint64> SqliteDatabase::insert(QString table, Row values) {
    return run([table = std::move(table), values = std::move(values)](SqlSession& s) {
        return s.insert(table, values);
    });
}

QFuture<int> SqliteDatabase::update(QString table, Row values, QString where, SqlArgs whereArgs) {
    return run([=](SqlSession& s) { return s.update(table, values, where, whereArgs); });
}

QFuture<int> SqliteDatabase::remove(QString table, QString where, SqlArgs whereArgs) {
    return run([=](SqlSession& s) { return s.remove(table, where, whereArgs); });
}

QFuture<void> SqliteDatabase::execute(QString sql, SqlArgs args) {
    return run(
        [sql = std::move(sql), args = std::move(args)](SqlSession& s) { s.execute(sql, args); });
}

QFuture<void> SqliteDatabase::close() {
    if (m_closed.exchange(true))
        return readyFuture();
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    QFuture<void> f = promise->future();
    SqliteWorker* w = m_worker;
    QMetaObject::invokeMethod(
        w,
        [w, promise] {
            w->closeHandle();
            promise->finish();
        },
        Qt::QueuedConnection);
    return f;
}

// Runs on the worker: the whole open sequence as one job.
void SqliteDatabase::openOnWorker(const OpenOptions& options) {
    SqliteWorker* w = m_worker;
    // SQLite answers only "unable to open database file" for these.
    for (const QString& name : QStringList{m_path, m_path + QStringLiteral("-journal")}) {
        if (QFileInfo(name).isDir()) {
            throw SqlError(QStringLiteral("A folder is in the way of the database file: ") +
                               QDir::toNativeSeparators(name),
                           SQLITE_CANTOPEN);
        }
    }
    sqlite3* db = nullptr;
    const int flags =
        (options.readOnly ? SQLITE_OPEN_READONLY : (SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)) |
        SQLITE_OPEN_NOMUTEX;
    const int rc = sqlite3_open_v2(QFile::encodeName(m_path).constData(), &db, flags, nullptr);
    if (rc != SQLITE_OK) {
        const QString msg =
            db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
        const int systemErrno = db ? sqlite3_system_errno(db) : 0;
        sqlite3_close_v2(db);
        throw SqlError(describedFailure(msg, rc, m_path, systemErrno), rc);
    }
    w->db = db;
    w->session = std::make_unique<SqlSession>(db, m_path);
    try {
        configure(db);
        sqlite3_busy_handler(db, &SqliteWorker::waitForLock, w);
        SqlSession& s = *w->session;
        s.executeScript(QStringLiteral("PRAGMA trusted_schema=OFF"));
        const int version = int(s.scalarInteger(QStringLiteral("PRAGMA user_version")));
        if (options.version > 0 && version > options.version) {
            throw SqlError(QStringLiteral("This database was created by a newer version of Halcyn"),
                           SQLITE_CANTOPEN);
        }
        if (options.version > 0 && version != options.version) {
            SqlTransaction tx(s, SqlTransaction::Mode::Exclusive);
            if (version == 0) {
                if (options.onCreate)
                    options.onCreate(s, options.version);
            } else if (options.onUpgrade) {
                options.onUpgrade(s, version, options.version);
            }
            s.executeScript(QStringLiteral("PRAGMA user_version = %1").arg(options.version));
            tx.commit();
        }
        if (options.onOpen)
            options.onOpen(s);
    } catch (...) {
        w->closeHandle();
        throw;
    }
}

QFuture<void> SqliteDatabase::runOpen(OpenOptions options) {
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    QFuture<void> f = promise->future();
    QMetaObject::invokeMethod(
        m_worker,
        [this, promise, options = std::move(options)] {
            try {
                openOnWorker(options);
            } catch (...) {
                m_closed = true;
                promise->setException(std::current_exception());
            }
            promise->finish();
        },
        Qt::QueuedConnection);
    return f;
}

// ---------------------------------------------------------------- open

// The per-path registry of open connections and pending opens, kept by the
// thread that opens files (the UI thread).
class SqliteOpener {
public:
    struct Entry {
        std::weak_ptr<SqliteDatabase> handle;
        QFuture<SqliteDatabase::Handle> pending;
    };

    static QHash<QString, Entry>& registry() {
        static QHash<QString, Entry> r;
        return r;
    }

    static QCoro::Task<> openAfter(QFuture<SqliteDatabase::Handle> previous, QString key,
                                   OpenOptions options,
                                   std::shared_ptr<QPromise<SqliteDatabase::Handle>> promise) {
        if (previous.isValid() && !previous.isFinished()) {
            try {
                co_await previous;
            } catch (...) {
            }
        }
        try {
            SqliteDatabase::Handle db;
            if (options.singleInstance)
                db = registry().value(key).handle.lock();
            if (!db || !db->isOpen()) {
                db.reset(new SqliteDatabase(key));
                const bool single = options.singleInstance;
                co_await db->runOpen(std::move(options));
                if (single)
                    registry()[key].handle = db;
            }
            promise->addResult(db);
        } catch (...) {
            promise->setException(std::current_exception());
        }
        promise->finish();
        // The finished future holds the handle; the registry must not keep it alive.
        auto it = registry().find(key);
        if (it != registry().end() && it->pending.isFinished())
            it->pending = {};
    }
};

QFuture<SqliteDatabase::Handle> SqliteDatabase::open(const QString& path, OpenOptions options) {
    const QString key = QFileInfo(path).absoluteFilePath();
    auto promise = std::make_shared<QPromise<Handle>>();
    promise->start();
    QFuture<Handle> future = promise->future();
    auto& entry = SqliteOpener::registry()[key];
    QFuture<Handle> previous = entry.pending;
    entry.pending = future;
    detach(SqliteOpener::openAfter(previous, key, std::move(options), promise));
    return future;
}

QString SqliteDatabase::defaultDatabasesPath() {
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) +
           QStringLiteral("/databases");
}
