#include "platform/sqlite_database.h"
#include "support/test_env.h"

#include <QCoroFuture>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include <atomic>
#include <functional>
#include <utility>
#include <vector>

#include <sqlite3.h>

namespace {

class SqliteDatabaseTest : public TempDirTest {
protected:
    QByteArray readFile(const QString& p) {
        QFile f(p);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll();
    }
    // Reads a pragma straight through the C API, outside the binding.
    int userVersion(const QString& p) {
        sqlite3* db = nullptr;
        sqlite3_open_v2(p.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &st, nullptr);
        int v = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int(st, 0) : -1;
        sqlite3_finalize(st);
        sqlite3_close(db);
        return v;
    }
    OpenOptions versioned(int version) {
        OpenOptions o;
        o.version = version;
        o.onCreate = [](SqlSession& s, int) {
            s.execute("CREATE TABLE t (x INTEGER)");
        };
        return o;
    }
};

TEST_F(SqliteDatabaseTest, CreateRunsInTransactionAndSetsVersion) {
    int opens = 0;
    OpenOptions o = versioned(3);
    o.onOpen = [&opens](SqlSession& s) {
        ++opens;
        // The open callback runs after the transaction committed.
        EXPECT_EQ(s.scalarInteger("PRAGMA user_version"), 3);
    };
    const QString p = path("a.db");
    auto db = await(SqliteDatabase::open(p, o));
    ASSERT_TRUE(db);
    EXPECT_EQ(db->path(), p);
    EXPECT_EQ(await(db->insert("t", Row{{"x", 7}})), 1);
    await(db->close());
    EXPECT_EQ(opens, 1);
    EXPECT_EQ(userVersion(p), 3);
}

TEST_F(SqliteDatabaseTest, FailingCreateLeavesEmptyUnversionedFile) {
    OpenOptions o;
    o.version = 15;
    o.onCreate = [](SqlSession& s, int) {
        s.execute("CREATE TABLE a (x INTEGER)");
        s.execute("CREATE TABLE broken (");
    };
    const QString p = path("fail.db");
    EXPECT_THROW(await(SqliteDatabase::open(p, o)), SqlError);
    EXPECT_EQ(userVersion(p), 0);
    // Nothing of the create survived the rollback.
    OpenOptions plain;
    auto db = await(SqliteDatabase::open(p, plain));
    EXPECT_TRUE(await(db->rawQuery("SELECT name FROM sqlite_master")).isEmpty());
}

TEST_F(SqliteDatabaseTest, SingleInstanceSharesHandleAndOpensSerially) {
    int creates = 0;
    OpenOptions o = versioned(2);
    o.onCreate = [&creates](SqlSession& s, int) {
        ++creates;
        s.execute("CREATE TABLE t (x INTEGER)");
    };
    const QString p = path("one.db");
    // Two overlapping opens of one path.
    QFuture<SqliteDatabase::Handle> f1 = SqliteDatabase::open(p, o);
    QFuture<SqliteDatabase::Handle> f2 = SqliteDatabase::open(p, o);
    auto a = await(f1);
    auto b = await(f2);
    EXPECT_EQ(a.get(), b.get());
    EXPECT_EQ(creates, 1);
    OpenOptions separate = o;
    separate.singleInstance = false;
    auto c = await(SqliteDatabase::open(p, separate));
    EXPECT_NE(c.get(), a.get());
}

TEST_F(SqliteDatabaseTest, StatementsRunInSubmissionOrder) {
    auto db = await(SqliteDatabase::open(path("order.db"), versioned(1)));
    QList<QFuture<qint64>> inserts;
    for (int i = 0; i < 200; ++i) inserts.append(db->insert("t", Row{{"x", i}}));
    QFuture<Rows> read = db->rawQuery("SELECT x FROM t ORDER BY rowid");
    const Rows rows = await(read);
    ASSERT_EQ(rows.size(), 200);
    for (int i = 0; i < 200; ++i) {
        EXPECT_EQ(rows[i].valueAt(0), SqlValue(i));
        EXPECT_TRUE(inserts[i].isFinished());
    }
}

// A read beside the worker sees what was written before it and nothing written after it,
// however late it reads: the worker goes on meanwhile, and a write after it commits only once
// the read ended. The read counts the worker's changes.
TEST_F(SqliteDatabaseTest, AReadBesideTheWorkerKeepsItsTurn) {
    auto db = await(SqliteDatabase::open(path("beside.db"), versioned(1)));
    await(db->insert("t", Row{{"x", 1}}));
    std::atomic<bool> wentOn{false};
    std::atomic<bool> written{false};
    struct Seen {
        bool wentOn = false;
        bool written = false;
        qint64 rows = 0;
        qint64 changes = 0;
    };
    QFuture<Seen> before = db->read([&](SqlSession& s) {
        Seen seen;
        for (int i = 0; i < 1000 && !wentOn; ++i) QThread::msleep(10);
        seen.wentOn = wentOn;
        // Time for the write after it to commit, were it free to.
        for (int i = 0; i < 30 && !written; ++i) QThread::msleep(10);
        seen.written = written;
        seen.rows = s.scalarInteger("SELECT COUNT(*) FROM t");
        seen.changes = s.totalChanges();
        return seen;
    });
    QFuture<void> on = db->run([&wentOn](SqlSession&) { wentOn = true; });
    QFuture<qint64> write = db->insert("t", Row{{"x", 2}});
    QFuture<void> done = db->run([&written](SqlSession&) { written = true; });
    QFuture<qint64> after =
        db->read([](SqlSession& s) { return s.scalarInteger("SELECT COUNT(*) FROM t"); });
    const Seen seen = await(before);
    EXPECT_TRUE(seen.wentOn);
    EXPECT_FALSE(seen.written);
    EXPECT_EQ(seen.rows, 1);
    EXPECT_EQ(seen.changes, 1);
    EXPECT_EQ(await(write), 2);
    await(done);
    EXPECT_EQ(await(after), 2);
    EXPECT_EQ(await(db->read([](SqlSession& s) { return s.totalChanges(); })), 2);
}

// Two reads run at once, each on a connection of its own; a third, with both busy, runs on
// the worker. A close waits for the reads under way, and a read after it fails.
TEST_F(SqliteDatabaseTest, ReadsRunBesideEachOtherAndEndBeforeTheClose) {
    auto db = await(SqliteDatabase::open(path("two.db"), versioned(1)));
    std::atomic<int> started{0};
    const auto meet = [&started](SqlSession& s) {
        ++started;
        for (int i = 0; i < 1000 && started < 2; ++i) QThread::msleep(10);
        QThread::msleep(50);
        return started >= 2 && s.scalarInteger("SELECT COUNT(*) FROM t") == 0;
    };
    const auto where = [](SqlSession&) {
        return QThread::currentThread()->objectName();
    };
    QFuture<bool> first = db->read(meet);
    QFuture<bool> second = db->read(meet);
    QFuture<QString> third = db->read(where);
    QFuture<void> closed = db->close();
    await(closed);
    EXPECT_TRUE(first.isFinished() && second.isFinished());
    EXPECT_TRUE(await(first));
    EXPECT_TRUE(await(second));
    EXPECT_EQ(await(third), "sqlite-worker");
    EXPECT_THROW(await(db->read(where)), SqlError);
}

// A write behind a read beside the worker waits for the read to end, even past the time the
// connection gives another program's lock: the read will end, and the write must not fail.
TEST_F(SqliteDatabaseTest, AWriteBehindALongReadBesideWaitsForIt) {
    auto db = await(SqliteDatabase::open(path("long.db"), versioned(1)));
    await(db->insert("t", Row{{"x", 1}}));
    QFuture<qint64> read = db->read([](SqlSession& s) {
        QThread::msleep(5500);
        return s.scalarInteger("SELECT COUNT(*) FROM t");
    });
    QFuture<qint64> write = db->insert("t", Row{{"x", 2}});
    EXPECT_EQ(await(write), 2);
    EXPECT_TRUE(read.isFinished());
    EXPECT_EQ(await(read), 1);
}

// A read beside the worker that fails fails its own await, as on the worker, and ends its
// transaction: the reads and writes after it go on.
TEST_F(SqliteDatabaseTest, AFailedReadBesideFailsItsAwaitAlone) {
    auto db = await(SqliteDatabase::open(path("fails.db"), versioned(1)));
    struct Case {
        const char* name;
        std::function<qint64(SqlSession&)> read;
        QString message;
    };
    const std::vector<Case> cases = {
        {"bad statement", [](SqlSession& s) { return s.scalarInteger("SELECT missing FROM t"); },
         "no such column: missing"},
        {"write",
         [](SqlSession& s) {
             return s.insert("t", Row{{"x", 9}});
         },
         "The database file " + QDir::toNativeSeparators(path("fails.db")) +
             " cannot be written: attempt to write a readonly database"},
        {"throws", [](SqlSession&) -> qint64 { throw SqlError("given up"); }, "given up"},
    };
    for (const Case& c : cases) {
        try {
            await(db->read(c.read));
            ADD_FAILURE() << c.name << ": read";
        } catch (const SqlError& e) {
            EXPECT_EQ(e.message(), c.message) << c.name;
        }
        EXPECT_GT(await(db->insert("t", Row{{"x", 1}})), 0) << c.name;
    }
    EXPECT_EQ(
        await(db->read([](SqlSession& s) { return s.scalarInteger("SELECT COUNT(*) FROM t"); })),
        qint64(cases.size()));
}

TEST_F(SqliteDatabaseTest, RefusedFilesStayByteForByte) {
    struct Case {
        const char* name;
        std::function<void(const QString&)> make;
        const char* message;
    };
    const Case cases[] = {
        {"not a database",
         [](const QString& p) {
             QFile f(p);
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
             f.write(QByteArray(4096, 'x'));
         },
         "file is not a database"},
        {"newer version",
         [](const QString& p) {
             sqlite3* db = nullptr;
             sqlite3_open(p.toUtf8().constData(), &db);
             sqlite3_exec(
                 db, "CREATE TABLE keep (x); INSERT INTO keep VALUES (1); PRAGMA user_version = 16",
                 nullptr, nullptr, nullptr);
             sqlite3_close(db);
         },
         "This database was created by a newer version of Halcyn"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString p = path(QString::fromUtf8(c.name) + ".db");
        c.make(p);
        const QByteArray before = readFile(p);
        try {
            await(SqliteDatabase::open(p, versioned(15)));
            ADD_FAILURE() << "open succeeded";
        } catch (const SqlError& e) {
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.message))) << e.what();
        }
        EXPECT_EQ(readFile(p), before);
        EXPECT_FALSE(QFile::exists(p + "-journal"));
    }
}

