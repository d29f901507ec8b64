#pragma once

#include <QString>
#include <QStringList>

#include <atomic>

class SqlSession;

// Work on whole database files: backup copies, the temporary files and aside copies of an
// import, and the renames that put a file in place. Failures are SqlError with a readable
// message; a full disk gives an error whose diskFull() is true.
namespace sqlite_files {

// What the first bytes of a file say about it.
struct Header {
    bool sqlite = false;  // SQLite's 16-byte header text
    bool wal = false;     // the file is in write-ahead-log mode
};
Header readHeader(const QString& path);

// The companions SQLite may keep beside a database file.
const QStringList& companionSuffixes();

// Copies the database of `source` into the existing empty file `target` with SQLite's
// backup API and leaves the copy in rollback-journal mode (journal_mode=DELETE), whatever
// mode the source used. With `stop`, the copy goes a few pages at a time and fails once the
// flag is set. Runs on the worker that owns `source`.
void backupToFile(SqlSession& source, const QString& target,
                  const std::atomic<bool>* stop = nullptr);

// What a copy into a file the user chose is given. A note beside the live database `live`
// names its temporary file while it exists, so that the next start removes the copy of a run
// that was killed meanwhile (removeExportLeftovers); `stop` ends it early, its temporary file
// removed.
struct BackupNotes {
    QString live;
    const std::atomic<bool>* stop = nullptr;
};

// Copies the database of `source` into `target` through a temporary file beside `target`
// that is renamed into place (replacing a file there); a failure leaves neither the
// temporary file nor its journal. Runs on the worker that owns `source`.
void backupInto(SqlSession& source, const QString& target, const BackupNotes& notes = {});

// Removes what copies interrupted by a kill left: the temporary files their notes beside
// `live` name (with their journals), then the notes. Only files a note names are touched.
// Gives the temporary files removed.
QStringList removeExportLeftovers(const QString& live);

// A new empty file "<live>.import-XXXXXX" beside the database `live`, its name never used
// before, with no companion under its name.
QString createImportTemporary(const QString& live);
// A name for the copy of `live` kept aside while a new file replaces it: "<live>.previous-<ms>",
// with a number appended when that is taken.
QString freeAsideName(const QString& live, qint64 ms);
// The aside copies of `live`, newest first.
QStringList asideCopies(const QString& live);
// What an interrupted import leaves beside `live`: its temporary files and aside copies,
// with their companions. Nothing else in the folder matches.
QStringList importLeftovers(const QString& live);

// Removes the file and its companions that exist; false when one could not be removed.
bool removeWithCompanions(const QString& path);

// Copies the bytes of `from` to `to`, replacing a file there; a failure leaves no `to`.
void copyFile(const QString& from, const QString& to);
// Makes `to` (a free name) a second name of the file `from`, or a copy of it where the file
// system has no hard links.
void linkOrCopy(const QString& from, const QString& to);
// Renames `from` over `to` in one step, so `to` always names one of the two files.
void replaceFile(const QString& from, const QString& to);

// Whether two paths name the same existing file (symbolic links resolved).
bool sameFile(const QString& a, const QString& b);

}  // namespace sqlite_files
