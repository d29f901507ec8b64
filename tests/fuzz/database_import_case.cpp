// Database files offered to the import: a whole generated school changed through SQL
// (values of the wrong kind, dropped or renamed tables and columns, views, triggers, other
// versions, another journal mode) and then through its bytes (flipped bits, cut short,
// pages zeroed or copied over others), or another program's database, an empty file, random
// bytes. The import either refuses, leaving the open database as it was byte for byte, or
// reports success for a file that passes SQLite's full integrity check and whose every row
// the program then reads. The picked file is never changed, nothing is left beside the
// database.

#include "database/database_helper.h"
#include "database/incoming_database.h"
#include "database/schema.h"
#include "dbgen/dbgen.h"
#include "fuzz_cases.h"
#include "fuzz_input.h"
#include "models/class_model.h"
#include "models/event_model.h"
#include "models/exam_model.h"
#include "models/expense_model.h"
#include "models/fee_challan_model.h"
#include "models/parent_model.h"
#include "models/salary_model.h"
#include "models/school_model.h"
#include "models/school_timings.h"
#include "models/student_model.h"
#include "models/subject_model.h"
#include "models/teacher_model.h"
#include "models/timetable_model.h"
#include "models/timetable_slot.h"
#include "platform/errors.h"
#include "support/test_env.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sqlite3.h>

