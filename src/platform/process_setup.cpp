#include "platform/process_setup.h"

#include <QByteArray>
#include <QtGlobal>

#if defined(__GLIBC__)
#include <malloc.h>
#endif
#if defined(Q_OS_LINUX) && defined(__GLIBC__)
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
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
#if defined(Q_OS_LINUX) && defined(__GLIBC__)
    // Where memory is virtualised a first touch of a page costs tens of microseconds, and
    // the first frames touch thousands of fresh 4 KB heap pages (the window's backing store
    // alone nearly a thousand). The GUI thread's heap is grown once, here, and marked for
    // transparent huge pages: those frames fault in a few 2 MB pages instead. The heap keeps
    // the room (under the trim threshold above) and blocks up to 8 MB come from it.
    constexpr std::size_t kHeapRoom = 30 * 1024 * 1024;
    constexpr std::uintptr_t kHugePage = 2 * 1024 * 1024;
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    if (void* room = std::malloc(kHeapRoom)) {
        const auto first =
            (reinterpret_cast<std::uintptr_t>(room) + kHugePage - 1) & ~(kHugePage - 1);
        const auto end = reinterpret_cast<std::uintptr_t>(sbrk(0)) & ~(kHugePage - 1);
        // A block outside the heap (mmap) has its own pages and says nothing of the heap's.
        if (end > first && reinterpret_cast<std::uintptr_t>(room) < end)
            madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
        std::free(room);
    }
    mallopt(M_MMAP_THRESHOLD, 8 * 1024 * 1024);
#endif
}
