#include "app/single_instance.h"

#include "fluent/content_dialog.h"
#include "platform/async.h"

#include <QApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QLockFile>

#include <cstdio>

#if !defined(Q_OS_WIN)
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#endif

namespace {

bool hasDisplay() {
    const QString platform = QGuiApplication::platformName();
    return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

QCoro::Task<> showRefusal() {
    co_await fluent::ContentDialog::inform(nullptr, QStringLiteral("Halcyn"),
                                           InstanceLock::kAlreadyRunningText);
    QCoreApplication::exit(InstanceLock::kAlreadyRunningExitCode);
}

void warnUnwritable(const QString& path) {
    qWarning().noquote() << QStringLiteral("🔴 DATABASE: Cannot write the lock file ") +
                                QDir::toNativeSeparators(path) +
                                QStringLiteral("; starting without it");
}
}  // namespace

#if defined(Q_OS_WIN)

InstanceLock::InstanceLock(const QString& databasePath)
    : m_path(databasePath + QStringLiteral(".lock")), m_lock(std::make_unique<QLockFile>(m_path)) {
    // Never stale by age: a program that runs for days keeps its lock. A dead one's is
    // recognised by its process id.
    m_lock->setStaleLockTime(0);
}

InstanceLock::~InstanceLock() = default;

bool InstanceLock::acquire() {
    if (m_lock->tryLock(0))
        return true;
    if (m_lock->error() == QLockFile::LockFailedError)
        return false;
    warnUnwritable(m_path);
    return true;
}

#else

InstanceLock::InstanceLock(const QString& databasePath)
    : m_path(databasePath + QStringLiteral(".lock")) {}

InstanceLock::~InstanceLock() {
    // The file stays: removing it could let a program starting now lock a file that the
    // next one no longer finds.
    if (m_fd >= 0)
        ::close(m_fd);
}

bool InstanceLock::acquire() {
    if (m_fd >= 0)
        return true;
    // Not inherited by programs this one starts, which would hold the lock on after it.
    const int fd =
        ::open(QFile::encodeName(m_path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        warnUnwritable(m_path);
        return true;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const bool held = errno == EWOULDBLOCK;
        ::close(fd);
        if (!held)
            warnUnwritable(m_path);
        return !held;
    }
    m_fd = fd;
    // Who holds it, for whoever looks; the lock itself is the kernel's.
    const QByteArray pid = QByteArray::number(QCoreApplication::applicationPid()) + '\n';
    if (::ftruncate(fd, 0) != 0 || ::write(fd, pid.constData(), size_t(pid.size())) < 0) {
        // The lock holds all the same.
    }
    return true;
}

#endif

int refuseSecondStart() {
    std::fprintf(stderr, "%s\n", InstanceLock::kAlreadyRunningText.toLocal8Bit().constData());
    std::fflush(stderr);
    if (!hasDisplay())
        return InstanceLock::kAlreadyRunningExitCode;
    detach(showRefusal());
    QApplication::exec();
    return InstanceLock::kAlreadyRunningExitCode;
}
