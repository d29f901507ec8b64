#include "database/incoming_database.h"

#include "database/database_helper.h"
#include "database/schema.h"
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

#include <sqlite3.h>

namespace incoming_database {
namespace {

template <typename T>
void readRows(SqlSession& s, const QString& table) {
    qint64 ordinal = 0;
    s.queryEach(table, {}, [&](const Row& row) {
        ++ordinal;
        try {
            [[maybe_unused]] const T record = T::fromMap(row);
        } catch (const std::exception& e) {
            const SqlValue id = row.value(QStringLiteral("id"));
            const QString which = id.isInteger() ? QString::number(id.integer())
                                                 : QStringLiteral("number %1").arg(ordinal);
            throw SqlError(QStringLiteral("row %1 of table \"%2\" cannot be read: %3")
                               .arg(which, table, errorText(e)));
        }
    });
}

struct TableRead {
    const char* table;
    void (*read)(SqlSession&, const QString&);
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

// The picked file with its -wal and -journal, copied byte for byte beside the database,
// for SQLite to read and roll back there.
QString makePrivateCopy(const QString& picked, const QString& live) {
    const QString copy = sqlite_files::createImportTemporary(live);
    try {
        sqlite_files::copyFile(picked, copy);
        for (const QString& suffix :
             QStringList{QStringLiteral("-wal"), QStringLiteral("-journal")}) {
            if (QFileInfo::exists(picked + suffix))
                sqlite_files::copyFile(picked + suffix, copy + suffix);
        }
    } catch (...) {
        sqlite_files::removeWithCompanions(copy);
        throw;
    }
    return copy;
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
    const Rows check = s.rawQuery(QStringLiteral("PRAGMA quick_check"));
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

void readEveryRow(SqlSession& s) {
    for (const TableRead& t : kTableReads) t.read(s, QString::fromLatin1(t.table));
}

QCoro::Task<QString> prepare(QString picked, QString live) {
    const sqlite_files::Header header = co_await runInBackground(&sqlite_files::readHeader, picked);
    if (!header.sqlite)
        throw SqlError(QStringLiteral("the chosen file is not a SQLite database"));
    // Reading a WAL file or one beside a journal writes (an index, a rollback): never
    // beside the picked file.
    const bool needsWriting = header.wal || QFileInfo::exists(picked + QStringLiteral("-wal")) ||
                              QFileInfo::exists(picked + QStringLiteral("-journal"));

    QString privateCopy, incoming;
    std::exception_ptr failure;
    try {
        if (needsWriting)
            privateCopy = co_await runInBackground(&makePrivateCopy, picked, live);
        incoming = sqlite_files::createImportTemporary(live);
        // Named, not temporaries: GCC 12 mishandles temporaries in a co_await's operands.
        const QString source = needsWriting ? privateCopy : picked;
        OpenOptions sourceOptions;
        sourceOptions.readOnly = !needsWriting;
        const Job backup = [incoming](SqlSession& s) {
            sqlite_files::backupToFile(s, incoming);
        };
        co_await withConnection(source, sourceOptions, backup);
        if (!privateCopy.isEmpty()) {
            sqlite_files::removeWithCompanions(privateCopy);
            privateCopy.clear();
        }
        // The copy is checked, not the picked file, so what is checked is what gets used.
        OpenOptions readOnly;
        readOnly.readOnly = true;
        const Job check = &checkFile;
        co_await withConnection(incoming, readOnly, check);
        const OpenOptions upgrade = DatabaseHelper::openOptions();
        const Job readRows = &readEveryRow;
        co_await withConnection(incoming, upgrade, readRows);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        if (!privateCopy.isEmpty())
            sqlite_files::removeWithCompanions(privateCopy);
        if (!incoming.isEmpty())
            sqlite_files::removeWithCompanions(incoming);
        std::rethrow_exception(failure);
    }
    co_return incoming;
}

}  // namespace incoming_database
