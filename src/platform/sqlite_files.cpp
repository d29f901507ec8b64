/*
 * Writes SQLite databases to new files and puts them in place by rename, and finds or clears what
 * an interrupted run left behind. An export goes through backupInto, which makes a temporary file
 * beside the target, leaves a note beside the live database, fills the file through SQLite's
 * backup API and renames it over the target. Notes, import temporaries and aside copies are
 * recognised purely by their names next to the live file, so the code that makes a name and the
 * code that matches it must change together. Failures leave as SqlError carrying an SQLite result
 * code, which keeps a full disk distinguishable from other errors.
 */
#include "platform/sqlite_files.h"

#include "platform/sqlite_database.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <system_error>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <fcntl.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>
#endif

namespace sqlite_files {
namespace {

std::filesystem::path fsPath(const QString& path) {
#ifdef Q_OS_WIN
    // Wide characters carry the whole path on Windows, so names outside the local code page
    // survive.
    return std::filesystem::path(QDir::toNativeSeparators(path).toStdWString());
#else
    // encodeName gives the same bytes that the rename and the SQLite open below use, so all of
    // them reach the same file.
    return std::filesystem::path(QFile::encodeName(path).toStdString());
#endif
}

QString native(const QString& path) {
    return QDir::toNativeSeparators(path);
}

// Comparing with std::errc lets the error's category do the mapping, so Windows system codes and
// errno values both work here. A file over the size limit counts as a full disk.
bool isDiskFull(const std::error_code& ec) {
    return ec == std::errc::no_space_on_device || ec == std::errc::file_too_large;
}

[[noreturn]] void fileFailure(const QString& what, const std::error_code& ec) {
    throw SqlError(what + QStringLiteral(": ") + QString::fromStdString(ec.message()),
                   isDiskFull(ec) ? SQLITE_FULL : SQLITE_IOERR);
}

// The sync makes a rename survive a power cut, not only a crash; where it is not
// available the rename stands all the same.
void syncFolderOf(const QString& path) {
#ifndef Q_OS_WIN
    // A rename changes the folder's entries, not the file's contents, so it is the containing
    // folder that is opened and synced.
    const int fd = ::open(QFile::encodeName(QFileInfo(path).absolutePath()).constData(), O_RDONLY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
#else
    Q_UNUSED(path);
#endif
}

// Names are read by hand: a regular expression compiled and matched once costs more at
// start than the whole folder's scan.
bool isDigits(QStringView s) {
    // all_of is true for an empty range, so emptiness is refused first; otherwise
    // "<live>.previous-" with no number would pass. Digits of other scripts are refused too.
    return !s.isEmpty() &&
           std::all_of(s.begin(), s.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

bool isAsciiLetterOrDigit(QChar c) {
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

// `name` past "<live's name><kind>"; nothing when it does not start so.
std::optional<QStringView> pastPrefix(QStringView name, const QString& live, QStringView kind) {
    const QString base = QFileInfo(live).fileName();
    if (!name.startsWith(base) || !name.mid(base.size()).startsWith(kind))
        return std::nullopt;
    // The result is a view into `name`, valid only while the caller's string lives.
    return name.mid(base.size() + kind.size());
}

// `rest` without a companion's suffix at its end.
QStringView withoutSuffix(QStringView rest) {
    for (const QString& suffix : companionSuffixes()) {
        if (rest.endsWith(suffix))
            return rest.chopped(suffix.size());
    }
    return rest;
}

// "<live>.import-" and six letters or digits, a companion's suffix after them or not.
bool isTemporaryName(QStringView name, const QString& live) {
    const std::optional<QStringView> rest = pastPrefix(name, live, u".import-");
    if (!rest)
        return false;
    // For a live file "a.db", the name "a.db.import-Ab12Cd-wal" leaves "Ab12Cd-wal" after the
    // prefix and "Ab12Cd" after the suffix, which passes the check of six.
    const QStringView id = withoutSuffix(*rest);
    return id.size() == 6 && std::all_of(id.begin(), id.end(), isAsciiLetterOrDigit);
}

// The two numbers of an aside copy's name; `n` stays 0 when the name has no second number.
struct AsideName {
    qint64 ms = 0, n = 0;
};

// "<live>.previous-<ms>" or "<live>.previous-<ms>-<n>", and a companion's suffix after it
// when `withCompanions`.
std::optional<AsideName> asideName(QStringView name, const QString& live, bool withCompanions) {
    std::optional<QStringView> rest = pastPrefix(name, live, u".previous-");
    if (!rest)
        return std::nullopt;
    // With companions, "5-wal" becomes "5" and matches. Without them it stays whole, "wal" is read
    // as the second number and fails the digit test, so a companion is never listed as a copy.
    const QStringView numbers = withCompanions ? withoutSuffix(*rest) : *rest;
    const qsizetype dash = numbers.indexOf(u'-');
    const QStringView ms = dash < 0 ? numbers : numbers.left(dash);
    const QStringView n = dash < 0 ? QStringView() : numbers.mid(dash + 1);
    // A dash must be followed by digits: "5-2" gives 5 and 2, "5" gives 5 and 0, and "5-" is
    // refused.
    if (!isDigits(ms) || (dash >= 0 && !isDigits(n)))
        return std::nullopt;
    return AsideName{ms.toLongLong(), n.toLongLong()};
}

QStringList filesIn(const QString& live) {
    // Hidden files are asked for because entryList otherwise omits them, and a live name that
    // starts with a dot makes all its relatives hidden as well. The result holds bare names, which
    // callers join to the folder.
    return QFileInfo(live).absoluteDir().entryList(QDir::Files | QDir::Hidden | QDir::System);
}

// The text of the first row of a statement that is run to its end.
QString firstText(sqlite3* db, const char* sql, int& rc) {
    sqlite3_stmt* stmt = nullptr;
    rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    QString text;
    if (rc == SQLITE_OK) {
        // Stepping goes on past the first row because an error can still come later; only
        // SQLITE_DONE is turned into SQLITE_OK.
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
            if (text.isNull()) {
                const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
                // A NULL column becomes an empty but non-null string, so the isNull test above
                // does not take a later row for the first.
                text = QString::fromUtf8(p ? p : "");
            }
        }
        if (rc == SQLITE_DONE)
            rc = SQLITE_OK;
    }
    sqlite3_finalize(stmt);
    return text;
}

}  // namespace

Header readHeader(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw SqlError(QStringLiteral("cannot read %1: %2").arg(native(path), f.errorString()));
    // The length is given because the header text includes its closing zero byte, which a plain C
    // string would drop.
    static const QByteArray magic("SQLite format 3\0", 16);
    const QByteArray bytes = f.read(20);
    Header h;
    // A file shorter than 20 bytes, an empty one included, is reported as not SQLite rather than
    // as an error. This test also guards the reads of bytes 18 and 19 below.
    h.sqlite = bytes.size() == 20 && bytes.startsWith(magic);
    // Bytes 18 and 19 are the write and read format versions: 2 means WAL.
    h.wal = h.sqlite && (bytes.at(18) == 2 || bytes.at(19) == 2);
    return h;
}

const QStringList& companionSuffixes() {
    static const QStringList suffixes = {QStringLiteral("-journal"), QStringLiteral("-wal"),
                                         QStringLiteral("-shm")};
    return suffixes;
}

void replaceFile(const QString& from, const QString& to) {
#ifdef Q_OS_WIN
    if (!MoveFileExW(reinterpret_cast<LPCWSTR>(native(from).utf16()),
                     reinterpret_cast<LPCWSTR>(native(to).utf16()),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        fileFailure(QStringLiteral("cannot move %1 to %2").arg(native(from), native(to)),
                    std::error_code(int(GetLastError()), std::system_category()));
    }
#else
    // POSIX rename replaces the target atomically but cannot cross file systems, which is why
    // temporary files are created beside their target.
    if (::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0) {
        fileFailure(QStringLiteral("cannot move %1 to %2").arg(native(from), native(to)),
                    std::error_code(errno, std::generic_category()));
    }
#endif
    syncFolderOf(to);
}

void copyFile(const QString& from, const QString& to) {
    std::error_code ec;
    std::filesystem::copy_file(fsPath(from), fsPath(to),
                               std::filesystem::copy_options::overwrite_existing, ec);
    if (ec) {
        // A failed copy may have written part of the file, so the target goes, even one that
        // existed before the call.
        QFile::remove(to);
        fileFailure(QStringLiteral("cannot copy %1 to %2").arg(native(from), native(to)), ec);
    }
}

void linkOrCopy(const QString& from, const QString& to) {
    std::error_code ec;
    std::filesystem::create_hard_link(fsPath(from), fsPath(to), ec);
    if (!ec) {
        syncFolderOf(to);
        return;
    }
    // Creating a link fails when `to` is taken. Stopping here matters because copyFile would
    // overwrite that file, and delete it if the copy failed.
    if (QFileInfo::exists(to))
        fileFailure(QStringLiteral("cannot keep %1 aside").arg(native(from)), ec);
    copyFile(from, to);
}

void backupToFile(SqlSession& source, const QString& target, const std::atomic<bool>* stop) {
    // Pages per step when the copy may be stopped: a few megabytes, a few milliseconds.
    constexpr int kPagesPerStep = 1024;
    sqlite3* dest = nullptr;
    // SQLITE_OPEN_CREATE is left out, so a missing target is an error instead of a new file.
    int rc = sqlite3_open_v2(QFile::encodeName(target).constData(), &dest,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    QString message;
    if (rc == SQLITE_OK) {
        sqlite3_db_config(dest, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
        sqlite3_db_config(dest, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
        if (sqlite3_backup* backup = sqlite3_backup_init(dest, "main", source.handle(), "main")) {
            // A step that stops early (busy, locked) is a failure even when finish is content.
            int step = SQLITE_OK;
            while (step == SQLITE_OK) {
                // The flag is looked at between steps, so a stop waits for at most one step of
                // 1024 pages. Without a flag, -1 copies everything in a single step.
                if (stop && stop->load()) {
                    step = SQLITE_INTERRUPT;
                    message = QStringLiteral("the copy was stopped before its end");
                    break;
                }
                step = sqlite3_backup_step(backup, stop ? kPagesPerStep : -1);
            }
            // Finish is called on every way out of the loop, since it releases the backup and
            // abandons an incomplete one. After a stop it can return SQLITE_OK, and the step's
            // SQLITE_INTERRUPT then becomes the result.
            rc = sqlite3_backup_finish(backup);
            if (rc == SQLITE_OK && step != SQLITE_DONE)
                rc = step;
        } else {
            rc = sqlite3_errcode(dest);
        }
    }
    if (rc == SQLITE_OK) {
        // The copied pages carry the source's journal mode; every file of the program
        // keeps its changes in a rollback journal.
        const QString mode = firstText(dest, "PRAGMA journal_mode=DELETE", rc);
        if (rc == SQLITE_OK && mode.compare(QLatin1String("delete"), Qt::CaseInsensitive) != 0) {
            rc = SQLITE_ERROR;
            message = QStringLiteral("the copy stays in journal mode ") + mode;
        }
    }
    if (rc != SQLITE_OK && message.isEmpty())
        message = QString::fromUtf8(dest ? sqlite3_errmsg(dest) : sqlite3_errstr(rc));
    // The error text was taken above because it belongs to the connection and is gone after
    // closing. Closing a null handle is harmless, and a failure here does not replace an earlier
    // error.
    if (sqlite3_close(dest) != SQLITE_OK && rc == SQLITE_OK) {
        rc = SQLITE_ERROR;
        message = QStringLiteral("cannot close ") + native(target);
    }
    if (rc != SQLITE_OK)
        throw SqlError(message, rc);
}

namespace {

// "<live>.export-XXXXXX": the note of one copy under way, holding its temporary file's path.
bool isExportNoteName(QStringView name, const QString& live) {
    // The prefix and the six characters mirror the template in writeExportNote; a change to one
    // needs the other.
    const QString prefix = QFileInfo(live).fileName() + QStringLiteral(".export-");
    if (!name.startsWith(prefix))
        return false;
    const QStringView id = name.mid(prefix.size());
    return id.size() == 6 && std::all_of(id.begin(), id.end(), isAsciiLetterOrDigit);
}

// The note's path, or empty when none could be written (the copy then goes on without one:
// a folder that takes no note must still be exported from).
QString writeExportNote(const QString& live, const QString& temporary) {
    if (live.isEmpty())
        return {};
    QTemporaryFile note(live + QStringLiteral(".export-XXXXXX"));
    // The note has to outlive this object, and the process too if it is killed.
    note.setAutoRemove(false);
    if (!note.open())
        return {};
    const QByteArray path = temporary.toUtf8();
    // The flush brings out write errors that buffering would hide. A partly written path would
    // name the wrong file, so the note is dropped.
    if (note.write(path) != path.size() || !note.flush()) {
        note.remove();
        return {};
    }
    note.close();
    return note.fileName();
}

}  // namespace

void backupInto(SqlSession& source, const QString& target, const BackupNotes& notes) {
    const QFileInfo info(target);
    // Else the copy is made first and its rename fails, naming the copy.
    if (info.isDir())
        throw SqlError(QStringLiteral("cannot write %1: it is a folder").arg(native(target)),
                       SQLITE_CANTOPEN);
    QTemporaryFile temp(info.absoluteDir().filePath(info.fileName() + QStringLiteral(".XXXXXX")));
    if (!temp.open()) {
        throw SqlError(QStringLiteral("cannot write to %1: %2")
                           .arg(native(info.absolutePath()), temp.errorString()));
    }
    temp.close();
    const QString tempPath = temp.fileName();
    // The note is written before the first page is copied, so a kill at any point of the copy
    // finds the temporary file already named.
    const QString note = writeExportNote(notes.live, tempPath);
    // From here the catch block does the cleaning, since it also removes the companions that
    // QTemporaryFile does not know of.
    temp.setAutoRemove(false);
    try {
        backupToFile(source, tempPath, notes.stop);
        replaceFile(tempPath, target);
    } catch (...) {
        removeWithCompanions(tempPath);
        if (!note.isEmpty())
            QFile::remove(note);
        throw;
    }
    if (!note.isEmpty())
        QFile::remove(note);
}

QStringList removeExportLeftovers(const QString& live) {
    const QDir dir = QFileInfo(live).absoluteDir();
    QStringList removed;
    for (const QString& name : filesIn(live)) {
        if (!isExportNoteName(name, live))
            continue;
        QFile note(dir.filePath(name));
        if (!note.open(QIODevice::ReadOnly))
            continue;
        const QString temporary = QString::fromUtf8(note.read(4096));
        note.close();
        if (!temporary.isEmpty()) {
            // A run killed between the rename and the removal of its note leaves a note whose file
            // is gone. The note is then removed, but nothing is reported as removed.
            const bool existed = QFileInfo::exists(temporary);
            if (!removeWithCompanions(temporary))
                continue;  // kept, and its note with it, for the next start
            if (existed)
                removed.append(temporary);
        }
        note.remove();
    }
    return removed;
}

QString createImportTemporary(const QString& live) {
    QTemporaryFile temp(live + QStringLiteral(".import-XXXXXX"));
    temp.setAutoRemove(false);
    if (!temp.open()) {
        const bool full = temp.error() == QFileDevice::ResourceError;
        throw SqlError(QStringLiteral("cannot write to %1: %2")
                           .arg(native(QFileInfo(live).absolutePath()), temp.errorString()),
                       full ? SQLITE_FULL : SQLITE_CANTOPEN);
    }
    const QString name = temp.fileName();
    temp.close();
    // A companion left under this name by a crash would be taken for this file's own.
    for (const QString& suffix : companionSuffixes()) QFile::remove(name + suffix);
    return name;
}

QString freeAsideName(const QString& live, qint64 ms) {
    const QString base = live + QStringLiteral(".previous-") + QString::number(ms);
    QString name = base;
    // A leftover journal also makes a name taken, because SQLite could apply it to the copy placed
    // beside it. If "<live>.previous-1700" is taken, "-1" is tried next, then "-2". Nothing is
    // created, so the name is not reserved.
    for (int n = 1; QFileInfo::exists(name) || QFileInfo::exists(name + QStringLiteral("-journal"));
         ++n)
        name = base + u'-' + QString::number(n);
    return name;
}

QStringList asideCopies(const QString& live) {
    struct Found {
        qint64 ms, n;
        QString path;
    };
    QList<Found> found;
    const QDir dir = QFileInfo(live).absoluteDir();
    for (const QString& name : filesIn(live)) {
        if (const std::optional<AsideName> aside = asideName(name, live, false))
            found.append({aside->ms, aside->n, dir.filePath(name)});
    }
    std::sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
        // Within the same millisecond the higher number is newer: 200, then 100-2, then 100-1,
        // then 100.
        return a.ms != b.ms ? a.ms > b.ms : a.n > b.n;
    });
    QStringList paths;
    for (const Found& f : found) paths.append(f.path);
    return paths;
}

QStringList importLeftovers(const QString& live) {
    const QDir dir = QFileInfo(live).absoluteDir();
    QStringList paths;
    for (const QString& name : filesIn(live)) {
        // Unlike asideCopies, companions match here, so a journal whose main file is gone is still
        // found.
        if (isTemporaryName(name, live) || asideName(name, live, true))
            paths.append(dir.filePath(name));
    }
    return paths;
}

bool removeWithCompanions(const QString& path) {
    bool removed = true;
    // The empty suffix stands for the file itself. A failure does not end the loop, and a file
    // that does not exist counts as removed.
    for (const QString& suffix : QStringList{QString()} + companionSuffixes()) {
        const QString name = path + suffix;
        if (QFileInfo::exists(name) && !QFile::remove(name))
            removed = false;
    }
    return removed;
}

bool sameFile(const QString& a, const QString& b) {
    const QString ca = QFileInfo(a).canonicalFilePath();
    // canonicalFilePath is empty for a missing file, so without the first test two missing paths
    // would count as the same file.
    return !ca.isEmpty() && ca == QFileInfo(b).canonicalFilePath();
}

}  // namespace sqlite_files
