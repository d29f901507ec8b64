/*
 * Reads and writes teachers' salary rows and keeps the list last loaded, together with figures for
 * the current month. Both public loads go through loadList, which runs the static readList on the
 * database and then takes the list, the figures and the per-teacher index into the store in one
 * step. Writes run as steps of write() or writeEach(): the file-local helpers do the database
 * work, and the callbacks of adds and deletes adjust the row count before reload() fetches the
 * plain page again. The two reads by teacher and by month hand their rows to the caller and leave
 * the loaded list as it is.
 */
#include "providers/salary_provider.h"

#include "database/database_helper.h"
#include "models/record_limits.h"
#include "models/record_status.h"
#include "platform/clock.h"
#include "providers/store_support.h"

#include <QCoroFuture>
#include <QLocale>

#include <algorithm>
#include <optional>

namespace {

const QString kSalaries = QStringLiteral("salaries");

// Quiet writes, each followed by the reload of the plain page.
const WriteRules kWrites{.after = AfterWrite::Reload};
// An update or delete that changes no row fails.
const WriteRules kRowWrites{.nothingWritten = NothingWritten::Gone, .after = AfterWrite::Reload};

// Shared by the figures and readSalariesOfMonth, so both select and order a month's records alike.
QueryOptions ofMonth(const QString& month, qint64 year) {
    QueryOptions q;
    q.where = QStringLiteral("month = ? AND year = ?");
    q.whereArgs = SqlArgs{month, year};
    q.orderBy = DatabaseHelper::salaryOrder();
    return q;
}

// The locale is fixed because the name is compared with the stored text: a date in March gives
// "March" whatever language the machine is set to.
QString monthOf(const Timestamp& now) {
    return QLocale(QLocale::English, QLocale::UnitedStates)
        .monthName(now.date().month(), QLocale::LongFormat);
}

double paidAmount(SqlSession& s) {
    static const QString kPaid = QStringLiteral(
                                     "SELECT %1 AS paid_amount "
                                     "FROM salaries WHERE status = 'paid'")
                                     .arg(store::boundedTotal("total_salary"));
    // first() needs a row, so the selected expression must be an aggregate, which yields one row
    // even when no salary is paid. The sum covers paid records of all months, not just the current
    // one.
    return store::figureOf(s.rawQuery(kPaid).first().value(QStringLiteral("paid_amount")));
}

// Month, year and asOf all derive from the one `now` passed in, so they cannot disagree when the
// month turns during the read.
SalaryProvider::Figures readFigures(SqlSession& s, const Timestamp& now) {
    const QString month = monthOf(now);
    const qint64 year = now.date().year();
    return {
        .asOf = now,
        .paidAmount = paidAmount(s),
        .month = month,
        .year = year,
        .ofMonth = store::decode<SalaryModel>(s.query(kSalaries, ofMonth(month, year))),
    };
}

// The figures but the month's records, which the list read beside them holds.
SalaryProvider::Figures readPaidOnly(SqlSession& s, const Timestamp& now) {
    // ofMonth stays empty here; readList fills it from the list once both reads are done.
    return {.asOf = now,
            .paidAmount = paidAmount(s),
            .month = monthOf(now),
            .year = now.date().year(),
            .ofMonth = {}};
}

// Whether the filters list every record of that month and year, and maybe other years'.
bool listsWholeMonth(const FilterMap& filters, const QString& month, qint64 year) {
    // With now in March 2024, {month: March} and {month: March, year: 2024} both qualify, while
    // {month: March, year: 2023} does not. A status or a search term could leave out records of
    // the month, so either one rules it out.
    const SqlValue* chosenMonth = store::Conditions::chosen(filters, "month");
    const SqlValue* chosenYear = store::Conditions::given(filters, "year");
    return chosenMonth && chosenMonth->toDisplayString() == month &&
           (!chosenYear || chosenYear->toDisplayString() == QString::number(year)) &&
           !store::Conditions::chosen(filters, "status") && !store::Conditions::searchTerm(filters);
}

const QString kSecondRecord = QStringLiteral("Salary for this teacher and month already exists");

// The new row's id, or none when the teacher has a record of that month and year.
std::optional<qint64> insertUnlessRecorded(SqlSession& s, const SalaryModel& salary) {
    QueryOptions q;
    q.columns = QStringList{QStringLiteral("id")};
    q.where = QStringLiteral("teacher_id = ? AND month = ? AND year = ?");
    q.whereArgs = SqlArgs{salary.teacherId, salary.month, salary.year};
    // One row is enough to know that a record exists.
    q.limit = 1;
    if (!s.query(kSalaries, q).isEmpty())
        return std::nullopt;
    // Checked after the lookup, so a second record is answered as a duplicate before its values
    // are examined.
    record_limits::check(salary);
    return s.insert(kSalaries, salary.toMap());
}

// Refuses a second record of one teacher, month and year. The check and the
// insert are one job, so a second add queued behind this one sees its row.
QCoro::Task<qint64> insertFirstOfMonth(DatabaseHelper& database, SalaryModel salary) {
    auto db = co_await database.database();
    const auto checkAndInsert = [salary](SqlSession& s) {
        return insertUnlessRecorded(s, salary);
    };
    const std::optional<qint64> id = co_await db->run(checkAndInsert);
    // Nothing was inserted in this case. write() catches the refusal and keeps its text as error()
    // without a prefix.
    if (!id)
        throw WriteRefusal(kSecondRecord);
    co_return *id;
}

// The lookup for each item runs in the same transaction as the inserts before it, so when one list
// names a teacher twice for the same month, the first is stored and the second refused.
QCoro::Task<ItemOutcomes> insertEachFirstOfMonth(DatabaseHelper& database,
                                                 QList<SalaryModel> salaries) {
    auto db = co_await database.database();
    const auto job = [salaries](SqlSession& s) {
        return store::eachInOneTransaction(
            s, salaries.size(), [&](SqlSession& session, qsizetype i) {
                const std::optional<qint64> id = insertUnlessRecorded(session, salaries.at(i));
                // Thrown inside the item's own step, so the refusal belongs to this item's outcome
                // and not to the run as a whole.
                if (!id)
                    throw WriteRefusal(kSecondRecord);
                return *id;
            });
    };
    co_return co_await db->run(job);
}

// Throws; the public reads catch.
QCoro::Task<RecordList<SalaryModel>> readSalaries(DatabaseHelper& database, QueryOptions options) {
    return store::readShared<SalaryModel>(database, kSalaries, std::move(options));
}

// Pays the record: the loaded one, else the one stored under the id.
QCoro::Task<int> pay(DatabaseHelper& database, qint64 id, std::optional<SalaryModel> record) {
    // No loaded copy was at hand, as for a record outside the current page, so the row is read
    // first.
    if (!record) {
        QueryOptions q;
        q.where = QStringLiteral("id = ?");
        q.whereArgs = SqlArgs{id};
        const RecordList<SalaryModel> stored = co_await readSalaries(database, q);
        if (stored.isEmpty())
            throw WriteRefusal(recordNoLongerExistsText());
        record = *stored.first();
    }
    const Timestamp now = Clock::now();
    const SalaryModel paid =
        record->copyWith(now, {.status = record_status::kPaid, .paidDate = now});
    // Must come before the update: a record that fails the check is not written.
    record_limits::check(paid);
    co_return co_await store::updateRow(database, kSalaries, SqlValue::from(paid.id),
                                        paid.copyWith(Clock::now()).toMap());
}

}  // namespace