namespace fuzz_cases {
namespace {

// Tries the database import on damaged files. prepareCases builds three byte images once, and
// databaseImport writes them afresh into a temporary folder of its own for each case, so it relies
// on prepareCases having run. The fuzz input picks a starting image; a school image is changed
// first by mutateThroughSql, on disk, while SQLite can still open it. mutateBytes then damages the
// bytes in memory, and the result goes through incoming_database::prepare and
// DatabaseHelper::replaceDatabase. A list of the changes tried travels along and ends up in the
// failure messages.
struct Files {
    QByteArray school;  // a whole small school
    QByteArray live;    // the open database the import would replace
    QByteArray other;   // another program's SQLite file
};
// Written only by prepareCases. A case works on a copy, and QByteArray detaches on the first
// write, so damage never reaches these images.
Files g_files;

// A file that cannot be opened gives the same empty array as an empty file, so a caller that must
// tell them apart has to look at the folder listing too.
QByteArray bytesOf(const QString& file) {
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Truncating matters because the picked file is written twice in a case: a shorter second version
// must not keep the tail of the first.
void writeFile(const QString& file, const QByteArray& bytes) {
    QFile f(file);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        throw FuzzFailure(QStringLiteral("cannot write ") + file);
}

void exec(sqlite3* db, const char* sql) {
    char* error = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        // The message belongs to SQLite, so it is copied before sqlite3_free, and freed before the
        // throw leaves the function.
        const QString message = QString::fromUtf8(error ? error : "");
        sqlite3_free(error);
        throw FuzzFailure(QStringLiteral("fixture statement failed: ") + message);
    }
}

// Closes the database before reading it, so that the bytes are those of a finished file.
QByteArray makeFile(const QString& path, const std::function<void(sqlite3*)>& fill) {
    sqlite3* db = nullptr;
    sqlite3_open(QFile::encodeName(path).constData(), &db);
    fill(db);
    sqlite3_close(db);
    return bytesOf(path);
}

// The SQL changes a case picks from, over the base school.
void mutateThroughSql(FuzzInput& in, const QString& file, QStringList* done) {
    sqlite3* db = nullptr;
    if (sqlite3_open(QFile::encodeName(file).constData(), &db) != SQLITE_OK) {
        // SQLite usually hands out a connection even when opening fails, and it has to be closed
        // as well; closing a null one does nothing.
        sqlite3_close(db);
        return;
    }
    const QStringList& tables = schema::tableNames();
    // A count of zero leaves the school as generated, so sound files are offered too.
    for (int n = int(in.below(5)); n > 0; --n) {
        const QString table = in.pick(tables);
        QList<QString> columns;
        {
            sqlite3_stmt* st = nullptr;
            // The columns are read anew for every change, since an earlier one may have renamed or
            // dropped them. A table that is gone yields no rows, and the column then falls back to
            // "id".
            sqlite3_prepare_v2(db, ("PRAGMA table_info(" + table + ")").toUtf8().constData(), -1,
                               &st, nullptr);
            while (st && sqlite3_step(st) == SQLITE_ROW)
                columns.append(
                    QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 1))));
            sqlite3_finalize(st);
        }
        const QString column = columns.isEmpty() ? QStringLiteral("id") : in.pick(columns);
        QString sql;
        // Stays null unless a case below draws a value; only the texts with ?1 bind it.
        SqlValue value;
        // Four of the fourteen numbers lead to the single-cell UPDATE, which makes it the
        // likeliest change.
        switch (in.below(14)) {
            case 0:
            case 1:
            case 2:
            case 3:
                value = in.sqlValue();
                // The offset picks one row. In a table of five rows, offset 3 changes the fourth
                // one read, while offset 12 matches nothing and the UPDATE succeeds without
                // effect.
                sql = QStringLiteral(
                          "UPDATE %1 SET %2 = ?1 WHERE rowid IN (SELECT rowid FROM %1 "
                          "LIMIT 1 OFFSET %3)")
                          .arg(table, column)
                          .arg(in.below(20));
                break;
            case 4:
                value = in.sqlValue();
                // The other columns take their defaults, so a NOT NULL column without one makes
                // SQLite refuse the row.
                sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (?1)").arg(table, column);
                break;
            case 5:
                sql = QStringLiteral("DROP TABLE %1").arg(table);
                break;
            case 6:
                sql = QStringLiteral("ALTER TABLE %1 DROP COLUMN %2").arg(table, column);
                break;
            case 7:
                sql =
                    QStringLiteral("ALTER TABLE %1 RENAME COLUMN %2 TO %2_old").arg(table, column);
                break;
            case 8:
                sql = QStringLiteral("ALTER TABLE %1 RENAME TO %1_old").arg(table);
                break;
            case 9:
                // Puts a table of the same name but another shape in place: a text key, one blob
                // column and no rowid. If the drawn column is "id" the second one is called x,
                // because SQLite refuses two columns of one name.
                sql = QStringLiteral(
                          "DROP TABLE %1; CREATE TABLE %1 (id TEXT PRIMARY KEY, %2 BLOB) "
                          "WITHOUT ROWID; INSERT INTO %1 VALUES ('a', x'00')")
                          .arg(table, column == QLatin1String("id") ? QStringLiteral("x") : column);
                break;
            case 10:
                sql = QStringLiteral("PRAGMA user_version = %1").arg(in.between(-2, 17));
                break;
            case 11:
                // WAL mode is recorded in the file header, so it outlasts the close and the import
                // meets a file that asks for it.
                sql = in.pick(QStringList{
                    QStringLiteral("PRAGMA journal_mode = WAL"),
                    QStringLiteral("CREATE INDEX extra_index ON %1 (%2)").arg(table, column),
                    QStringLiteral("DELETE FROM %1").arg(table),
                    QStringLiteral("DROP INDEX IF EXISTS idx_salaries_month_year"),
                    QStringLiteral("CREATE TABLE notes (text TEXT)"), QStringLiteral("VACUUM")});
                break;
            case 12:
                // The view answers to the table's name with a single row, id 1, but cannot be
                // written like a table. The trigger empties its table after every insert.
                sql = in.oneIn(2)
                          ? QStringLiteral("DROP TABLE %1; CREATE VIEW %1 AS SELECT 1 AS id")
                                .arg(table)
                          : QStringLiteral(
                                "CREATE TRIGGER t AFTER INSERT ON %1 BEGIN DELETE FROM "
                                "%1; END")
                                .arg(table);
                break;
            default:
                // Touches every row at once; on a NOT NULL column that holds rows the statement
                // fails and changes nothing.
                sql = QStringLiteral("UPDATE %1 SET %2 = NULL").arg(table, column);
        }
        sqlite3_stmt* st = nullptr;
        const char* tail = nullptr;
        // Must outlive the loop, as both at and tail point into it.
        const QByteArray utf8 = sql.toUtf8();
        // Statement by statement; a change that does not apply is simply left out.
        for (const char* at = utf8.constData(); at && *at; at = tail) {
            // Compiles only the first statement and sets tail to the text after it. Stopping at a
            // failure matters for the texts of several statements: if the DROP is refused, the
            // CREATE is not tried.
            if (sqlite3_prepare_v2(db, at, -1, &st, &tail) != SQLITE_OK || !st)
                break;
            if (sqlite3_bind_parameter_count(st) > 0) {
                // Binding by type hands SQLite the value in its own kind, so a text can reach a
                // number column as text.
                switch (value.type()) {
                    case SqlValue::Type::Null:
                        sqlite3_bind_null(st, 1);
                        break;
                    case SqlValue::Type::Integer:
                        sqlite3_bind_int64(st, 1, value.integer());
                        break;
                    case SqlValue::Type::Real:
                        sqlite3_bind_double(st, 1, value.real());
                        break;
                    case SqlValue::Type::Text: {
                        const QByteArray t = value.text().toUtf8();
                        // SQLITE_TRANSIENT makes SQLite take its own copy; t is gone before the
                        // statement runs.
                        sqlite3_bind_text(st, 1, t.constData(), int(t.size()), SQLITE_TRANSIENT);
                        break;
                    }
                    case SqlValue::Type::Blob:
                        sqlite3_bind_blob(st, 1, value.bytes().constData(),
                                          int(value.bytes().size()), SQLITE_TRANSIENT);
                        break;
                }
            }
            const int rc = sqlite3_step(st);
            sqlite3_finalize(st);
            if (rc != SQLITE_DONE && rc != SQLITE_ROW)
                break;
        }
        // Recorded even when a statement was refused, so the list tells what was tried, not what
        // took effect. A bound null is listed without a value.
        done->append(sql +
                     (value.isNull() ? QString() : QStringLiteral(" with ") + describe(value)));
    }
    // All statements are finalized by now, which sqlite3_close requires. Closing the last
    // connection also moves WAL content into the main file, the one the caller reads.
    sqlite3_close(db);
}