TEST_F(SqliteDatabaseTest, ClosedHandleFailsLaterJobsButFinishesQueuedOnes) {
    auto db = await(SqliteDatabase::open(path("close.db"), versioned(1)));
    QFuture<qint64> queued = db->insert("t", Row{{"x", 1}});
    QFuture<void> closed = db->close();
    EXPECT_EQ(await(queued), 1);
    await(closed);
    EXPECT_FALSE(db->isOpen());
    try {
        await(db->rawQuery("SELECT 1"));
        ADD_FAILURE() << "query after close succeeded";
    } catch (const SqlError& e) {
        EXPECT_EQ(e.message(), "database is closed");
    }
    // A new open of the path gives a new, working handle.
    auto again = await(SqliteDatabase::open(path("close.db"), versioned(1)));
    EXPECT_NE(again.get(), db.get());
    EXPECT_EQ(await(again->rawQuery("SELECT x FROM t")).size(), 1);
}

TEST_F(SqliteDatabaseTest, RowOperationsAndErrorsCarryNoBoundValues) {
    auto db = await(SqliteDatabase::open(path("ops.db"), [] {
        OpenOptions o;
        o.version = 1;
        o.onCreate = [](SqlSession& s, int) {
            s.execute(
                "CREATE TABLE p (id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT UNIQUE, n REAL)");
        };
        return o;
    }()));
    EXPECT_EQ(await(db->insert("p", Row{{"id", nullptr}, {"name", "a"}, {"n", 1500}})), 1);
    EXPECT_EQ(await(db->insert("p", Row{{"name", "b"}, {"n", 2.5}})), 2);
    QueryOptions q;
    q.where = "n > ?";
    q.whereArgs = {1.0};
    q.orderBy = "name DESC";
    q.limit = 1;
    const Rows rows = await(db->query("p", q));
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].columns(), QStringList({"id", "name", "n"}));
    EXPECT_EQ(rows[0].value("name"), SqlValue("b"));
    // REAL affinity turns the stored integer into a real.
    EXPECT_TRUE(await(db->rawQuery("SELECT n FROM p WHERE id = 1"))[0].valueAt(0).isReal());
    EXPECT_EQ(await(db->update("p", Row{{"n", 3.0}}, "id = ?", {2})), 1);
    EXPECT_EQ(await(db->update("p", Row{{"n", 3.0}}, "id = ?", {99})), 0);
    EXPECT_EQ(await(db->remove("p", "id = ?", {1})), 1);
    try {
        await(db->insert("p", Row{{"name", "secret-value"}}));
        await(db->insert("p", Row{{"name", "secret-value"}}));
        ADD_FAILURE() << "duplicate accepted";
    } catch (const SqlError& e) {
        EXPECT_TRUE(e.message().contains("UNIQUE constraint failed")) << e.what();
        EXPECT_FALSE(e.message().contains("secret-value"));
    }
}

