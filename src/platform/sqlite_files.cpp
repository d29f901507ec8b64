#include "platform/sqlite_files.h"

#include "platform/sqlite_database.h"

#include <QCoroFuture>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <sqlite3.h>

#include <filesystem>
#include <system_error>

namespace sqlite_files {

bool hasSqliteHeader(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        throw SqlError(QStringLiteral("cannot read %1: %2")
                           .arg(QDir::toNativeSeparators(path), f.errorString()));
    }
    static const QByteArray header("SQLite format 3\0", 16);
    return f.read(16) == header;
}

void replaceFile(const QString& from, const QString& to) {
    std::error_code ec;
    std::filesystem::rename(QFile::encodeName(from).toStdString(),
                            QFile::encodeName(to).toStdString(), ec);
    if (ec) {
        throw SqlError(QStringLiteral("cannot move %1 to %2: %3")
                           .arg(QDir::toNativeSeparators(from), QDir::toNativeSeparators(to),
                                QString::fromStdString(ec.message())));
    }
}

void backupInto(SqlSession& source, const QString& target) {
    const QFileInfo info(target);
    QTemporaryFile temp(info.absoluteDir().filePath(info.fileName() + QStringLiteral(".XXXXXX")));
    if (!temp.open()) {
        throw SqlError(QStringLiteral("cannot write to %1: %2")
                           .arg(QDir::toNativeSeparators(info.absolutePath()), temp.errorString()));
    }
    temp.close();
    const QString tempPath = temp.fileName();

    sqlite3* dest = nullptr;
    int rc = sqlite3_open_v2(QFile::encodeName(tempPath).constData(), &dest,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_backup* backup = sqlite3_backup_init(dest, "main", source.handle(), "main");
        if (backup) {
            sqlite3_backup_step(backup, -1);
            rc = sqlite3_backup_finish(backup);
        } else {
            rc = sqlite3_errcode(dest);
        }
    }
    const QString message = QString::fromUtf8(dest ? sqlite3_errmsg(dest) : sqlite3_errstr(rc));
    if (sqlite3_close(dest) != SQLITE_OK && rc == SQLITE_OK)
        rc = SQLITE_ERROR;
    if (rc != SQLITE_OK)
        throw SqlError(message, rc);

    temp.setAutoRemove(false);
    try {
        replaceFile(tempPath, target);
    } catch (...) {
        QFile::remove(tempPath);
        throw;
    }
}

QCoro::Task<> verifyDatabaseFile(QString path, int maxVersion) {
    OpenOptions options;
    options.readOnly = true;
    options.singleInstance = false;
    SqliteDatabase::Handle db = co_await SqliteDatabase::open(path, std::move(options));
    std::exception_ptr failure;
    try {
        const Rows check = co_await db->rawQuery(QStringLiteral("PRAGMA quick_check"));
        const QString verdict =
            check.isEmpty() ? QString() : check.first().valueAt(0).toDisplayString();
        if (verdict != QLatin1String("ok")) {
            throw SqlError(QStringLiteral("the file is damaged: ") + verdict, SQLITE_CORRUPT);
        }
        const Rows version = co_await db->rawQuery(QStringLiteral("PRAGMA user_version"));
        if (!version.isEmpty() && version.first().valueAt(0).toInteger() > maxVersion) {
            throw SqlError(QStringLiteral("This database was created by a newer version of Halcyn"),
                           SQLITE_CANTOPEN);
        }
    } catch (...) {
        failure = std::current_exception();
    }
    co_await db->close();
    if (failure)
        std::rethrow_exception(failure);
}

bool sameFile(const QString& a, const QString& b) {
    const QString ca = QFileInfo(a).canonicalFilePath();
    return !ca.isEmpty() && ca == QFileInfo(b).canonicalFilePath();
}

}  // namespace sqlite_files
