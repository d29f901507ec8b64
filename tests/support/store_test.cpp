/*
 * Opens the database in the test's own folder, and lets go of `db` before closing so that the
 * fixture keeps no handle past it.
 */
#include "support/store_test.h"

#include <QFile>

void StoreTest::SetUp() {
    TempDirTest::SetUp();
    db = await(helper.database());
}

void StoreTest::TearDown() {
    db.reset();
    await(helper.closeDatabase());
    TempDirTest::TearDown();
}

void StoreTest::breakDatabase() {
    db.reset();
    await(helper.closeDatabase());
    ASSERT_TRUE(QFile::remove(databasePath()));
    ASSERT_TRUE(QFile::link(path(QStringLiteral("nowhere/halcyn.db")), databasePath()));
}
