#include "platform/process_setup.h"

#include <QByteArray>
#include <QtGlobal>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

void prepareProcess() {
#if defined(Q_OS_LINUX)
    // Without TZ, Qt reads the zone file again on every local-time conversion,
    // and every stored date is one; naming the system zone makes them cheap.
    if (qEnvironmentVariableIsEmpty("TZ"))
        qputenv("TZ", ":/etc/localtime");
#endif
#if defined(__GLIBC__)
    // Records are decoded on the database worker, whose malloc arena would
    // otherwise give its pages back after every large read and fault them in
    // again on the next; keeping some slack makes reloads several times faster.
    mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024);
    mallopt(M_TOP_PAD, 16 * 1024 * 1024);
#endif
}
