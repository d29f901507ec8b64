/*
 * Occupies a database worker with a job that sleeps until a shared flag is set.
 */
#include "support/worker_hold.h"

#include "support/test_env.h"

#include <QThread>

WorkerHold::WorkerHold(const SqliteDatabase::Handle& db)
    : m_released(std::make_shared<std::atomic<bool>>(false)) {
    m_job = db->run([released = m_released](SqlSession&) {
        while (!released->load()) QThread::msleep(1);
    });
}

void WorkerHold::release() {
    // Only the first call waits for the job, so the destructor may follow an explicit release.
    if (m_released->exchange(true))
        return;
    await(m_job);
}
