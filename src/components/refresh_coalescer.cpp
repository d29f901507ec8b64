/*
 * A queued flush() does the refresh; once m_pending is cleared, a leftover queued call does
 * nothing.
 */
#include "components/refresh_coalescer.h"

#include <QMetaObject>

void RefreshCoalescer::schedule() {
    if (m_pending)
        return;
    m_pending = true;
    QMetaObject::invokeMethod(this, &RefreshCoalescer::flush, Qt::QueuedConnection);
}

void RefreshCoalescer::flush() {
    if (!m_pending)
        return;
    // Cleared before the call, so a refresh that schedules again gets a new flush.
    m_pending = false;
    m_refresh();
}