// Either leaves the file alone or makes one to four changes, each on the result of the last. A cut
// at offset 0 empties the file and ends the loop, as no byte is left to pick.
void mutateBytes(FuzzInput& in, QByteArray& file, QStringList* done) {
    // SQLite's default page size, assumed here and not read from the header; it only steers where
    // damage lands.
    const qsizetype page = 4096;
    for (int n = in.oneIn(3) ? 0 : int(in.below(4)) + 1; n > 0 && !file.isEmpty(); --n) {
        // Counts whole pages but at least one, so that a short file still gives a range to draw
        // from: 20480 bytes make 5 pages, 6000 make 1, and so do 300.
        const qsizetype pages = qMax<qsizetype>(1, file.size() / page);
        // Damage lands most often in the header or at the start of a page, where a single
        // byte decides how the rest is read.
        qsizetype at = 0;
        switch (in.below(3)) {
            case 0:
                at = qsizetype(in.below(100));
                break;
            case 1:
                // Page 2 with 5 added gives offset 8197, just inside the third page.
                at = qsizetype(in.below(quint64(pages))) * page + qsizetype(in.below(16));
                break;
            default:
                at = qsizetype(in.below(quint64(file.size())));
        }
        // The first two choices ignore the real length: in a file of 40 bytes, offset 77 becomes
        // 39.
        at = qMin(at, file.size() - 1);
        switch (in.below(5)) {
            case 0:
            case 1: {
                const int bit = int(in.below(8));
                // Flipping bit 1 turns 0x41 into 0x43.
                file[at] = char(file[at] ^ char(1 << bit));
                done->append(QStringLiteral("bit %1 of byte %2 flipped").arg(bit).arg(at));
                break;
            }
            case 2:
                file.truncate(at);
                done->append(QStringLiteral("cut to %1 bytes").arg(at));
                break;
            case 3: {
                // The whole page around the offset is overwritten, not the part after it: offset
                // 8197 gives page 2, from byte 8192 on. The loop stops at the end of the file, so
                // its length stays the same.
                const qsizetype p = at / page;
                // With a single page there is nothing else to copy, so it is zeroed. A page may
                // also be drawn as its own source, which changes nothing yet is still listed.
                const bool copy = in.oneIn(2) && pages > 1;
                const qsizetype from = qsizetype(in.below(quint64(pages))) * page;
                for (qsizetype i = 0; i < page && p * page + i < file.size(); ++i)
                    file[p * page + i] = copy && from + i < file.size() ? file[from + i] : '\0';
                done->append(
                    copy ? QStringLiteral("page %1 copied over page %2").arg(from / page).arg(p)
                         : QStringLiteral("page %1 zeroed").arg(p));
                break;
            }
            default: {
                const QByteArray noise = in.bytes(8);
                // Overwrites in place, but near the end the file grows: eight bytes set three
                // before the end add five.
                file.replace(at, noise.size(), noise);
                file.truncate(qMax(file.size(), at));
                done->append(QStringLiteral("bytes at %1 set to %2")
                                 .arg(at)
                                 .arg(QString::fromLatin1(noise.toHex())));
            }
        }
    }
}

