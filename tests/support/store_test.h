#pragma once

#include "database/database_helper.h"
#include "support/test_env.h"

#include <QObject>
#include <QSignalSpy>

#include <atomic>
#include <memory>

// A test of a store over a fresh database in the test's folder. The handle
// `db` is the one the stores use, for seeding and checking rows.
class StoreTest : public TempDirTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Every later database call fails: the connection is closed and the file's
    // place becomes a folder, so the next open is refused.
    void breakDatabase();

    // Keeps the database worker busy until released, so that operations
    // started meanwhile cannot finish before the test has started them all.
    class WorkerHold {
    public:
        explicit WorkerHold(const SqliteDatabase::Handle& db);
        ~WorkerHold() { release(); }
        void release();

    private:
        std::shared_ptr<std::atomic<bool>> m_released;
        QFuture<void> m_job;
    };

    DatabaseHelper helper;
    SqliteDatabase::Handle db;
};

// Counts a store's change notifications.
template <typename Store>
QSignalSpy notifications(Store& store) {
    return QSignalSpy(&store, &Store::changed);
}