// A row's texts are its own whatever the rows before held in that column: the same text, one
// of the same length that differs at either end (a long one too), or whose UTF-8 bytes match
// the units of the text before.
TEST_F(SqliteDatabaseTest, RowsReadTheirOwnTexts) {
    auto db = await(SqliteDatabase::open(path("texts.db"), [] {
        OpenOptions o;
        o.version = 1;
        o.onCreate = [](SqlSession& s, int) {
            s.execute("CREATE TABLE t (id INTEGER PRIMARY KEY, a TEXT, b TEXT)");
        };
        return o;
    }()));
    const QList<SqlValue> texts = {
        SqlValue("2025-12-01T09:00:00.000"),
        SqlValue("2025-12-01T09:00:00.000"),
        SqlValue("2025-12-01T09:00:00.001"),
        SqlValue("3025-12-01T09:00:00.001"),
        SqlValue(),
        SqlValue("3025-12-01T09:00:00.001"),
        SqlValue("short"),
        SqlValue(QString::fromUtf8("abcdefghijkl\u00c3\u00a9")),
        SqlValue(QString::fromUtf8("abcdefghijkl\u00e9")),
        SqlValue(QString::fromUtf8("abcdefghijkl\u00e9")),
        SqlValue(QString::fromUtf8("abcdefghijkl\u00c3\u00a9")),
        SqlValue("abcdefghijklmn"),
        SqlValue(QString(60, u'x')),
        SqlValue(QString(60, u'x')),
        SqlValue(QString(59, u'x') + u'y'),
    };
    for (qsizetype i = 0; i < texts.size(); ++i)
        await(db->execute("INSERT INTO t (id, a, b) VALUES (?, ?, ?)",
                          {qint64(i), texts[i], texts[texts.size() - 1 - i]}));
    const Rows rows = await(db->rawQuery("SELECT a, b FROM t ORDER BY id"));
    ASSERT_EQ(rows.size(), texts.size());
    for (qsizetype i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(rows[i].valueAt(0), texts[i]);
        EXPECT_EQ(rows[i].valueAt(1), texts[texts.size() - 1 - i]);
    }
}