template <typename T>
void readAll(SqlSession& s, const char* table) {
    // Each record is dropped once built; what counts is that neither the query nor fromMap throws.
    s.queryEach(QString::fromLatin1(table), {}, [](const Row& row) { T::fromMap(row); });
}

// Every row of every table through its record, as the pages will read them.
void readEveryTable(SqlSession& s) {
    // The pairs of record and table are listed by hand, so a new table is read here only once it
    // has its own line.
    readAll<SchoolModel>(s, "schools");
    readAll<ParentModel>(s, "parents");
    readAll<StudentModel>(s, "students");
    readAll<TeacherModel>(s, "teachers");
    readAll<ClassModel>(s, "classes");
    readAll<FeeChallanModel>(s, "fee_challans");
    readAll<SalaryModel>(s, "salaries");
    readAll<TimetableModel>(s, "timetables");
    readAll<TimetableSlot>(s, "timetable_slots");
    readAll<SchoolTimings>(s, "school_timings");
    readAll<ExamModel>(s, "exams");
    readAll<EventModel>(s, "events");
    readAll<ExpenseModel>(s, "expenses");
    readAll<SubjectModel>(s, "subjects");
}

// Hidden files count, and the names are sorted so the list can be compared with a fixed one.
// Subfolders are left out, which is why the folder of the picked file may also hold the database's
// folder.
QStringList folderFiles(const QString& folder) {
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

}  // namespace

void prepareCases() {
    static bool done = false;
    if (done)
        return;
    done = true;
    // Removed on return; only the bytes read into g_files remain.
    QTemporaryDir dir;
    dbgen::GenerateOptions options;
    options.students = 24;
    options.classes = 2;
    options.sections = 2;
    options.teachers = 5;
    options.subjects = 4;
    options.months = 1;
    options.expenses = 5;
    options.events = 4;
    options.periods = 3;
    options.examSchedules = 1;
    // A fixed moment instead of the clock, because an input can only repeat its damage if the base
    // file is the same on every run.
    options.now = Timestamp(QDate(2025, 5, 15), QTime(10, 0));
    await(dbgen::generateFile(dir.filePath(QStringLiteral("school.db")), options));
    g_files.school = bytesOf(dir.filePath(QStringLiteral("school.db")));
    {
        DatabaseHelper live;
        live.usePlace(dir.filePath(QStringLiteral("live.db")));
        SchoolModel school;
        school.name = QStringLiteral("Live School");
        await(live.insertSchool(school));
        // Closed before the file is read below, so that the image is complete. The school's name
        // is what databaseImport looks for after a refusal.
        await(live.closeDatabase());
    }
    g_files.live = bytesOf(dir.filePath(QStringLiteral("live.db")));
    g_files.other = makeFile(dir.filePath(QStringLiteral("other.db")), [](sqlite3* db) {
        exec(db,
             "CREATE TABLE notes (id INTEGER PRIMARY KEY, text TEXT);"
             "INSERT INTO notes (text) VALUES ('not a school');");
    });
}

