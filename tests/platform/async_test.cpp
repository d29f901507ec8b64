#include "platform/async.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFutureWatcher>
#include <QList>
#include <QPromise>

#include <memory>

#include "support/test_env.h"

namespace {

// A database job or a pool task lets its promise go on its own thread, at times only after
// the result was taken. The future must stay finished, or the promise's destructor reports
// it cancelled and finished again, and every watcher still connected wakes a second time.
TEST(TakeResultTest, MovesTheResultOutAndLeavesTheFutureFinished) {
    auto promise = std::make_shared<QPromise<QList<int>>>();
    promise->start();
    const QFuture<QList<int>> future = promise->future();
    QFutureWatcher<QList<int>> watcher;
    int finished = 0;
    int canceled = 0;
    QObject::connect(&watcher, &QFutureWatcherBase::finished, [&] { ++finished; });
    QObject::connect(&watcher, &QFutureWatcherBase::canceled, [&] { ++canceled; });
    watcher.setFuture(future);

    QCoro::Task<QList<int>> taking = takeResult(future);
    promise->addResult(QList<int>{1, 2, 3});
    promise->finish();
    EXPECT_EQ(await(std::move(taking)), (QList<int>{1, 2, 3}));

    promise.reset();
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    EXPECT_TRUE(future.isFinished());
    EXPECT_FALSE(future.isCanceled());
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(canceled, 0);
}

TEST(TakeResultTest, RethrowsTheStoredFailure) {
    QFuture<QList<int>> failed =
        failedFuture<QList<int>>(std::make_exception_ptr(std::runtime_error("no rows")));
    EXPECT_THROW(await(takeResult(failed)), std::runtime_error);
}

TEST(TakeResultTest, APromiseLetGoUnfinishedFailsTheAwait) {
    auto promise = std::make_shared<QPromise<QList<int>>>();
    promise->start();
    const QFuture<QList<int>> future = promise->future();
    QCoro::Task<QList<int>> taking = takeResult(future);
    promise.reset();
    EXPECT_THROW(await(std::move(taking)), AppException);
}

}  // namespace
