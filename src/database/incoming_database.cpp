#include "database/incoming_database.h"

#include "database/database_helper.h"
#include "database/schema.h"
#include "database/table_reads.h"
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
#include "platform/background.h"
#include "platform/errors.h"
#include "platform/sqlite_database.h"
#include "platform/sqlite_files.h"

#include <QCoroFuture>
#include <QFileInfo>
#include <QThread>

#include <algorithm>
#include <iterator>
#include <optional>
#include <utility>

#include <sqlite3.h>

namespace incoming_database {
namespace {

// A share of one table's rows, read on one connection: the rowids from `first` to `last`,
// or the whole table.
struct Share {
    int table = 0;  // index into kTableReads
    std::optional<std::pair<qint64, qint64>> rowids;
};

// A table of more rows is read in shares of about this many, on several connections.
constexpr qint64 kShareRows = 50000;

template <typename T>
void readRows(SqlSession& s, const QString& table, const Share& share) {
    QueryOptions q;
    if (share.rowids) {
        q.where = QStringLiteral("rowid BETWEEN ? AND ?");
        q.whereArgs = {SqlValue(share.rowids->first), SqlValue(share.rowids->second)};
        q.orderBy = QStringLiteral("rowid");
    }
    qint64 place = 0;
    s.queryEach(table, q, [&](const Row& row) {
        [[maybe_unused]] const T record = table_reads::recordOf<T>(table, row, ++place);
    });
}

struct TableRead {
    const char* table;
    void (*read)(SqlSession&, const QString&, const Share&);
};

// In table order, each with the record the stores read it as.
const TableRead kTableReads[] = {
    {"schools", &readRows<SchoolModel>},
    {"parents", &readRows<ParentModel>},
    {"students", &readRows<StudentModel>},
    {"teachers", &readRows<TeacherModel>},
    {"classes", &readRows<ClassModel>},
    {"fee_challans", &readRows<FeeChallanModel>},
    {"salaries", &readRows<SalaryModel>},
    {"timetables", &readRows<TimetableModel>},
    {"timetable_slots", &readRows<TimetableSlot>},
    {"school_timings", &readRows<SchoolTimings>},
    {"exams", &readRows<ExamModel>},
    {"events", &readRows<EventModel>},
    {"expenses", &readRows<ExpenseModel>},
    {"subjects", &readRows<SubjectModel>},
};

// The shares of every table, in table and rowid order.
QList<Share> planShares(SqlSession& s) {
    QList<Share> shares;
    for (int t = 0; t < int(std::size(kTableReads)); ++t) {
        const QString table = QString::fromLatin1(kTableReads[t].table);
        Rows span;
        try {
            span =
                s.rawQuery(QStringLiteral("SELECT MIN(rowid), MAX(rowid), COUNT(*) FROM ") + table);
        } catch (const SqlError&) {
            // A table without rowids is read whole.
        }
        const qint64 count = span.isEmpty() ? 0 : span.first().valueAt(2).toInteger();
        if (span.isEmpty() || count <= kShareRows) {
            shares.append({t, std::nullopt});
            continue;
        }
        const qint64 first = span.first().valueAt(0).toInteger();
        const qint64 last = span.first().valueAt(1).toInteger();
        const qint64 parts = (count + kShareRows - 1) / kShareRows;
        // Unsigned, so no rowid range overflows.
        const quint64 size = quint64(last) - quint64(first);
        const quint64 width = size / quint64(parts) + 1;
        for (quint64 offset = 0;; offset += width) {
            const quint64 end = size - offset < width ? size : offset + width - 1;
            shares.append(
                {t, std::pair(qint64(quint64(first) + offset), qint64(quint64(first) + end))});
            if (end == size)
                break;
        }
    }
    return shares;
}

// What the picked file's first bytes and its companions say about it.
struct Picked {
    sqlite_files::Header header;
    // Reading a WAL file or one beside a journal writes (an index, a rollback): never
    // beside the picked file.
    bool needsWriting = false;
};

Picked readPicked(const QString& picked) {
    Picked p;
    p.header = sqlite_files::readHeader(picked);
    p.needsWriting = p.header.wal || QFileInfo::exists(picked + QStringLiteral("-wal")) ||
                     QFileInfo::exists(picked + QStringLiteral("-journal"));
    return p;
}

// The picked file with its -wal and -journal, copied byte for byte into `copy` beside the
// database, for SQLite to read and roll back there.
void copyPicked(const QString& picked, const QString& copy) {
    sqlite_files::copyFile(picked, copy);
    for (const QString& suffix : QStringList{QStringLiteral("-wal"), QStringLiteral("-journal")}) {
        if (QFileInfo::exists(picked + suffix))
            sqlite_files::copyFile(picked + suffix, copy + suffix);
    }
}

using Job = std::function<void(SqlSession&)>;

// Runs one job on a connection of its own to `path` and closes it, whatever the job did.
QCoro::Task<> withConnection(QString path, OpenOptions options, Job job) {
    options.singleInstance = false;
    SqliteDatabase::Handle db = co_await SqliteDatabase::open(path, std::move(options));
    std::exception_ptr failure;
    try {
        QFuture<void> done = db->run(std::move(job));
        co_await done;
    } catch (...) {
        failure = std::current_exception();
    }
    co_await db->close();
    if (failure)
        std::rethrow_exception(failure);
}

void checkFile(SqlSession& s) {
    // The full check: quick_check passes a file whose indexes disagree with their tables,
    // which then fails the first read that goes through such an index.
    const Rows check = s.rawQuery(QStringLiteral("PRAGMA integrity_check"));
    const QString verdict =
        check.isEmpty() ? QString() : check.first().valueAt(0).toDisplayString();
    if (verdict != QLatin1String("ok"))
        throw SqlError(QStringLiteral("the file is damaged: ") + verdict, SQLITE_CORRUPT);
    if (s.scalarInteger(QStringLiteral("PRAGMA user_version")) > schema::kVersion) {
        throw SqlError(QStringLiteral("This database was created by a newer version of Halcyn"),
                       SQLITE_CANTOPEN);
    }
    bool anyTable = false;
    for (const QString& table : schema::tableNames())
        anyTable = anyTable || schema::tableExists(s, table);
    if (!anyTable) {
        throw SqlError(QStringLiteral(
            "the chosen file is not a Halcyn database: it holds none of its tables"));
    }
    refuseForeignObjects(s);
}

void checkColumns(SqlSession& s) {
    const QStringList missing = schema::missingColumns(s);
    if (!missing.isEmpty()) {
        throw SqlError(QStringLiteral("the chosen file lacks columns of Halcyn's tables: ") +
                       missing.join(QStringLiteral(", ")));
    }
}

}  // namespace

void refuseForeignObjects(SqlSession& s) {
    QStringList objects;
    for (const Row& r : s.rawQuery(
             QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'trigger' ORDER BY name")))
        objects.append(QStringLiteral("trigger \"%1\"").arg(r.valueAt(0).toDisplayString()));
    for (const schema::StandIn& found : schema::standIns(s))
        objects.append(QStringLiteral("%1 \"%2\"").arg(found.kind, found.name));
    if (!objects.isEmpty()) {
        throw SqlError(
            QStringLiteral("The file holds database objects that Halcyn does not use (") +
            objects.join(QStringLiteral(", ")) + u')');
    }
}

QCoro::Task<> readEveryRow(QString path) {
    OpenOptions options;
    options.readOnly = true;
    options.singleInstance = false;
    const int readers = qBound(1, QThread::idealThreadCount(), 4);
    QList<SqliteDatabase::Handle> connections;
    std::exception_ptr failure;
    try {
        for (int i = 0; i < readers; ++i) {
            QFuture<SqliteDatabase::Handle> opening = SqliteDatabase::open(path, options);
            SqliteDatabase::Handle db = co_await opening;
            connections.append(db);
        }
        QFuture<QList<Share>> planning = connections.first()->run(&planShares);
        const QList<Share> shares = co_await planning;
        QList<QFuture<void>> reads;
        for (qsizetype i = 0; i < shares.size(); ++i) {
            const Share share = shares.at(i);
            reads.append(connections.at(i % readers)->run([share](SqlSession& s) {
                const TableRead& t = kTableReads[share.table];
                t.read(s, QString::fromLatin1(t.table), share);
            }));
        }
        // The first failure in share order names the first row that fails.
        for (QFuture<void>& read : reads) {
            try {
                co_await read;
            } catch (...) {
                if (!failure)
                    failure = std::current_exception();
            }
        }
    } catch (...) {
        failure = std::current_exception();
    }
    for (const SqliteDatabase::Handle& db : connections) {
        QFuture<void> closing = db->close();
        co_await closing;
    }
    if (failure)
        std::rethrow_exception(failure);
}

void Temporaries::removeAll() {
    const QStringList paths = std::exchange(m_paths, {});
    for (const QString& path : paths) sqlite_files::removeWithCompanions(path);
}

QCoro::Task<QString> prepare(QString picked, QString live,
                             std::shared_ptr<Temporaries> temporaries) {
    if (!temporaries)
        temporaries = std::make_shared<Temporaries>();
    const auto makeTemporary = [&] {
        const QString path = sqlite_files::createImportTemporary(live);
        temporaries->add(path);
        return path;
    };
    const auto remove = [&](QString& path) {
        sqlite_files::removeWithCompanions(path);
        temporaries->forget(path);
        path.clear();
    };

    QFuture<Picked> reading = runAbandonable(&readPicked, picked);
    const Picked found = co_await reading;
    if (!found.header.sqlite)
        throw SqlError(QStringLiteral("the chosen file is not a SQLite database"));

    QString privateCopy, incoming;
    std::exception_ptr failure;
    try {
        if (found.needsWriting) {
            privateCopy = makeTemporary();
            QFuture<void> copying = runAbandonable(&copyPicked, picked, privateCopy);
            co_await copying;
        }
        incoming = makeTemporary();
        const QString source = found.needsWriting ? privateCopy : picked;
        OpenOptions sourceOptions;
        sourceOptions.readOnly = !found.needsWriting;
        const Job backup = [incoming](SqlSession& s) {
            sqlite_files::backupToFile(s, incoming);
        };
        co_await withConnection(source, sourceOptions, backup);
        if (!privateCopy.isEmpty())
            remove(privateCopy);
        // The copy is checked, not the picked file, so what is checked is what gets used.
        OpenOptions readOnly;
        readOnly.readOnly = true;
        const Job check = &checkFile;
        co_await withConnection(incoming, readOnly, check);
        // The open upgrades and repairs the copy, as every open of the database does; what
        // that leaves must have every column the program's statements name.
        const OpenOptions upgrade = DatabaseHelper::openOptions();
        const Job columns = &checkColumns;
        co_await withConnection(incoming, upgrade, columns);
        co_await readEveryRow(incoming);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        if (!privateCopy.isEmpty())
            remove(privateCopy);
        if (!incoming.isEmpty())
            remove(incoming);
        std::rethrow_exception(failure);
    }
    co_return incoming;
}

}  // namespace incoming_database
