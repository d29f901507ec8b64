#include "app/single_instance.h"

#include "fluent/content_dialog.h"
#include "platform/async.h"

#include <QApplication>
#include <QDebug>
#include <QDir>
#include <QLockFile>

#include <cstdio>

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

}  // namespace

InstanceLock::InstanceLock(const QString& databasePath)
    : m_lock(std::make_unique<QLockFile>(databasePath + QStringLiteral(".lock"))) {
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
    qWarning().noquote() << QStringLiteral("🔴 DATABASE: Cannot write the lock file ") +
                                QDir::toNativeSeparators(m_lock->fileName()) +
                                QStringLiteral("; starting without it");
    return true;
}

int refuseSecondStart() {
    std::fprintf(stderr, "%s\n", InstanceLock::kAlreadyRunningText.toLocal8Bit().constData());
    std::fflush(stderr);
    if (!hasDisplay())
        return InstanceLock::kAlreadyRunningExitCode;
    detach(showRefusal());
    QApplication::exec();
    return InstanceLock::kAlreadyRunningExitCode;
}
