#include "providers/salary_provider.h"

#include "database/database_helper.h"
#include "platform/clock.h"
#include "platform/errors.h"
#include "providers/store_support.h"

#include <QCoroFuture>
#include <QLocale>
#include <QPointer>

#include <algorithm>

namespace {

const QString kSalaries = QStringLiteral("salaries");

// Quiet writes, each followed by the reload of the plain page.
const WriteRules kWrites{.after = AfterWrite::Reload};
// An update or delete that changes no row fails.
const WriteRules kRowWrites{.nothingWritten = NothingWritten::Gone, .after = AfterWrite::Reload};

QueryOptions ofMonth(const QString& month, qint64 year) {
    QueryOptions q;
    q.where = QStringLiteral("month = ? AND year = ?");
    q.whereArgs = SqlArgs{month, year};
    q.orderBy = DatabaseHelper::salaryOrder();
    return q;
}

SalaryProvider::Figures readFigures(SqlSession& s, const Timestamp& now) {
    const QString month = QLocale(QLocale::English, QLocale::UnitedStates)
                              .monthName(now.date().month(), QLocale::LongFormat);
    const qint64 year = now.date().year();
    return {
        .asOf = now,
        .paidAmount =
            s.rawQuery(QStringLiteral("SELECT COALESCE(SUM(total_salary), 0) AS paid_amount "
                                      "FROM salaries WHERE status = 'paid'"))
                .first()
                .value(QStringLiteral("paid_amount"))
                .toDouble(),
        .month = month,
        .year = year,
        .ofMonth = store::decode<SalaryModel>(s.query(kSalaries, ofMonth(month, year))),
    };
}

const QString kSecondRecord = QStringLiteral("Salary for this teacher and month already exists");

// The new row's id, or none when the teacher has a record of that month and year.
std::optional<qint64> insertUnlessRecorded(SqlSession& s, const SalaryModel& salary) {
    QueryOptions q;
    q.columns = QStringList{QStringLiteral("id")};
    q.where = QStringLiteral("teacher_id = ? AND month = ? AND year = ?");
    q.whereArgs = SqlArgs{salary.teacherId, salary.month, salary.year};
    q.limit = 1;
    if (!s.query(kSalaries, q).isEmpty())
        return std::nullopt;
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
    if (!id)
        throw WriteRefusal(kSecondRecord);
    co_return *id;
}

QCoro::Task<ItemOutcomes> insertEachFirstOfMonth(DatabaseHelper& database,
                                                 QList<SalaryModel> salaries) {
    auto db = co_await database.database();
    const auto job = [salaries](SqlSession& s) {
        return store::eachInOneTransaction(
            s, salaries.size(), [&](SqlSession& session, qsizetype i) {
                const std::optional<qint64> id = insertUnlessRecorded(session, salaries.at(i));
                if (!id)
                    throw WriteRefusal(kSecondRecord);
                return *id;
            });
    };
    co_return co_await db->run(job);
}

// Throws; the public reads catch.
QCoro::Task<RecordList<SalaryModel>> readSalaries(DatabaseHelper& database, QueryOptions options) {
    auto db = co_await database.database();
    co_return co_await store::readShared<SalaryModel>(db, kSalaries, options);
}

// Pays the record: the loaded one, else the one stored under the id.
QCoro::Task<int> pay(DatabaseHelper& database, qint64 id, std::optional<SalaryModel> record) {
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
        record->copyWith(now, {.status = QStringLiteral("paid"), .paidDate = now});
    co_return co_await store::updateRow(database, kSalaries, SqlValue::from(paid.id),
                                        paid.copyWith(Clock::now()).toMap());
}

}  // namespace

SalaryProvider::SalaryProvider(DatabaseHelper& database, QObject* parent)
    : FilteredProvider(10, parent), m_database(database) {}

SalaryPtr SalaryProvider::monthSalaryOf(qint64 teacherId) const {
    return m_monthOfTeacher.value(teacherId);
}

