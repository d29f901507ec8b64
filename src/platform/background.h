#pragma once

#include <QFuture>
#include <QPromise>
#include <QtConcurrent>

#include <exception>
#include <memory>
#include <thread>
#include <type_traits>

class QThreadPool;

// The program's own pool for work off the GUI thread. Qt's global pool is left to Qt, whose
// painting waits on it (scaled pixmaps): a slow export there held up every repaint, and on a
// two-core machine two exports waiting for the GUI thread held it up for good.
QThreadPool* backgroundPool();

// Runs f(args...) on the background pool. Whatever it throws is rethrown unchanged where
// the future is awaited (a plain QtConcurrent::run wraps anything but a QException).
template <typename F, typename... Args>
auto runInBackground(F f, Args... args) -> QFuture<std::invoke_result_t<F, Args...>> {
    using R = std::invoke_result_t<F, Args...>;
    return QtConcurrent::run(
        backgroundPool(),
        [f = std::move(f)](QPromise<R>& promise, Args... a) {
            try {
                if constexpr (std::is_void_v<R>)
                    f(std::move(a)...);
                else
                    promise.addResult(f(std::move(a)...));
            } catch (...) {
                promise.setException(std::current_exception());
            }
        },
        std::move(args)...);
}

// Runs f(args...) on a thread of its own that nothing waits for, not even the program's end:
// for a read that may block with no end in sight (a pipe no one writes to, a network share
// that stopped answering), which on a pool would keep the process alive after its window
// closed. Whatever it throws is rethrown where the future is awaited.
template <typename F, typename... Args>
auto runAbandonable(F f, Args... args) -> QFuture<std::invoke_result_t<F, Args...>> {
    using R = std::invoke_result_t<F, Args...>;
    auto promise = std::make_shared<QPromise<R>>();
    promise->start();
    QFuture<R> future = promise->future();
    std::thread([promise, f = std::move(f), ... a = std::move(args)]() mutable {
        try {
            if constexpr (std::is_void_v<R>)
                f(std::move(a)...);
            else
                promise->addResult(f(std::move(a)...));
        } catch (...) {
            promise->setException(std::current_exception());
        }
        promise->finish();
    }).detach();
    return future;
}
