#include "platform/background.h"

#include <QThread>
#include <QThreadPool>

#include <algorithm>

QThreadPool* backgroundPool() {
    // A few threads even on one core: much of the work waits on the disk, and a task may
    // wait for another it started.
    static QThreadPool pool;
    static const bool sized = [] {
        pool.setMaxThreadCount(std::max(QThread::idealThreadCount(), 4));
        return true;
    }();
    (void)sized;
    return &pool;
}