QCoro::Task<> SalaryProvider::loadSalaries(FilterMap filters) {
    QPointer self(this);
    const quint64 load = beginLoad();
    setLoadingQuiet(true);
    setError(std::nullopt);
    notify();
    try {
        ListRead<SalaryModel> read;
        if (filters.isEmpty())
            read =
                pageRead(co_await m_database.getSalariesPaginated(itemsPerPage(), currentPage()));
        else
            read = matchesRead(co_await m_database.searchSalaries(filters));
        if (!self)
            co_return;
        const Figures figures = co_await store::readFigures(m_database, &readFigures);
        if (!self)
            co_return;
        if (take(load, m_salaries, std::move(read))) {
            m_figures = figures;
            // Every shown teacher row asks for its record at each repaint.
            m_monthOfTeacher.clear();
            m_monthOfTeacher.reserve(m_figures.ofMonth.size());
            for (const SalaryPtr& s : m_figures.ofMonth)
                if (!m_monthOfTeacher.contains(s->teacherId))
                    m_monthOfTeacher.insert(s->teacherId, s);
        }
    } catch (...) {
        if (!self)
            co_return;
        failLoad(load, {}, errorText(std::current_exception()));
    }
    endLoad(load);
}

QCoro::Task<bool> SalaryProvider::addSalary(SalaryModel salary) {
    return succeeded(write<qint64>(
        kWrites, [this, salary] { return insertFirstOfMonth(m_database, salary); },
        [this](qint64) { countAdded(); }));
}

QCoro::Task<QList<bool>> SalaryProvider::addSalaries(QList<SalaryModel> salaries) {
    // Named, not a temporary: GCC 12 mishandles a capturing lambda made inside
    // a co_await expression.
    QCoro::Task<std::optional<ItemOutcomes>> writing = writeEach(
        kWrites, [this, salaries] { return insertEachFirstOfMonth(m_database, salaries); },
        [this](const ItemOutcomes& outcomes) {
            for (const ItemOutcome& o : outcomes)
                if (o.wrote())
                    countAdded();
        });
    const std::optional<ItemOutcomes> run = co_await std::move(writing);
    co_return wroteEach(run, salaries.size());
}

QCoro::Task<bool> SalaryProvider::updateSalary(SalaryModel salary) {
    return succeeded(write<int>(kRowWrites, [this, salary] {
        return store::updateRow(m_database, kSalaries, SqlValue::from(salary.id),
                                salary.copyWith(Clock::now()).toMap());
    }));
}

QCoro::Task<bool> SalaryProvider::markAsPaid(qint64 id) {
    std::optional<SalaryModel> loaded;
    const auto it = std::find_if(m_salaries.cbegin(), m_salaries.cend(),
                                 [id](const SalaryPtr& s) { return s->id == id; });
    if (it != m_salaries.cend())
        loaded = **it;
    return succeeded(
        write<int>(kRowWrites, [this, id, loaded] { return pay(m_database, id, loaded); }));
}

QCoro::Task<bool> SalaryProvider::deleteSalary(qint64 id) {
    return succeeded(write<int>(
        kRowWrites, [this, id] { return store::deleteRow(m_database, kSalaries, id); },
        [this](int) { countDeleted(m_salaries.size()); }));
}

QCoro::Task<> SalaryProvider::reload() {
    return loadSalaries();
}

QCoro::Task<RecordList<SalaryModel>> SalaryProvider::readSalariesOfTeacher(qint64 teacherId) {
    QPointer self(this);
    try {
        QueryOptions q;
        q.where = QStringLiteral("teacher_id = ?");
        q.whereArgs = SqlArgs{teacherId};
        q.orderBy = DatabaseHelper::salaryOrder();
        co_return co_await readSalaries(m_database, q);
    } catch (...) {
        if (!self)
            co_return RecordList<SalaryModel>();
        reportFailure({}, errorText(std::current_exception()));
    }
    co_return RecordList<SalaryModel>();
}

QCoro::Task<std::optional<RecordList<SalaryModel>>> SalaryProvider::readSalariesOfMonth(
    QString month, qint64 year) {
    QPointer self(this);
    try {
        RecordList<SalaryModel> read = co_await readSalaries(m_database, ofMonth(month, year));
        co_return std::optional<RecordList<SalaryModel>>(std::move(read));
    } catch (...) {
        if (!self)
            co_return std::nullopt;
        reportFailure({}, errorText(std::current_exception()));
    }
    co_return std::nullopt;
}
