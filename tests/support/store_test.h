#pragma once

#include "database/database_helper.h"
#include "support/test_env.h"
#include "support/worker_hold.h"

#include <QObject>
#include <QSignalSpy>

// A test of a store over a fresh database in the test's folder. The handle
// `db` is the one the stores use, for seeding and checking rows.
class StoreTest : public TempDirTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Every later database call fails: the connection is closed and the file's
    // place becomes a link to nowhere, so the next open is refused.
    void breakDatabase();

    DatabaseHelper helper;
    SqliteDatabase::Handle db;
};

// Counts a store's change notifications.
template <typename Store>
QSignalSpy notifications(Store& store) {
    return QSignalSpy(&store, &Store::changed);
}
