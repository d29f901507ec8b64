#include "support/store_test.h"

#include <QDir>
#include <QFile>
#include <QThread>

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
    ASSERT_TRUE(QDir().mkpath(databasePath() + QStringLiteral("/blocked")));
}

StoreTest::WorkerHold::WorkerHold(const SqliteDatabase::Handle& db)
    : m_released(std::make_shared<std::atomic<bool>>(false)) {
    m_job = db->run([released = m_released](SqlSession&) {
        while (!released->load()) QThread::msleep(1);
    });
}

void StoreTest::WorkerHold::release() {
    if (m_released->exchange(true)) return;
    await(m_job);
}
