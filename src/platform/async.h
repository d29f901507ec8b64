#pragma once

#include <QCoroFuture>
#include <QCoroTask>
#include <QDebug>
#include <QFuture>
#include <QPromise>

#include <memory>

#include "platform/errors.h"

// Starts a task without waiting for it. An un-awaited QCoro task swallows
// whatever it throws, so the failure is caught and logged here.
void detach(QCoro::Task<> task);

// A finished future holding a value or a failure, for synchronous answers of
// asynchronous interfaces.
template <typename T>
QFuture<T> readyFuture(T value) {
    QPromise<T> p;
    p.start();
    p.addResult(std::move(value));
    p.finish();
    return p.future();
}

// Awaits a future and moves its result out. Awaiting the future itself copies
// the result, and a list still shared with the future's store is deep-copied by
// the first change.
//
// Not QFuture::takeResult: it resets the future's state, and a QPromise that its
// thread lets go only afterwards (a database job, a pool task) then reports the
// future cancelled and finished once more, so a watcher still waiting for its
// deferred delete resumes the coroutine it woke, which has ended.
template <typename T>
QCoro::Task<T> takeResult(QFuture<T> future) {
    co_await QFuture<void>(future);  // rethrows the stored failure
    // A promise let go before it finished leaves a cancelled future with no result.
    if (future.resultCount() < 1)
        throw AppException(QStringLiteral("The work ended without a result"));
    // The store holds the result in a heap object of its own, not a const one.
    T result = std::move(const_cast<T&>(*future.constBegin()));
    co_return result;
}

inline QFuture<void> readyFuture() {
    QPromise<void> p;
    p.start();
    p.finish();
    return p.future();
}

template <typename T>
QFuture<T> failedFuture(std::exception_ptr e) {
    QPromise<T> p;
    p.start();
    p.setException(e);
    p.finish();
    return p.future();
}
