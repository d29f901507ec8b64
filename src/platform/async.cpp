#include "platform/async.h"

namespace {
QCoro::Task<> guarded(QCoro::Task<> task) {
    try {
        co_await std::move(task);
    } catch (...) {
        qWarning().noquote() << "Background task failed:" << errorText(std::current_exception());
    }
}
}  // namespace

void detach(QCoro::Task<> task) {
    // The returned task of a coroutine that has started runs to its end on its own.
    guarded(std::move(task));
}
