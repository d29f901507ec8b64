/*
 * Finds the database file, opens it once for all callers, and closes, resets or replaces it.
 * Callers go through database(), which returns the open handle or joins the open in progress kept
 * in m_pending. A generation counter moves on with each new open, reset or replacement, so a
 * coroutine resuming after a wait can tell whether its result is still the current one.
 * replaceDatabase keeps the old file aside while it swaps in the new one, and the first open
 * restores such a copy if the database itself is gone.
 */
#include "database/database_helper.h"

#include "database/schema.h"
#include "platform/async.h"
#include "platform/background.h"
#include "platform/clock.h"
#include "platform/errors.h"
#include "platform/sqlite_files.h"

#include <QCoroFuture>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPromise>

namespace {

// A variable that is set but empty or relative counts as unset.
QString folderVariable(const char* name) {
    // A relative path would depend on the working directory, so the database could end up in a
    // different place from one start to the next.
    const QString v = qEnvironmentVariable(name);
    if (v.isEmpty() || QDir::isRelativePath(v))
        return {};
    return v;
}

// Thrown by makeFolder and caught in chooseDatabasePath, where it switches to the default folder.
struct PathError {
    QString message;
};

void makeFolder(const QString& folder) {
    if (!QDir().mkpath(folder))
        throw PathError{QStringLiteral("Cannot create folder ") + folder};
}

// Tries a real write instead of asking for permissions. The folder passes only if the file can be
// created, written in full and deleted again.
bool writeTestPasses(const QString& folder) {
    QFile f(QDir(folder).filePath(QStringLiteral("test_write.tmp")));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const bool written = f.write("test") == 4;
    f.close();
    // The removal comes first in the condition, so the test file is deleted even after a failed
    // write.
    return f.remove() && written;
}

QString defaultFolderPath() {
    return QDir(SqliteDatabase::defaultDatabasesPath()).filePath(QStringLiteral("halcyn.db"));
}

QString native(const QString& path) {
    return QDir::toNativeSeparators(path);
}

// Companions left beside `file` by a crash: the next open would take them for its own.
void removeStaleCompanions(const QString& file) {
    for (const QString& suffix : sqlite_files::companionSuffixes()) {
        QFile f(file + suffix);
        if (f.exists() && !f.remove()) {
            throw SqlError(QStringLiteral("Cannot delete ") + native(f.fileName()) +
                           QStringLiteral(": ") + f.errorString());
        }
    }
}

// A start that finds no database but a copy kept aside by an import that did not finish
// takes that copy back, rather than creating an empty file.
void restoreAsideCopy(const QString& file) {
    // An existing database always wins; the copy is considered only when there is none.
    if (QFileInfo::exists(file))
        return;
    const QStringList asides = sqlite_files::asideCopies(file);
    if (asides.isEmpty())
        return;
    const QString& aside = asides.first();
    // A journal left under the live name belongs to the lost file and must not be applied to the
    // restored copy.
    removeStaleCompanions(file);
    // The journal first: a crash between the two moves leaves the copy still aside.
    const QString journal = QStringLiteral("-journal");
    if (QFileInfo::exists(aside + journal))
        sqlite_files::replaceFile(aside + journal, file + journal);
    sqlite_files::replaceFile(aside, file);
    qDebug().noquote() << QStringLiteral(
                              "🟡 DATABASE: No database file found; restored the copy kept aside "
                              "by an unfinished import: ") +
                              native(aside);
}

void removeImportLeftovers(const QString& file) {
    for (const QString& leftover : sqlite_files::importLeftovers(file)) {
        // A file that cannot be deleted is passed over without a message and does not disturb the
        // open.
        if (QFile::remove(leftover)) {
            qDebug().noquote()
                << QStringLiteral(
                       "🗑️ DATABASE: Removed a file left by an unfinished import: ") +
                       native(leftover);
        }
    }
    for (const QString& leftover : sqlite_files::removeExportLeftovers(file)) {
        qDebug().noquote()
            << QStringLiteral("🗑️ DATABASE: Removed the copy left by an unfinished export: ") +
                   native(leftover);
    }
}

// What a test's swap seam throws to stop a replacement as a crash would.
struct SwapStopped : std::exception {
    // A type of its own lets replaceDatabase tell a simulated crash from a real failure and skip
    // the clean-up a crash would not have done.
    const char* what() const noexcept override { return "the replacement was stopped"; }
};

}  // namespace