// SQLite's texts for a file it cannot open, write or get at say neither which file nor why;
// the failure names the file, and the cause where the system gave one, around SQLite's text.
TEST_F(SqliteDatabaseTest, FailuresOfTheFileNameItAndTheirCause) {
    const QString missing = path("no such folder/x.db");
    try {
        await(SqliteDatabase::open(missing, versioned(1)));
        ADD_FAILURE() << "opened";
    } catch (const SqlError& e) {
        EXPECT_EQ(e.message(), "Cannot open the database file " +
                                   QDir::toNativeSeparators(missing) +
                                   " (No such file or directory): unable to open database file");
    }

    const QString file = path("ro.db");
    await(await(SqliteDatabase::open(file, versioned(1)))->close());
    OpenOptions readOnly;
    readOnly.readOnly = true;
    auto db = await(SqliteDatabase::open(file, readOnly));
    try {
        await(db->execute("INSERT INTO t VALUES (1)"));
        ADD_FAILURE() << "written";
    } catch (const SqlError& e) {
        EXPECT_EQ(e.message(), "The database file " + QDir::toNativeSeparators(file) +
                                   " cannot be written: attempt to write a readonly database");
    }
    await(db->close());

    // Another program holds the file for longer than the connection waits for it.
    auto writer = await(SqliteDatabase::open(file, versioned(1)));
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(file).constData(), &other, SQLITE_OPEN_READWRITE,
                              nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    try {
        await(writer->execute("INSERT INTO t VALUES (1)"));
        ADD_FAILURE() << "written";
    } catch (const SqlError& e) {
        EXPECT_EQ(e.message(), "Another program kept the database file " +
                                   QDir::toNativeSeparators(file) +
                                   " in use longer than the program waits: database is locked");
    }
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    await(writer->close());
}

