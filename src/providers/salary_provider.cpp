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
const QString kDuplicate = QStringLiteral("Salary for this teacher and month already exists");
const QString kGone = QStringLiteral("Record no longer exists");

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

}  // namespace

SalaryProvider::SalaryProvider(DatabaseHelper& database, QObject* parent)
    : FilteredProvider(10, parent), m_database(database) {}

SalaryProvider::SalaryPtr SalaryProvider::monthSalaryOf(qint64 teacherId) const {
    for (const SalaryPtr& s : m_figures.ofMonth)
        if (s->teacherId == teacherId)
            return s;
    return nullptr;
}

void SalaryProvider::keepError(const QString& text) {
    setError(text);
    notify();
}

QCoro::Task<> SalaryProvider::loadSalaries(FilterMap filters) {
    QPointer self(this);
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
        take(m_salaries, std::move(read));
        m_figures = figures;
    } catch (...) {
        if (!self)
            co_return;
        setError(errorText(std::current_exception()));
    }
    setLoading(false);
}

QCoro::Task<bool> SalaryProvider::addSalary(SalaryModel salary) {
    QPointer self(this);
    bool added = false;
    try {
        const Row values = salary.toMap();
        const SqlArgs key{salary.teacherId, salary.month, salary.year};
        auto db = co_await m_database.database();
        // The check and the insert are one job, so a second add of the same
        // teacher and month queued behind this one sees this one's row.
        const auto checkAndInsert = [values, key](SqlSession& s) {
            QueryOptions q;
            q.where = QStringLiteral("teacher_id = ? AND month = ? AND year = ?");
            q.whereArgs = key;
            if (!s.query(kSalaries, q).isEmpty())
                return false;
            s.insert(kSalaries, values);
            return true;
        };
        added = co_await db->run(checkAndInsert);
    } catch (...) {
        if (!self)
            co_return false;
        keepError(errorText(std::current_exception()));
        co_return false;
    }
    if (!self)
        co_return false;
    if (!added) {
        keepError(kDuplicate);
        co_return false;
    }
    setTotalItems(totalItems() + 1);
    co_await loadSalaries();
    co_return true;
}

QCoro::Task<bool> SalaryProvider::updateSalary(SalaryModel salary) {
    QPointer self(this);
    int changed = 0;
    try {
        const Row values = salary.copyWith(Clock::now()).toMap();
        const SqlArgs where{SqlValue::from(salary.id)};
        auto db = co_await m_database.database();
        changed = co_await db->update(kSalaries, values, QStringLiteral("id = ?"), where);
    } catch (...) {
        if (!self)
            co_return false;
        keepError(errorText(std::current_exception()));
        co_return false;
    }
    if (!self)
        co_return false;
    if (changed < 1) {
        keepError(kGone);
        co_return false;
    }
    co_await loadSalaries();
    co_return true;
}

QCoro::Task<bool> SalaryProvider::markAsPaid(qint64 id) {
    QPointer self(this);
    std::optional<SalaryModel> record;
    const auto loaded = std::find_if(m_salaries.cbegin(), m_salaries.cend(),
                                     [id](const SalaryPtr& s) { return s->id == id; });
    if (loaded != m_salaries.cend()) {
        record = **loaded;
    } else {
        try {
            QueryOptions q;
            q.where = QStringLiteral("id = ?");
            q.whereArgs = SqlArgs{id};
            const QList<SalaryPtr> stored = co_await readSalaries(q);
            if (!stored.isEmpty())
                record = *stored.first();
        } catch (...) {
            if (!self)
                co_return false;
            keepError(errorText(std::current_exception()));
            co_return false;
        }
        if (!self)
            co_return false;
    }
    if (!record) {
        keepError(kGone);
        co_return false;
    }
    const Timestamp now = Clock::now();
    const SalaryModel paid =
        record->copyWith(now, {.status = QStringLiteral("paid"), .paidDate = now});
    co_return co_await updateSalary(paid);
}

QCoro::Task<bool> SalaryProvider::deleteSalary(qint64 id) {
    QPointer self(this);
    int deleted = 0;
    try {
        const SqlArgs where{id};
        auto db = co_await m_database.database();
        deleted = co_await db->remove(kSalaries, QStringLiteral("id = ?"), where);
    } catch (...) {
        if (!self)
            co_return false;
        keepError(errorText(std::current_exception()));
        co_return false;
    }
    if (!self)
        co_return false;
    if (deleted < 1) {
        keepError(kGone);
        co_return false;
    }
    countDeleted(m_salaries.size());
    co_await loadSalaries();
    co_return true;
}

// Throws; the public reads catch.
QCoro::Task<QList<SalaryProvider::SalaryPtr>> SalaryProvider::readSalaries(QueryOptions options) {
    auto db = co_await m_database.database();
    co_return co_await store::readShared<SalaryModel>(db, kSalaries, options);
}

QCoro::Task<QList<SalaryProvider::SalaryPtr>> SalaryProvider::readSalariesOfTeacher(
    qint64 teacherId) {
    QPointer self(this);
    try {
        QueryOptions q;
        q.where = QStringLiteral("teacher_id = ?");
        q.whereArgs = SqlArgs{teacherId};
        q.orderBy = DatabaseHelper::salaryOrder();
        co_return co_await readSalaries(q);
    } catch (...) {
        if (!self)
            co_return QList<SalaryPtr>();
        keepError(errorText(std::current_exception()));
    }
    co_return QList<SalaryPtr>();
}

QCoro::Task<QList<SalaryProvider::SalaryPtr>> SalaryProvider::readSalariesOfMonth(QString month,
                                                                                  qint64 year) {
    QPointer self(this);
    try {
        co_return co_await readSalaries(ofMonth(month, year));
    } catch (...) {
        if (!self)
            co_return QList<SalaryPtr>();
        keepError(errorText(std::current_exception()));
    }
    co_return QList<SalaryPtr>();
}