// Tries LOCALAPPDATA, then APPDATA, then the default databases folder. If the chosen folder fails
// the write test, Documents under the user profile is next; a folder that cannot be made at any of
// these steps leads to the default path in the handler below.
QString DatabaseHelper::chooseDatabasePath(bool log) {
    QString path;
    try {
        QString base = folderVariable("LOCALAPPDATA");
        if (base.isEmpty())
            base = folderVariable("APPDATA");
        QString folder;
        if (!base.isEmpty()) {
            folder = QDir(base).filePath(QStringLiteral("Halcyn"));
            makeFolder(folder);
        } else {
            folder = SqliteDatabase::defaultDatabasesPath();
        }
        path = QDir(folder).filePath(QStringLiteral("halcyn.db"));
        makeFolder(QFileInfo(path).absolutePath());
        if (!writeTestPasses(QFileInfo(path).absolutePath())) {
            if (log) {
                qDebug().noquote() << QStringLiteral("🔴 DATABASE: No write permission to ") +
                                          folder +
                                          QStringLiteral(", trying alternative location...");
            }
            const QString profile = folderVariable("USERPROFILE");
            // Without a usable profile the path stays in the folder that failed the test, and the
            // open is tried there.
            if (!profile.isEmpty()) {
                const QString fallback = QDir(profile).filePath(QStringLiteral("Documents/Halcyn"));
                makeFolder(fallback);
                path = QDir(fallback).filePath(QStringLiteral("halcyn.db"));
                if (log) {
                    qDebug().noquote()
                        << QStringLiteral("🟡 DATABASE: Using fallback location: ") + path;
                }
            }
        }
    } catch (const PathError& e) {
        if (log) {
            qDebug().noquote() << QStringLiteral("🔴 DATABASE: Error setting up database path: ") +
                                      e.message;
        }
        path = defaultFolderPath();
        // A profile whose folder was never made: without it the open cannot create the file.
        // A folder that cannot be made leaves the open to fail with its own cause.
        QDir().mkpath(QFileInfo(path).absolutePath());
    }
    return QDir::toNativeSeparators(path);
}

// Used by the normal open and by the replacement, so an imported file passes through the same
// create, upgrade and table checks as any other.
OpenOptions DatabaseHelper::openOptions() {
    OpenOptions options;
    options.version = schema::kVersion;
    options.readOnly = false;
    options.singleInstance = true;
    options.onCreate = &schema::onCreate;
    options.onUpgrade = &schema::onUpgrade;
    options.onOpen = &schema::ensureTablesExist;
    return options;
}

QFuture<DatabaseHelper::Handle> DatabaseHelper::initDatabase() {
    // A place that was set is taken as it is, without the folder search or the write test.
    const QString path = m_place ? native(*m_place) : chooseDatabasePath();
    qDebug().noquote() << QStringLiteral("🟢 DATABASE: Using database path: ") + path;
    const QString file = QDir::fromNativeSeparators(path);
    if (!m_restoreChecked) {
        try {
            restoreAsideCopy(file);
        } catch (...) {
            // Tried again by the next open; never an empty file in the copy's place.
            return failedFuture<Handle>(std::current_exception());
        }
        // Set only after the check went through, so a failed restore is repeated by the next open
        // and a successful one is not.
        m_restoreChecked = true;
    }
    return SqliteDatabase::open(file, openOptions());
}