SalaryProvider::SalaryProvider(DatabaseHelper& database, QObject* parent)
    : FilteredProvider(10, parent), m_database(database) {}

SalaryPtr SalaryProvider::monthSalaryOf(qint64 teacherId) const {
    // A teacher without a record this month gets a default-constructed, empty pointer.
    return m_monthOfTeacher.value(teacherId);
}

// Static, and given its inputs by value apart from the database, so it can run on after the store
// is gone.
QCoro::Task<SalaryProvider::Read> SalaryProvider::readList(DatabaseHelper& database,
                                                           FilterMap filters, int limit, int page,
                                                           bool withFigures) {
    Read out;
    // The list and, for a full load, the figures queued together: with the handle at hand, the
    // list's task queues its read before it first waits.
    auto db = co_await database.database();
    if (filters.isEmpty()) {
        QCoro::Task<PageResult<SalaryModel>> list = database.getSalariesPaginated(limit, page);
        std::optional<QFuture<Figures>> figures;
        if (withFigures)
            figures = store::queueFigures(db, &readFigures);
        out.list = pageRead(co_await std::move(list));
        if (figures)
            out.figures = co_await *figures;
    } else {
        // One reading of the clock serves both the whole-month test and the figures. With two
        // readings, a load at midnight on the last of a month could test one month and report
        // another.
        const Timestamp now = Clock::now();
        const bool wholeMonth = listsWholeMonth(filters, monthOf(now), now.date().year());
        QCoro::Task<RecordList<SalaryModel>> list = database.searchSalaries(filters);
        std::optional<QFuture<Figures>> figures;
        if (withFigures)
            figures = db->run([now, wholeMonth](SqlSession& s) {
                return wholeMonth ? readPaidOnly(s, now) : readFigures(s, now);
            });
        out.list = matchesRead(co_await std::move(list));
        if (figures) {
            // Awaited before the loop because the loop compares with the figures' own year and
            // month. A filter on March without a year also lists March 2023; with figures for
            // March 2024, those rows are passed over.
            out.figures = co_await *figures;
            // The month's records are the list's of that year, in the list's order.
            if (wholeMonth)
                for (const SalaryPtr& s : out.list.items)
                    if (s->year == out.figures.year && s->month == out.figures.month)
                        out.figures.ofMonth.append(s);
        }
    }
    co_return out;
}

