/*
 * Gives tests a private folder, a record of log lines and a way to wait for asynchronous work.
 * Environment variables and Qt's message handler belong to the whole process, so what SetUp() and
 * LogCapture change is seen by all code running meanwhile.
 */
#include "support/test_env.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QEvent>
#include <QEventLoop>
#include <QThread>

void TempDirTest::SetUp() {
    ASSERT_TRUE(m_dir.isValid());
    qputenv("LOCALAPPDATA", m_dir.path().toUtf8());
    qunsetenv("APPDATA");
    qunsetenv("USERPROFILE");
}

// Changes a copy for the child process; the test's own environment stays as it is.
QProcessEnvironment TempDirTest::programEnvironment(const QString& remoteHost) const {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LOCALAPPDATA"), path());
    env.insert(QStringLiteral("HOME"), path(QStringLiteral("home")));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), path(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_DATA_HOME"), path(QStringLiteral("data")));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("HALCYN_REMOTE_HOST"), remoteHost);
    env.remove(QStringLiteral("APPDATA"));
    env.remove(QStringLiteral("USERPROFILE"));
#if defined(HALCYN_SANITIZE)
    // The program is built with the sanitizers too; it takes the tests' list of leaks that
    // are not ours, since only the test binaries carry it built in.
    env.insert(QStringLiteral("LSAN_OPTIONS"),
               QStringLiteral("suppressions=" HALCYN_SOURCE_DIR "/tests/sanitizer/lsan.supp"));
#endif
    return env;
}

void TempDirTest::TearDown() {
    qunsetenv("LOCALAPPDATA");
}

QString TempDirTest::path(const QString& name) const {
    return name.isEmpty() ? m_dir.path() : QDir(m_dir.path()).filePath(name);
}

QString TempDirTest::databasePath() const {
    return path(QStringLiteral("Halcyn/halcyn.db"));
}

QString TempDirTest::unopenableDatabaseText(const QString& file) const {
    return QStringLiteral("Cannot open the database file ") +
           QDir::toNativeSeparators(file.isEmpty() ? databasePath() : file) +
           QStringLiteral(" (No such file or directory): unable to open database file");
}

namespace {
// Qt takes a plain function as handler, with no object attached, so all captures share these
// lines. The mutex is needed because the handler runs on whichever thread logs.
std::mutex g_logMutex;
QStringList g_lines;
int g_captures = 0;
}  // namespace

LogCapture::LogCapture() {
    std::lock_guard lock(g_logMutex);
    // Only the outermost capture starts afresh; a nested one also sees the lines gathered before
    // it.
    if (g_captures++ == 0)
        g_lines.clear();
    m_previous = qInstallMessageHandler(&LogCapture::handler);
}

LogCapture::~LogCapture() {
    // Each capture puts back the handler it found, so nested ones must end in reverse order of
    // their making.
    qInstallMessageHandler(m_previous);
    std::lock_guard lock(g_logMutex);
    --g_captures;
}

void LogCapture::handler(QtMsgType, const QMessageLogContext&, const QString& msg) {
    std::lock_guard lock(g_logMutex);
    g_lines.append(msg);
}

QStringList LogCapture::lines() const {
    std::lock_guard lock(g_logMutex);
    return g_lines;
}

bool LogCapture::contains(const QString& needle) const {
    // lines() returns a copy taken under the lock, so the search itself holds no lock and logging
    // can go on.
    for (const QString& l : lines())
        if (l.contains(needle))
            return true;
    return false;
}

bool waitUntil(const std::function<bool()>& predicate, int timeoutMs) {
    QDeadlineTimer deadline(timeoutMs);
    // The predicate is tested before the deadline, so a condition that already holds succeeds even
    // with a timeout of 0.
    while (!predicate()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        // Outside an event loop deleteLater() waits for this explicit call.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Gives worker threads time to run instead of spinning at full speed.
        QThread::msleep(1);
    }
    return true;
}