QCoro::Task<DatabaseHelper::Handle> DatabaseHelper::database() {
    // A copy: QCoro moves from an lvalue given to co_return.
    if (m_database && m_database->isOpen())
        co_return Handle(m_database);
    // Callers that arrive while an open runs share its future, so the file is opened once. A
    // finished future left here, as after a failed open, starts a new attempt instead of repeating
    // the old error.
    if (!m_pending.isValid() || m_pending.isFinished()) {
        m_pending = initDatabase();
        ++m_generation;
    }
    const quint64 generation = m_generation;
    // Awaits a copy of the future, since m_pending may be cleared or replaced during the wait. If
    // the open began as generation 3 and a reset has made it 4, the caller still gets this handle
    // but does not store it.
    Handle h = co_await QFuture<Handle>(m_pending);  // throws the open's failure
    // A close or reset that ran while this open was pending owns the outcome.
    if (generation == m_generation) {
        m_database = h;
        m_pending = {};
    }
    // Leftovers are deleted only after an open has succeeded, and once per helper; the flag is set
    // first so that later callers skip the work.
    if (!m_leftoversRemoved) {
        m_leftoversRemoved = true;
        removeImportLeftovers(h->path());
    }
    co_return h;
}

QCoro::Task<> DatabaseHelper::closeDatabase() {
    if (!m_database)
        co_return;
    // The handle leaves the member before the wait, so a caller of database() during the close
    // starts a new open and does not receive the closing handle.
    Handle h = std::move(m_database);
    m_database.reset();
    ++m_generation;
    co_await h->close();
}

QCoro::Task<bool> DatabaseHelper::resetDatabase() {
    qDebug().noquote() << QStringLiteral("🔄 DATABASE: Starting database reset...");
    try {
        QString file;
        if (m_database) {
            // The path is taken from the open handle, so the file deleted is the one in use.
            file = m_database->path();
            Handle h = m_database;
            co_await h->close();
            m_database.reset();
        } else {
            // Chosen without logging, because the open further down makes the choice again and
            // logs it.
            file = m_place ? *m_place : QDir::fromNativeSeparators(chooseDatabasePath(false));
        }
        // Forgets an open still in progress; otherwise database() below would join it instead of
        // opening the emptied place.
        m_pending = {};
        ++m_generation;
        // A reset asks for an empty file, not for a copy an import kept aside.
        m_restoreChecked = true;
        // The journal goes too: SQLite could otherwise take it for the new file's own and try to
        // roll it back.
        for (const QString& f : QStringList{file, file + QStringLiteral("-journal")}) {
            if (QFileInfo::exists(f)) {
                QFile q(f);
                if (!q.remove()) {
                    throw SqlError(QStringLiteral("Cannot delete ") + QDir::toNativeSeparators(f) +
                                   QStringLiteral(": ") + q.errorString());
                }
                if (f == file) {
                    qDebug().noquote()
                        << QStringLiteral("🗑️ DATABASE: Deleted existing database file");
                }
            }
        }
        m_database = co_await database();
        qDebug().noquote() << QStringLiteral(
            "🟢 DATABASE: Database reset completed successfully");
        co_return true;
    } catch (...) {
        qDebug().noquote() << QStringLiteral("🔴 DATABASE: Error resetting database: ") +
                                  errorText(std::current_exception());
        co_return false;
    }
}

// Does nothing when no seam is set; a seam that returns false stops the replacement at that step.
void DatabaseHelper::stopAt(SwapStep step) const {
    if (m_swapSeam && !m_swapSeam(step))
        throw SwapStopped();
}

