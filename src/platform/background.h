#pragma once

#include <QFuture>
#include <QPromise>
#include <QtConcurrent>

#include <exception>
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
