#pragma once

#include <QObject>

#include <functional>

// Turns any number of requests within one event-loop turn into one call, so a
// view redraws once for a burst of store notifications.
class RefreshCoalescer : public QObject {
    Q_OBJECT
public:
    RefreshCoalescer(QObject* owner, std::function<void()> refresh)
        : QObject(owner), m_refresh(std::move(refresh)) {}

    void schedule();
    bool isPending() const { return m_pending; }
    // Runs a scheduled refresh now (a page about to read its own state).
    void flush();
    // Drops a scheduled refresh (the owner draws now by other means).
    void cancel() { m_pending = false; }
    // Listens to `signal` of `sender`.
    template <typename Sender, typename Signal>
    void watch(Sender* sender, Signal signal) {
        connect(sender, signal, this, &RefreshCoalescer::schedule);
    }

private:
    std::function<void()> m_refresh;
    bool m_pending = false;
};
