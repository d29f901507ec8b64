#pragma once

#include <QString>

#include <memory>

class QLockFile;

// One running program per database place: a lock file beside the database, taken before the
// window shows and held until the program ends. A lock left by a program that no longer
// runs is taken over. Where the system locks files for a process (not on Windows), the lock
// is the kernel's on the open file: it ends with the process however it ends, and taking it
// writes nothing that must reach the disk first.
class InstanceLock {
public:
    static constexpr int kAlreadyRunningExitCode = 3;
    static inline const QString kAlreadyRunningText =
        QStringLiteral("Halcyn is already running with this database.");

    explicit InstanceLock(const QString& databasePath);
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // False only while another running program holds the lock. A lock file that cannot be
    // written at all does not stop the start; the database's own open then says why.
    bool acquire();

private:
    QString m_path;
#if defined(Q_OS_WIN)
    std::unique_ptr<QLockFile> m_lock;
#else
    int m_fd = -1;
#endif
};

// Says that another program holds the database: on standard error, and in a dialog when
// there is a display. Returns the exit code once the dialog is closed; runs the event loop
// for the dialog, so main returns its result at once.
int refuseSecondStart();
