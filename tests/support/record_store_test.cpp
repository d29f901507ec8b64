/*
 * Opens a database for each test, runs SQL on it by waiting for the asynchronous calls, and checks
 * how stores behave when the database cannot be opened. breakDatabase and mendDatabase work as a
 * pair on the same file; in between, db is null and the SQL helpers must not be used. asFalse and
 * expectRefused serve tables of failing store calls.
 */
#include "support/record_store_test.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>

void RecordStoreTest::SetUp() {
    TempDirTest::SetUp();
    db = await(helper.database());
}

void RecordStoreTest::TearDown() {
    if (db && db->isOpen()) {
        // Queued behind every write already posted; each write's coroutine
        // then lets go of its handle when it resumes.
        await(db->execute(QStringLiteral("SELECT 1")));
        // The fixture holds one reference and the helper another while this is its current handle;
        // any beyond these belong to work still running.
        const long owners = helper.currentHandle() == db ? 2 : 1;
        EXPECT_TRUE(waitUntil([&] { return db.use_count() <= owners; }));
    }
    TempDirTest::TearDown();
}

void RecordStoreTest::exec(const QString& sql, const SqlArgs& args) {
    await(db->execute(sql, args));
}

qint64 RecordStoreTest::insert(const QString& table, const Row& values) {
    return await(db->insert(table, values));
}

qint64 RecordStoreTest::count(const QString& table) {
    return await(db->rawQuery(QStringLiteral("SELECT COUNT(*) AS n FROM ") + table))
        .first()
        .value(QStringLiteral("n"))
        .toInteger();
}

Rows RecordStoreTest::select(const QString& sql, const SqlArgs& args) {
    return await(db->rawQuery(sql, args));
}

// Text that does not parse yields a default Timestamp besides the failure, so the test runs on.
Timestamp RecordStoreTest::at(const QString& iso) {
    const std::optional<Timestamp> t = Timestamp::parse(iso);
    EXPECT_TRUE(t.has_value()) << iso.toStdString();
    return t.value_or(Timestamp());
}

std::unique_ptr<DatabaseHelper> RecordStoreTest::unopenableHelper() {
    const QString elsewhere = path(QStringLiteral("blocked"));
    EXPECT_TRUE(QDir().mkpath(elsewhere + QStringLiteral("/Halcyn")));
    // The folder "nowhere" is not created, so opening through the link cannot make a new file
    // either.
    EXPECT_TRUE(QFile::link(elsewhere + QStringLiteral("/nowhere/halcyn.db"),
                            elsewhere + QStringLiteral("/Halcyn/halcyn.db")));
    qputenv("LOCALAPPDATA", elsewhere.toUtf8());
    return std::make_unique<DatabaseHelper>();
}

void RecordStoreTest::breakDatabase() {
    // The fixture's own reference goes first, so it does not keep the connection alive while the
    // file is moved.
    db.reset();
    await(helper.closeDatabase());
    ASSERT_TRUE(QFile::rename(databasePath(), databasePath() + QStringLiteral(".kept")));
    ASSERT_TRUE(QFile::link(path(QStringLiteral("nowhere/halcyn.db")), databasePath()));
}

void RecordStoreTest::mendDatabase() {
    // This removes the link itself and so frees the name for the kept file.
    ASSERT_TRUE(QFile::remove(databasePath()));
    ASSERT_TRUE(QFile::rename(databasePath() + QStringLiteral(".kept"), databasePath()));
    db = await(helper.database());
}

QCoro::Task<bool> asFalse(QCoro::Task<> task) {
    // An exception passes through to the caller; false only stands for a load that ended normally.
    co_await std::move(task);
    co_return false;
}

void expectRefused(Provider& store, const StoreCall& call) {
    QSignalSpy spy(&store, &Provider::changed);
    // Starts as true, so a call that throws cannot pass as a refusal.
    bool result = true;
    EXPECT_NO_THROW(result = await(call.run()));
    EXPECT_FALSE(result);
    EXPECT_EQ(spy.count(), call.notifications);
    EXPECT_FALSE(store.isLoading());
}