TEST_F(SqliteDatabaseTest, ConnectionIsDefensive) {
    auto db = await(SqliteDatabase::open(path("def.db"), versioned(1)));
    EXPECT_EQ(await(db->rawQuery("PRAGMA trusted_schema"))[0].valueAt(0), SqlValue(0));
    // Defensive mode forbids writing the schema table directly.
    EXPECT_THROW(await(db->run([](SqlSession& s) {
                     s.executeScript("PRAGMA writable_schema=ON; UPDATE sqlite_master SET sql=''");
                 })),
                 SqlError);
    // A text of two statements is refused rather than half run.
    EXPECT_THROW(await(db->execute("INSERT INTO t VALUES (1); INSERT INTO t VALUES (2)")),
                 SqlError);
    EXPECT_TRUE(await(db->rawQuery("SELECT x FROM t")).isEmpty());
}

}  // namespace

namespace {
class SideReadFileTest : public TempDirTest {};

void execOn(sqlite3* db, const char* sql) {
    char* err = nullptr;
    ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &err), SQLITE_OK) << (err ? err : "");
}
}  // namespace

// A file in write-ahead-log mode too: a read beside the worker ends before a read posted behind
// a later write, so a store that takes its loads as they end never takes the older one last.
TEST_F(SideReadFileTest, AWriteBehindAReadBesideWaitsForItInAWalFile) {
    const QString p = path("wal.db");
    {
        sqlite3* raw = nullptr;
        ASSERT_EQ(sqlite3_open(p.toUtf8().constData(), &raw), SQLITE_OK);
        execOn(raw,
               "PRAGMA journal_mode=WAL; CREATE TABLE t (x INTEGER); INSERT INTO t VALUES (1)");
        sqlite3_close(raw);
    }
    OpenOptions o;
    auto db = await(SqliteDatabase::open(p, o));
    std::atomic<bool> written{false};
    QFuture<qint64> before = db->read([&written](SqlSession& s) {
        for (int i = 0; i < 200 && !written; ++i) QThread::msleep(10);
        // Time for the read behind the write to end, were it free to.
        QThread::msleep(200);
        return s.scalarInteger("SELECT COUNT(*) FROM t");
    });
    QFuture<qint64> write = db->insert("t", Row{{"x", 2}});
    QFuture<void> done = db->run([&written](SqlSession&) { written = true; });
    QFuture<qint64> after =
        db->read([](SqlSession& s) { return s.scalarInteger("SELECT COUNT(*) FROM t"); });
    EXPECT_EQ(await(after), 2);
    // The read posted first, which sees one row, must have ended before the later one.
    EXPECT_TRUE(before.isFinished()) << "the later read ended first";
    await(done);
    EXPECT_EQ(await(before), 1);
    EXPECT_EQ(await(write), 2);
}

// Another program holds the file: a read fails after the five seconds the program waits for
// another program, as a job on the worker does, not after each connection waited them in turn.
TEST_F(SideReadFileTest, AReadBehindAnotherProgramsLockWaitsFiveSecondsOnce) {
    const QString p = path("held.db");
    OpenOptions o;
    o.version = 1;
    o.onCreate = [](SqlSession& s, int) {
        s.execute("CREATE TABLE t (x INTEGER)");
    };
    auto db = await(SqliteDatabase::open(p, o));
    // The readers open at the first read.
    EXPECT_EQ(
        await(db->read([](SqlSession& s) { return s.scalarInteger("SELECT COUNT(*) FROM t"); })),
        0);
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(p.toUtf8().constData(), &other), SQLITE_OK);
    // The first read's reader lets the file go just after its await ends.
    sqlite3_busy_timeout(other, 2000);
    execOn(other, "BEGIN EXCLUSIVE");
    const auto timed = [](QFuture<qint64> f) {
        QElapsedTimer t;
        t.start();
        try {
            await(f);
        } catch (const SqlError&) {
        }
        return t.elapsed();
    };
    const qint64 onWorker =
        timed(db->run([](SqlSession& s) { return s.scalarInteger("SELECT COUNT(*) FROM t"); }));
    const qint64 beside =
        timed(db->read([](SqlSession& s) { return s.scalarInteger("SELECT COUNT(*) FROM t"); }));
    execOn(other, "ROLLBACK");
    sqlite3_close(other);
    EXPECT_LT(beside, onWorker + 1000);
}
