/*
 * Lets a test run SQLite against a disk that is full for chosen files. While the object lives, a
 * shim is SQLite's default VFS and hands its work to the real one, but a write to a file whose
 * name contains the marker is counted and fails with SQLITE_FULL. The callbacks are plain C
 * functions, so their state is shared by the whole process and only one such object may exist at a
 * time. A database opened before the shim is registered keeps the VFS it had.
 */
#include "support/full_disk_vfs.h"

#include <sqlite3.h>

#include <atomic>
#include <cstring>

namespace {

// The default VFS found at construction; it does the real work and becomes the default again at
// the end.
sqlite3_vfs* g_real = nullptr;
sqlite3_vfs g_vfs;
QByteArray g_marker;
// Atomic because writes may come from another thread than the one that reads the count.
std::atomic<int> g_refused{0};

// The real file lives right behind this header in the same block.
struct ShimFile {
    // Has to stay the first member: SQLite knows the file only as a sqlite3_file*, and the casts
    // back to ShimFile rely on both having the same address.
    sqlite3_file base;
    bool full;
    // `this + 1` is the first byte after the header. SQLite allocates the block by the VFS's
    // szOsFile, which the constructor makes large enough for both parts.
    sqlite3_file* real() { return reinterpret_cast<sqlite3_file*>(this + 1); }
};

sqlite3_file* real(sqlite3_file* f) {
    return reinterpret_cast<ShimFile*>(f)->real();
}

// This and the forwards below pass on the inner file, since the real methods would otherwise take
// the shim's header for their own data.
int shimClose(sqlite3_file* f) {
    return real(f)->pMethods->xClose(real(f));
}
int shimRead(sqlite3_file* f, void* p, int n, sqlite3_int64 o) {
    return real(f)->pMethods->xRead(real(f), p, n, o);
}
int shimWrite(sqlite3_file* f, const void* p, int n, sqlite3_int64 o) {
    // Refused before the real file is touched, so its content stays as it was. Reads, truncation
    // and syncs still go through.
    if (reinterpret_cast<ShimFile*>(f)->full) {
        ++g_refused;
        return SQLITE_FULL;
    }
    return real(f)->pMethods->xWrite(real(f), p, n, o);
}
int shimTruncate(sqlite3_file* f, sqlite3_int64 size) {
    return real(f)->pMethods->xTruncate(real(f), size);
}
int shimSync(sqlite3_file* f, int flags) {
    return real(f)->pMethods->xSync(real(f), flags);
}
int shimFileSize(sqlite3_file* f, sqlite3_int64* size) {
    return real(f)->pMethods->xFileSize(real(f), size);
}
int shimLock(sqlite3_file* f, int l) {
    return real(f)->pMethods->xLock(real(f), l);
}
int shimUnlock(sqlite3_file* f, int l) {
    return real(f)->pMethods->xUnlock(real(f), l);
}
int shimCheckReservedLock(sqlite3_file* f, int* out) {
    return real(f)->pMethods->xCheckReservedLock(real(f), out);
}
int shimFileControl(sqlite3_file* f, int op, void* arg) {
    return real(f)->pMethods->xFileControl(real(f), op, arg);
}
int shimSectorSize(sqlite3_file* f) {
    return real(f)->pMethods->xSectorSize(real(f));
}
int shimDeviceCharacteristics(sqlite3_file* f) {
    return real(f)->pMethods->xDeviceCharacteristics(real(f));
}
int shimShmMap(sqlite3_file* f, int region, int size, int extend, void volatile** p) {
    return real(f)->pMethods->xShmMap(real(f), region, size, extend, p);
}
int shimShmLock(sqlite3_file* f, int offset, int n, int flags) {
    return real(f)->pMethods->xShmLock(real(f), offset, n, flags);
}
void shimShmBarrier(sqlite3_file* f) {
    real(f)->pMethods->xShmBarrier(real(f));
}
int shimShmUnmap(sqlite3_file* f, int deleteFlag) {
    return real(f)->pMethods->xShmUnmap(real(f), deleteFlag);
}
int shimFetch(sqlite3_file* f, sqlite3_int64 o, int n, void** p) {
    return real(f)->pMethods->xFetch(real(f), o, n, p);
}
int shimUnfetch(sqlite3_file* f, sqlite3_int64 o, void* p) {
    return real(f)->pMethods->xUnfetch(real(f), o, p);
}

// The entries follow the member order of sqlite3_io_methods and cannot be moved. Version 3
// announces the shared-memory and fetch methods, so the real file must offer them too.
const sqlite3_io_methods kMethods = {
    3,
    shimClose,
    shimRead,
    shimWrite,
    shimTruncate,
    shimSync,
    shimFileSize,
    shimLock,
    shimUnlock,
    shimCheckReservedLock,
    shimFileControl,
    shimSectorSize,
    shimDeviceCharacteristics,
    shimShmMap,
    shimShmLock,
    shimShmBarrier,
    shimShmUnmap,
    shimFetch,
    shimUnfetch,
};

int shimOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
    auto* s = reinterpret_cast<ShimFile*>(f);
    // The name is null for a temporary file, which is then never marked. A marker found in a
    // database's name also matches its journal and WAL, as SQLite names those by adding a suffix.
    s->full = name && std::strstr(name, g_marker.constData());
    const int rc = g_real->xOpen(g_real, name, s->real(), flags, outFlags);
    // SQLite calls xClose even after a failed open if pMethods is set, so it is set only where the
    // real file has methods to forward to.
    s->base.pMethods = s->real()->pMethods ? &kMethods : nullptr;
    return rc;
}
// The real VFS gets its own pointer, not the shim's, because it may read its private data through
// it.
int shimDelete(sqlite3_vfs*, const char* name, int syncDir) {
    return g_real->xDelete(g_real, name, syncDir);
}
int shimAccess(sqlite3_vfs*, const char* name, int flags, int* out) {
    return g_real->xAccess(g_real, name, flags, out);
}
int shimFullPathname(sqlite3_vfs*, const char* name, int n, char* out) {
    return g_real->xFullPathname(g_real, name, n, out);
}
void* shimDlOpen(sqlite3_vfs*, const char* name) {
    return g_real->xDlOpen(g_real, name);
}
void shimDlError(sqlite3_vfs*, int n, char* out) {
    g_real->xDlError(g_real, n, out);
}
void (*shimDlSym(sqlite3_vfs*, void* h, const char* sym))(void) {
    return g_real->xDlSym(g_real, h, sym);
}
void shimDlClose(sqlite3_vfs*, void* h) {
    g_real->xDlClose(g_real, h);
}
int shimRandomness(sqlite3_vfs*, int n, char* out) {
    return g_real->xRandomness(g_real, n, out);
}
int shimSleep(sqlite3_vfs*, int us) {
    return g_real->xSleep(g_real, us);
}
int shimCurrentTime(sqlite3_vfs*, double* out) {
    return g_real->xCurrentTime(g_real, out);
}
int shimGetLastError(sqlite3_vfs*, int n, char* out) {
    return g_real->xGetLastError(g_real, n, out);
}
int shimCurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* out) {
    return g_real->xCurrentTimeInt64(g_real, out);
}

}  // namespace