QCoro::Task<> DatabaseHelper::replaceDatabase(QString incoming) {
    // A failure here ends the call before anything has changed, with the incoming file still in
    // place.
    Handle current = co_await database();
    const QString live = current->path();
    // Opens asked for from here on wait for the outcome, not for the old file.
    auto promise = std::make_shared<QPromise<Handle>>();
    promise->start();
    m_pending = promise->future();
    const quint64 generation = ++m_generation;
    // Without this, database() would go on returning the old handle, which is about to close.
    m_database.reset();

    Handle opened;
    QString aside;
    bool replaced = false;
    // Errors are recorded and dealt with after the handlers, because C++ allows no co_await inside
    // a catch block.
    std::exception_ptr failure, stopped;
    try {
        // The worker releases the file first: Windows renames no open file.
        co_await current->close();
        current.reset();
        stopAt(SwapStep::Closed);
        // The name is stored before the copy is made, so a copy that fails halfway can still be
        // found and deleted below.
        aside = sqlite_files::freeAsideName(live, Clock::now().toMSecsSinceEpoch());
        co_await runInBackground(
            [](const QString& from, const QString& to) {
                removeStaleCompanions(from);
                sqlite_files::linkOrCopy(from, to);
            },
            live, aside);
        stopAt(SwapStep::AsideKept);
        co_await runInBackground(&sqlite_files::replaceFile, incoming, live);
        // Decides how a later failure is undone: before this point the new files are dropped,
        // after it the old file has to be moved back.
        replaced = true;
        stopAt(SwapStep::Replaced);
        // Opening belongs to the attempt: a file that was swapped in but cannot be opened or
        // upgraded counts as a failure and is rolled back.
        opened = co_await SqliteDatabase::open(live, openOptions());
        stopAt(SwapStep::Opened);
    } catch (const SwapStopped&) {
        stopped = std::current_exception();
    } catch (...) {
        failure = std::current_exception();
    }

    // Leaves the files as the stop found them. Only the handle is closed and the waiting callers
    // are released with the exception.
    if (stopped) {
        if (opened)
            co_await opened->close();
        promise->setException(stopped);
        promise->finish();
        if (generation == m_generation)
            m_pending = {};
        std::rethrow_exception(stopped);
    }
    if (!failure) {
        if (!sqlite_files::removeWithCompanions(aside)) {
            qDebug().noquote() << QStringLiteral("🔴 DATABASE: Cannot delete ") + native(aside) +
                                      QStringLiteral("; it goes at the next start");
        }
    } else {
        // The swap did not complete, so the incoming file and the copy are both discarded. The
        // name is empty if the failure came before one was chosen.
        if (!replaced) {
            sqlite_files::removeWithCompanions(incoming);
            if (!aside.isEmpty())
                QFile::remove(aside);
        } else {
            // The old file comes back over the new one in one step.
            try {
                co_await runInBackground(
                    [](const QString& from, const QString& to) {
                        // Companions written for the new file must not be applied to the old one.
                        removeStaleCompanions(to);
                        sqlite_files::replaceFile(from, to);
                    },
                    aside, live);
            } catch (...) {
                // The copy stays on disk when it cannot be put back, and the first failure is
                // still the one reported to the caller.
                qDebug().noquote() << QStringLiteral("🔴 DATABASE: Cannot put back ") +
                                          native(aside) + QStringLiteral(": ") +
                                          errorText(std::current_exception());
            }
        }
        // After a failed import the database is opened again, so the rest of the program can go on
        // working.
        try {
            opened = co_await SqliteDatabase::open(live, openOptions());
        } catch (...) {
            opened.reset();  // stays closed; the next use tries again
        }
    }
    // Waiting callers receive an error only if nothing could be opened. When the import fails but
    // the old file opens again, they get that handle, while the caller of this method still gets
    // the failure.
    if (opened)
        promise->addResult(opened);
    else
        promise->setException(failure);
    promise->finish();
    // If a reset moved the generation on during the replacement, its handle and pending open are
    // left alone.
    if (generation == m_generation) {
        m_database = opened;
        m_pending = {};
    }
    if (failure)
        std::rethrow_exception(failure);
}
