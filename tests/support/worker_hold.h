#pragma once

#include "platform/sqlite_database.h"

#include <QFuture>

#include <atomic>
#include <memory>

// Keeps a connection's worker busy until released, so that operations started meanwhile
// cannot finish before the test has started them all, or looked at what they show while
// they wait.
class WorkerHold {
public:
    explicit WorkerHold(const SqliteDatabase::Handle& db);
    ~WorkerHold() { release(); }
    void release();

private:
    std::shared_ptr<std::atomic<bool>> m_released;
    QFuture<void> m_job;
};