FullDiskVfs::FullDiskVfs(QByteArray marker) {
    // Null asks for the current default. This must come before the shim is registered, or the shim
    // would forward to itself.
    g_real = sqlite3_vfs_find(nullptr);
    g_marker = std::move(marker);
    g_refused = 0;
    g_vfs = sqlite3_vfs{};
    // Version 2 ends at xCurrentTimeInt64, so SQLite does not look for the later system-call
    // members, which stay null here.
    g_vfs.iVersion = 2;
    // With a header of 16 bytes and a real file of 120, SQLite would set aside 136 for each open
    // file.
    g_vfs.szOsFile = int(sizeof(ShimFile)) + g_real->szOsFile;
    g_vfs.mxPathname = g_real->mxPathname;
    g_vfs.zName = "halcyn-test-full-disk";
    g_vfs.xOpen = shimOpen;
    g_vfs.xDelete = shimDelete;
    g_vfs.xAccess = shimAccess;
    g_vfs.xFullPathname = shimFullPathname;
    g_vfs.xDlOpen = shimDlOpen;
    g_vfs.xDlError = shimDlError;
    g_vfs.xDlSym = shimDlSym;
    g_vfs.xDlClose = shimDlClose;
    g_vfs.xRandomness = shimRandomness;
    g_vfs.xSleep = shimSleep;
    g_vfs.xCurrentTime = shimCurrentTime;
    g_vfs.xGetLastError = shimGetLastError;
    g_vfs.xCurrentTimeInt64 = shimCurrentTimeInt64;
    // The 1 makes it the default, so code that opens a database without naming a VFS gets the
    // shim.
    sqlite3_vfs_register(&g_vfs, 1);
}

FullDiskVfs::~FullDiskVfs() {
    sqlite3_vfs_unregister(&g_vfs);
    // Registering a VFS that is already known is allowed and makes it the default again.
    sqlite3_vfs_register(g_real, 1);
}

// Counts from the latest construction; reading does not reset it.
int FullDiskVfs::refusedWrites() {
    return g_refused.load();
}
