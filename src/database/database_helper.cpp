#include "database/database_helper.h"

#include "database/schema.h"
#include "platform/errors.h"

#include <QCoroFuture>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// A variable that is set but empty or relative counts as unset.
QString folderVariable(const char* name) {
    const QString v = qEnvironmentVariable(name);
    if (v.isEmpty() || QDir::isRelativePath(v))
        return {};
    return v;
}

struct PathError {
    QString message;
};

void makeFolder(const QString& folder) {
    if (!QDir().mkpath(folder))
        throw PathError{QStringLiteral("Cannot create folder ") + folder};
}

bool writeTestPasses(const QString& folder) {
    QFile f(QDir(folder).filePath(QStringLiteral("test_write.tmp")));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const bool written = f.write("test") == 4;
    f.close();
    return f.remove() && written;
}

QString defaultFolderPath() {
    return QDir(SqliteDatabase::defaultDatabasesPath()).filePath(QStringLiteral("halcyn.db"));
}

}  // namespace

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
    }
    return QDir::toNativeSeparators(path);
}

QFuture<DatabaseHelper::Handle> DatabaseHelper::initDatabase() {
    const QString path = chooseDatabasePath();
    qDebug().noquote() << QStringLiteral("🟢 DATABASE: Using database path: ") + path;
    OpenOptions options;
    options.version = schema::kVersion;
    options.readOnly = false;
    options.singleInstance = true;
    options.onCreate = &schema::onCreate;
    options.onUpgrade = &schema::onUpgrade;
    options.onOpen = &schema::ensureTablesExist;
    return SqliteDatabase::open(QDir::fromNativeSeparators(path), std::move(options));
}

QCoro::Task<DatabaseHelper::Handle> DatabaseHelper::database() {
    // A copy: QCoro moves from an lvalue given to co_return.
    if (m_database && m_database->isOpen())
        co_return Handle(m_database);
    if (!m_pending.isValid() || m_pending.isFinished()) {
        m_pending = initDatabase();
        ++m_generation;
    }
    const quint64 generation = m_generation;
    Handle h = co_await QFuture<Handle>(m_pending);  // throws the open's failure
    // A close or reset that ran while this open was pending owns the outcome.
    if (generation == m_generation) {
        m_database = h;
        m_pending = {};
    }
    co_return h;
}

QCoro::Task<> DatabaseHelper::closeDatabase() {
    if (!m_database)
        co_return;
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
            file = m_database->path();
            Handle h = m_database;
            co_await h->close();
            m_database.reset();
        } else {
            file = QDir::fromNativeSeparators(chooseDatabasePath(false));
        }
        m_pending = {};
        ++m_generation;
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
