#include "platform/background.h"

#include <gtest/gtest.h>

#include <QSemaphore>
#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// Qt's painting waits on its global pool, so background work that waits (an export that
// takes long, a build held for the GUI thread) must leave that pool free, on any number of
// cores.
TEST(BackgroundTest, WaitingWorkLeavesQtsOwnPoolFree) {
    const auto gate = std::make_shared<QSemaphore>();
    const int waiting = std::max(QThreadPool::globalInstance()->maxThreadCount(),
                                 backgroundPool()->maxThreadCount());
    std::vector<QFuture<int>> held;
    for (int i = 0; i < waiting; ++i)
        held.push_back(runInBackground([gate] {
            gate->acquire();
            return 1;
        }));
    QThread::msleep(50);

    QSemaphore ran;
    const bool started = QThreadPool::globalInstance()->tryStart([&ran] { ran.release(); });
    EXPECT_TRUE(started && ran.tryAcquire(1, 5000)) << "Qt's pool is taken by our work";

    gate->release(waiting);
    for (QFuture<int>& f : held) EXPECT_EQ(f.result(), 1);
}

}  // namespace