void databaseImport(const uint8_t* data, size_t size) {
    FuzzInput in(data, size);
    QTemporaryDir dir;
    // The open database gets a folder apart from the picked file, so that leftovers beside either
    // can be told by listing its folder.
    const QString folder = dir.filePath(QStringLiteral("Halcyn"));
    QDir().mkpath(folder);
    const QString live = folder + QStringLiteral("/halcyn.db");
    const QString picked = dir.filePath(QStringLiteral("picked.db"));
    writeFile(live, g_files.live);

    QStringList done;
    QByteArray file;
    // Eight of the ten numbers start from the school; whichever start is taken, mutateBytes
    // follows.
    switch (in.below(10)) {
        case 0:
            file = g_files.other;
            done.append(QStringLiteral("another program's database"));
            break;
        case 1:
            file = in.oneIn(2) ? QByteArray() : in.bytes(4096);
            done.append(QStringLiteral("not a database"));
            break;
        default:
            writeFile(picked, g_files.school);
            mutateThroughSql(in, picked, &done);
            file = bytesOf(picked);
            // WAL mode can leave these two beside the file. The picked file has to stand alone, as
            // the check after the import expects exactly one file in its folder.
            QFile::remove(picked + QStringLiteral("-wal"));
            QFile::remove(picked + QStringLiteral("-shm"));
    }
    mutateBytes(in, file, &done);
    writeFile(picked, file);
    const auto where = [&] {
        return QStringLiteral("the file made by [%1]").arg(done.join(QStringLiteral("; ")));
    };

    DatabaseHelper helper;
    helper.usePlace(live);
    await(helper.database());
    // Read after the open, so that anything opening writes is part of the state a refusal must
    // keep.
    const QByteArray liveBefore = bytesOf(live);
    QString refusal;
    try {
        // Prepares the file first and hands the resulting path to the replacement; an exception
        // from either step counts as a refusal.
        const QString incoming = await(incoming_database::prepare(picked, live));
        await(helper.replaceDatabase(incoming));
    } catch (const std::exception& e) {
        refusal = errorText(e);
        // From here on an empty refusal means success, so a refusal without text would pass for an
        // import.
        fuzzCheck(!refusal.isEmpty(), where() + QStringLiteral(": refused without a reason"));
    }
    // The file variable still holds exactly what was written, so it serves as the reference.
    fuzzCheck(bytesOf(picked) == file && folderFiles(dir.path()).size() == 1,
              where() + QStringLiteral(": the picked file or its folder changed"));
    // Listed while the helper is still open, so journal or WAL files of the open database would
    // count as leftovers too.
    const QStringList leftovers = folderFiles(folder);
    fuzzCheck(leftovers == QStringList{QStringLiteral("halcyn.db")},
              where() + QStringLiteral(": left beside the database: ") +
                  leftovers.join(QStringLiteral(", ")));
    countOutcome(refusal.isEmpty() ? "imported" : "refused");
    if (!refusal.isEmpty()) {
        fuzzCheck(bytesOf(live) == liveBefore, where() + QStringLiteral(" was refused (") +
                                                   refusal +
                                                   QStringLiteral("), but the database changed"));
        // Asked through the same helper, which shows that it still answers after the refusal and
        // not just that the file is intact.
        const auto school = await(helper.getSchool());
        fuzzCheck(school && school->name == QLatin1String("Live School"),
                  where() + QStringLiteral(" was refused, but the database reads otherwise"));
    } else {
        try {
            // Fetched again after the replacement, so the checks run on the imported database.
            const SqliteDatabase::Handle db = await(helper.database());
            // SQLite answers with the single row "ok" or with rows naming the damage; no row at
            // all gives an empty verdict, which fails as well.
            const Rows check = await(db->rawQuery(QStringLiteral("PRAGMA integrity_check")));
            const QString verdict =
                check.isEmpty() ? QString() : check[0].valueAt(0).toDisplayString();
            fuzzCheck(verdict == QLatin1String("ok"),
                      where() + QStringLiteral(" was imported, but it is damaged: ") + verdict);
            // Reads the raw tables first, then goes through the helper's own queries, whose page
            // size of 1000 is far above the 24 students generated.
            await(db->run(&readEveryTable));
            await(helper.getAllStudents());
            await(helper.getAllTeachers());
            await(helper.getParentsPaginated(1000, 1));
            await(helper.getClassesPaginated(1000, 1));
            await(helper.getFeeChallanPaginated(1000, 1));
            await(helper.getSalariesPaginated(1000, 1));
        } catch (const FuzzFailure&) {
            // A failed check keeps its own message instead of being reported as unreadable by the
            // handler below.
            throw;
        } catch (const std::exception& e) {
            throw FuzzFailure(where() + QStringLiteral(" was imported, but cannot be read: ") +
                              errorText(e));
        }
    }
    // Closes the file before the temporary folder around it is removed.
    await(helper.closeDatabase());
}

}  // namespace fuzz_cases