QCoro::Task<> SalaryProvider::loadSalaries(FilterMap filters) {
    // The full load is counted so that loadPage can tell, through overtakesFullLoad(), whether it
    // replaces one that is still running.
    return countedFullLoad(loadList(std::move(filters), true));
}

QCoro::Task<> SalaryProvider::loadPage(FilterMap filters) {
    // A full load still running is overtaken by this one and takes nothing: its figures
    // come with this one instead.
    return loadList(std::move(filters), overtakesFullLoad());
}

QCoro::Task<> SalaryProvider::loadList(FilterMap filters, bool withFigures) {
    // The error is cleared at the start and not again on success, so an error kept by another
    // operation while this load runs survives its end. Page and page size are fixed when the load
    // is asked for. A failed or overtaken load takes nothing, so the previous list and figures
    // stay.
    return finished(load<Read>(
        {.clearsErrorFirst = true, .clearsErrorOnSuccess = false, .latestOnly = true},
        {.read = [this, filters, limit = itemsPerPage(), page = currentPage(),
                  withFigures] { return readList(m_database, filters, limit, page, withFigures); },
         .take =
             [this, withFigures](Read& read) {
                 take(m_salaries, std::move(read.list));
                 // read.figures holds just default values here; storing them would wipe the
                 // figures of the last full load.
                 if (!withFigures)
                     return;
                 m_figures = std::move(read.figures);
                 // Every shown teacher row asks for its record at each repaint.
                 m_monthOfTeacher.clear();
                 m_monthOfTeacher.reserve(m_figures.ofMonth.size());
                 // The first record of a teacher wins. The list runs newest first, so if a teacher
                 // has two records of the month, the newer one is kept.
                 for (const SalaryPtr& s : m_figures.ofMonth)
                     if (!m_monthOfTeacher.contains(s->teacherId))
                         m_monthOfTeacher.insert(s->teacherId, s);
             }}));
}

