/*
 * Shared SQL building blocks for the stores: single-row writes by id, batch work with an outcome
 * per item, WHERE clauses built from filters, and sums kept within a fixed limit. The row
 * functions obtain the open database first and then await the statement; they take their values by
 * copy, since a coroutine's reference arguments could be gone after a wait. The DatabaseHelper is
 * the exception and must outlive the call.
 */
#include "providers/store_support.h"

#include "models/number_format.h"
#include "models/record_status.h"
#include "platform/clock.h"
#include "platform/errors.h"
#include "providers/provider.h"

#include <QCoroFuture>

#include <sqlite3.h>

namespace store {

// Runs the items in one transaction, each under its own savepoint, so a failing item undoes just
// its own changes. With three items of which the second throws, the first and third are committed
// and out[1] carries the exception. Outcomes keep the order of the items.
std::vector<ItemOutcome> eachInOneTransaction(
    SqlSession& s, qsizetype items, const std::function<qint64(SqlSession&, qsizetype)>& each) {
    std::vector<ItemOutcome> out(static_cast<size_t>(items));
    SqlTransaction transaction(s);
    for (qsizetype i = 0; i < items; ++i) {
        s.executeScript(QStringLiteral("SAVEPOINT item"));
        try {
            out[size_t(i)].count = each(s, i);
        } catch (...) {
            // An I/O error or a full disk may have rolled the whole transaction back.
            if (sqlite3_get_autocommit(s.handle()))
                throw;
            s.executeScript(QStringLiteral("ROLLBACK TO item"));
            out[size_t(i)].failure = std::current_exception();
        }
        // Needed after a rollback as well, because ROLLBACK TO undoes the changes but leaves the
        // savepoint open.
        s.executeScript(QStringLiteral("RELEASE item"));
    }
    transaction.commit();
    return out;
}

// Conditions and arguments must be added together and in step: options() joins the conditions in
// this order, and the placeholders are filled by position.
void Conditions::add(const QString& condition, const SqlArgs& args) {
    m_conditions.append(condition);
    m_args.append(args);
}

// A missing key and a null value both count as no filter. The pointer leads into the caller's map,
// so it is valid only while that map is unchanged.
const SqlValue* Conditions::given(const FilterMap& filters, const char* key) {
    const auto it = filters.constFind(QString::fromLatin1(key));
    return it == filters.constEnd() || it->isNull() ? nullptr : &*it;
}

// The word "All" stands for no restriction, so it gives null just like a missing filter.
const SqlValue* Conditions::chosen(const FilterMap& filters, const char* key) {
    const SqlValue* v = given(filters, key);
    return v && v->toDisplayString() != u"All" ? v : nullptr;
}

std::optional<SqlValue> Conditions::searchTerm(const FilterMap& filters) {
    const SqlValue* v = given(filters, "searchQuery");
    if (!v || v->toDisplayString().isEmpty())
        return std::nullopt;
    // Wrapped for a LIKE match anywhere in the text: "ann" becomes "%ann%".
    return SqlValue(u'%' + v->toDisplayString() + u'%');
}

QueryOptions Conditions::options(const QString& orderBy) const {
    QueryOptions q;
    q.where = m_conditions.join(QStringLiteral(" AND "));
    q.whereArgs = m_args;
    q.orderBy = orderBy;
    return q;
}

// The comparisons are strict, so a moment equal to the start or end of a normal span yields no
// status.
std::optional<QString> scheduleStatus(const Timestamp& now, const Timestamp& start,
                                      const Timestamp& end) {
    if (now < start)
        return record_status::kUpcoming;
    if (now > start && now < end)
        return record_status::kOngoing;
    if (now > end)
        return record_status::kCompleted;
    return std::nullopt;
}

// A failure is logged and goes no further, so awaiting this does not tell the caller whether the
// row was written.
QCoro::Task<> writeStatus(SqliteDatabase::Handle db, QString table, qint64 id, QString status,
                          QString logPrefix) {
    try {
        const Row values{{QStringLiteral("status"), status},
                         {QStringLiteral("updated_at"), Clock::now().toIsoString()}};
        const SqlArgs where{id};
        co_await db->update(table, values, QStringLiteral("id = ?"), where);
    } catch (...) {
        logFailure(logPrefix, errorText(std::current_exception()));
    }
}

// Zero-padded to match the start of ISO dates: March 2024 gives "2024-03".
QString monthPrefix(const QDate& date) {
    return QStringLiteral("%1-%2")
        .arg(date.year(), 4, 10, QChar(u'0'))
        .arg(date.month(), 2, 10, QChar(u'0'));
}

// Each row's value is clamped before it is summed. With a limit of 1000, a row of 5000 adds 1000.
// TOTAL gives 0.0 when there are no rows, where SUM would give NULL.
QString boundedTotal(const char* expression) {
    const QString bound = QString::number(number_format::kFigureLimit, 'f', 0);
    return QStringLiteral("TOTAL(MIN(MAX(%1, -%2), %2))").arg(QLatin1String(expression), bound);
}

// Bounds the sum once more, since many rows within the limit can together exceed it.
double figureOf(const SqlValue& sum) {
    return number_format::boundedFigure(sum.toDouble());
}

QCoro::Task<qint64> insertRow(DatabaseHelper& database, QString table, Row values) {
    auto db = co_await database.database();
    co_return co_await db->insert(table, values);
}

QCoro::Task<int> updateRow(DatabaseHelper& database, QString table, SqlValue id, Row values) {
    auto db = co_await database.database();
    const SqlArgs where{id};
    co_return co_await db->update(table, values, QStringLiteral("id = ?"), where);
}

QCoro::Task<int> deleteRow(DatabaseHelper& database, QString table, SqlValue id) {
    auto db = co_await database.database();
    const SqlArgs where{id};
    co_return co_await db->remove(table, QStringLiteral("id = ?"), where);
}

QCoro::Task<ItemOutcomes> deleteRows(DatabaseHelper& database, QString table, QList<qint64> ids) {
    auto db = co_await database.database();
    // Copies the table name and ids for the worker; the inner lambda may use references because it
    // runs entirely within this job.
    const auto job = [table, ids](SqlSession& s) {
        return eachInOneTransaction(s, ids.size(), [&](SqlSession& session, qsizetype i) {
            return qint64(session.remove(table, QStringLiteral("id = ?"), {ids.at(i)}));
        });
    };
    co_return co_await db->run(job);
}

}  // namespace store
