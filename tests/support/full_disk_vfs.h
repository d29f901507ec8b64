#pragma once

#include <QByteArray>

// While it lives, SQLite connections opened in this process write to files whose names
// contain `marker` as to a full disk: every write fails with SQLITE_FULL. Other files are
// written as usual.
class FullDiskVfs {
public:
    explicit FullDiskVfs(QByteArray marker);
    ~FullDiskVfs();
    FullDiskVfs(const FullDiskVfs&) = delete;
    FullDiskVfs& operator=(const FullDiskVfs&) = delete;

    // Writes refused so far.
    static int refusedWrites();
};