// The count is raised before the reload, so the total includes the new row even if that reload
// fails.
QCoro::Task<bool> SalaryProvider::addSalary(SalaryModel salary) {
    return succeeded(write<qint64>(
        kWrites, [this, salary] { return insertFirstOfMonth(m_database, salary); },
        [this](qint64) { countAdded(); }));
}

QCoro::Task<QList<bool>> SalaryProvider::addSalaries(QList<SalaryModel> salaries) {
    QCoro::Task<std::optional<ItemOutcomes>> writing = writeEach(
        kWrites, [this, salaries] { return insertEachFirstOfMonth(m_database, salaries); },
        [this](const ItemOutcomes& outcomes) {
            // Refused and failed items add nothing: five salaries with two refused raise the total
            // by three.
            for (const ItemOutcome& o : outcomes)
                if (o.wrote())
                    countAdded();
        });
    const std::optional<ItemOutcomes> run = co_await std::move(writing);
    // The size is passed along because a run that failed as a whole has no outcomes to count.
    // Nothing of the store is touched after the await, since it may be gone by then.
    co_return wroteEach(run, salaries.size());
}

QCoro::Task<bool> SalaryProvider::updateSalary(SalaryModel salary) {
    return succeeded(write<int>(kRowWrites, [this, salary] {
        // A throw here leaves the step before there is a task to await; write() calls the step
        // inside its try, so it still ends as a failed write.
        record_limits::check(salary);
        return store::updateRow(m_database, kSalaries, SqlValue::from(salary.id),
                                salary.copyWith(Clock::now()).toMap());
    }));
}

QCoro::Task<bool> SalaryProvider::markAsPaid(qint64 id) {
    // Copied by value before the write starts, since a load may replace m_salaries while the step
    // waits.
    std::optional<SalaryModel> loaded;
    const auto it = std::find_if(m_salaries.cbegin(), m_salaries.cend(),
                                 [id](const SalaryPtr& s) { return s->id == id; });
    if (it != m_salaries.cend())
        loaded = **it;
    return succeeded(
        write<int>(kRowWrites, [this, id, loaded] { return pay(m_database, id, loaded); }));
}

// The callback runs before the reload, which reads currentPage(). Deleting the single row of page
// 3 therefore moves to page 2 first, and the reload does not fetch an empty page.
QCoro::Task<bool> SalaryProvider::deleteSalary(qint64 id) {
    return succeeded(write<int>(
        kRowWrites, [this, id] { return store::deleteRow(m_database, kSalaries, id); },
        [this](int) { countDeleted(m_salaries.size()); }));
}

// Passes no filters, so a write made from a filtered list ends on the plain page, with fresh
// figures.
QCoro::Task<> SalaryProvider::reload() {
    return loadSalaries();
}

QCoro::Task<RecordList<SalaryModel>> SalaryProvider::readSalariesOfTeacher(qint64 teacherId) {
    QueryOptions q;
    q.where = QStringLiteral("teacher_id = ?");
    q.whereArgs = SqlArgs{teacherId};
    q.orderBy = DatabaseHelper::salaryOrder();
    // A failed load gives none, which valueOrEmpty turns into an empty list; the caller can tell
    // the two apart only through error().
    return valueOrEmpty(load<RecordList<SalaryModel>>(quietRead(), {.read = [this, q] {
                                                          return readSalaries(m_database, q);
                                                      }}));
}

QCoro::Task<std::optional<RecordList<SalaryModel>>> SalaryProvider::readSalariesOfMonth(
    QString month, qint64 year) {
    // The optional is passed on as it is: an empty list means a month without records, none means
    // the read failed.
    return load<RecordList<SalaryModel>>(quietRead(), {.read = [this, q = ofMonth(month, year)] {
                                             return readSalaries(m_database, q);
                                         }});
}
