/*
 * Serves subjects one page at a time and keeps that page in step with the table. A load counts all
 * rows first and then reads the page by limit and offset. Writes change only the table, and their
 * rules ask for a reload, for which reload() runs loadSubjects() again. Filters and searches share
 * readList(), which hands its result to the caller and leaves the page as it was.
 */
#include "providers/subject_provider.h"

#include "database/database_helper.h"
#include "platform/clock.h"
#include "providers/store_support.h"

#include <QCoroFuture>

namespace {

const QString kTable = QStringLiteral("subjects");

// Quiet writes, each followed by the reload of the page.
const WriteRules kWrites{.after = AfterWrite::Reload};
// An update that finds no row fails: the subject was deleted meanwhile.
const WriteRules kUpdates{.nothingWritten = NothingWritten::Gone, .after = AfterWrite::Reload};

// Flips the active flag of the stored row.
QCoro::Task<int> toggleStored(DatabaseHelper& database, qint64 id) {
    auto db = co_await database.database();
    const SqlArgs args{id};
    // Read afresh so that the flag is turned from its stored value, not from a page that may be
    // out of date or not contain the subject.
    const QList<SubjectModel> rows = co_await readRecords<SubjectModel>(
        db, QStringLiteral("SELECT * FROM subjects WHERE id = ?"), args);
    if (rows.isEmpty())
        throw WriteRefusal(QStringLiteral("Subject not found"));
    const SubjectModel& stored = rows.first();
    // The whole stored record is written back, with the flag turned and a new time. `stored`
    // refers into `rows`, which this coroutine keeps until it ends.
    co_return co_await store::updateRow(database, kTable, id,
                                        stored.copyWith(!stored.isActive, Clock::now()).toMap());
}

QCoro::Task<qint64> countSubjects(DatabaseHelper& database) {
    auto db = co_await database.database();
    const Rows counted =
        co_await db->rawQuery(QStringLiteral("SELECT COUNT(*) as count FROM subjects"));
    co_return counted.value(0).value(QStringLiteral("count")).toInteger();
}

QCoro::Task<RecordList<SubjectModel>> readPage(DatabaseHelper& database, int limit, int page) {
    // Pages count from 1: with a limit of 10, page 3 skips 20 rows. The limit is widened before
    // multiplying, so a high page number does not overflow an int.
    const SqlArgs args{qint64(limit), qint64(limit) * (page - 1)};
    return store::select<SubjectModel>(
        database, QStringLiteral("SELECT * FROM subjects ORDER BY name ASC LIMIT ? OFFSET ?"),
        args);
}

}  // namespace

SubjectProvider::SubjectProvider(DatabaseHelper& database, QObject* parent)
    : PagedProvider(kDefaultItemsPerPage, parent), m_database(database) {}

RecordList<SubjectModel> SubjectProvider::activeSubjects() const {
    // The result shares its records with the page, so only pointers are copied.
    RecordList<SubjectModel> out;
    for (const SubjectPtr& s : m_subjects)
        if (s->isActive)
            out.append(s);
    return out;
}

QCoro::Task<> SubjectProvider::loadSubjects() {
    // The count is taken as soon as it is read, also when the page read fails.
    const auto takePage = [this, limit = itemsPerPage(), page = currentPage()](const qint64&) {
        return readMore<RecordList<SubjectModel>>(
            {.read = [this, limit, page] { return readPage(m_database, limit, page); },
             .take =
                 [this](RecordList<SubjectModel>& rows) {
                     m_subjects = keepUnchanged(m_subjects, std::move(rows));
                 }});
    };
    // The limit and page were captured above, when the load was asked for, so turning the page
    // during the count does not change which rows this load reads.
    return finished(load<qint64>({}, {.read = [this] { return countSubjects(m_database); },
                                      .take =
                                          [this](qint64& count) {
                                              setTotalItems(count);
                                              m_aggregates.totalSubjects = count;
                                          },
                                      .then = takePage}));
}

QCoro::Task<> SubjectProvider::addSubject(SubjectModel subject) {
    // The job holds its own copy of the subject, since this function's parameter may be gone by
    // the time it runs.
    return finished(write<qint64>(kWrites, [this, subject] {
        return store::insertRow(m_database, kTable, subject.toMap());
    }));
}

QCoro::Task<> SubjectProvider::updateSubject(SubjectModel subject) {
    return finished(write<int>(kUpdates, [this, subject] {
        return store::updateRow(m_database, kTable, SqlValue::from(subject.id), subject.toMap());
    }));
}

QCoro::Task<> SubjectProvider::deleteSubject(qint64 id) {
    // Uses kWrites and so, unlike an update, does not ask for a failure when the row is already
    // gone.
    return finished(
        write<int>(kWrites, [this, id] { return store::deleteRow(m_database, kTable, id); }));
}

QCoro::Task<> SubjectProvider::toggleSubjectStatus(qint64 id) {
    // A missing row needs no rule here, because toggleStored() refuses it itself.
    return finished(write<int>(kWrites, [this, id] { return toggleStored(m_database, id); }));
}

QCoro::Task<> SubjectProvider::reload() {
    return loadSubjects();
}

QCoro::Task<RecordList<SubjectModel>> SubjectProvider::readList(QString condition, SqlArgs args) {
    QString sql = QStringLiteral("SELECT * FROM subjects");
    // The condition becomes part of the SQL text, so it must be program text with a ? for each
    // value. The values travel in args.
    if (!condition.isEmpty())
        sql += QStringLiteral(" WHERE ") + condition;
    sql += QStringLiteral(" ORDER BY name ASC");
    return valueOrEmpty(load<RecordList<SubjectModel>>(
        quietRead(),
        {.read = [this, sql, args] { return store::select<SubjectModel>(m_database, sql, args); },
         .take =
             [this](RecordList<SubjectModel>& rows) {
                 // Only the rows being returned are altered; m_subjects is compared against but
                 // not assigned.
                 rows = keepUnchanged(m_subjects, std::move(rows));
             }}));
}

QCoro::Task<RecordList<SubjectModel>> SubjectProvider::filterSubjects(QString status) {
    if (status == u"All")
        co_return co_await readList(QString(), SqlArgs());
    // The comparison is exact, so "active" in small letters binds 0 and lists the inactive
    // subjects.
    const SqlArgs args{status == u"Active" ? 1 : 0};
    co_return co_await readList(QStringLiteral("is_active = ?"), args);
}

QCoro::Task<RecordList<SubjectModel>> SubjectProvider::searchSubjects(QString text) {
    // "alg" becomes "%alg%" and is bound three times, once for each column. An empty text becomes
    // "%%", which matches any text.
    const SqlValue term(u'%' + text + u'%');
    const SqlArgs args{term, term, term};
    co_return co_await readList(QStringLiteral("name LIKE ? OR code LIKE ? OR description LIKE ?"),
                                args);
}
