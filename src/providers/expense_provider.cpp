/*
 * Keeps a list of expenses and a set of totals over the whole expenses table. Both public loads go
 * through loadList, which gets its rows from readExpenses and replaces the members in its take
 * step. The writes do not touch the loaded list: they change the row, adjust the record count
 * where it changes, and leave the rest to reload(). That is a full load without filters, so after
 * a write a filtered list gives way to the plain page and the totals are read again.
 */
#include "providers/expense_provider.h"

#include "database/database_helper.h"
#include "models/record_limits.h"
#include "platform/clock.h"
#include "providers/store_support.h"

#include <QCoroFuture>

namespace {

const QString kExpenses = QStringLiteral("expenses");
const QString kOrder = QStringLiteral("expense_date DESC");
// The filtered read sorts its matches instead of walking the date index over
// the whole table, which is several times slower when few rows match.
const QString kMatchOrder = QStringLiteral("+expense_date DESC");

// Dates are compared as the ISO texts they are stored as. A date at or before
// now minus 31 days is more than 30 whole days old.
const QString kFiguresQuery =
    QStringLiteral(
        "SELECT %1 AS month_amount, "
        "COUNT(CASE WHEN status = 'pending' THEN 1 END) AS pending_count, "
        "%2 AS paid_amount, "
        "COUNT(CASE WHEN status != 'paid' AND expense_date <= ? THEN 1 END) "
        "AS overdue_count "
        "FROM expenses")
        .arg(store::boundedTotal("CASE WHEN substr(expense_date, 1, 7) = ? THEN amount END"),
             store::boundedTotal("CASE WHEN status = 'paid' THEN amount END"));

// The arguments are bound in the order of the question marks in kFiguresQuery: the month first,
// then the overdue bound. At noon on 31 March 2024 they are "2024-03" and the text for noon on 29
// February. The query has no GROUP BY, so an empty table still gives one row, with counts of 0.
ExpenseProvider::Figures readFigures(SqlSession& s, const Timestamp& now) {
    // LL keeps the product out of int, which 2,678,400,000 would overflow.
    constexpr qint64 k31Days = 31LL * 24 * 60 * 60 * 1000;
    const Row r = s.rawQuery(kFiguresQuery,
                             {store::monthPrefix(now.date()), now.addMSecs(-k31Days).toIsoString()})
                      .first();
    return {
        .asOf = now,
        .monthAmount = store::figureOf(r.value(QStringLiteral("month_amount"))),
        .pendingCount = r.value(QStringLiteral("pending_count")).toInteger(),
        .paidAmount = store::figureOf(r.value(QStringLiteral("paid_amount"))),
        .overdueCount = r.value(QStringLiteral("overdue_count")).toInteger(),
    };
}

// Quiet writes, each followed by the reload of the plain page. An update that
// finds no row fails, so a row deleted meanwhile is not reported as saved.
WriteRules writeRules(const char* verb, const char* doing,
                      NothingWritten nothingWritten = NothingWritten::Ignored) {
    // Only the add keeps the default Ignored, as its write yields a row id and not a count of
    // changed rows. A delete of a missing row fails as an update does.
    return {.nothingWritten = nothingWritten,
            .after = AfterWrite::Reload,
            .failure = failedTo(verb, doing, "expense")};
}

}  // namespace

ExpenseProvider::ExpenseProvider(DatabaseHelper& database, QObject* parent)
    : FilteredProvider(10, parent), m_database(database) {}

// Covers the loaded list alone, so its size can be below overdueCount in the figures, which counts
// the whole table.
RecordList<ExpenseModel> ExpenseProvider::overdueExpenses() const {
    RecordList<ExpenseModel> out;
    for (const ExpensePtr& e : m_expenses)
        if (e->isOverdue())
            out.append(e);
    return out;
}

RecordList<ExpenseModel> ExpenseProvider::pendingExpenses() const {
    RecordList<ExpenseModel> out;
    for (const ExpensePtr& e : m_expenses)
        if (e->isPending())
            out.append(e);
    return out;
}

// Static, with all it needs passed in, so the read does not depend on members that change while it
// waits. Without withFigures, out.figures keeps its defaults and must not be taken over.
QCoro::Task<ExpenseProvider::Read> ExpenseProvider::readExpenses(DatabaseHelper& database,
                                                                 FilterMap filters, int limit,
                                                                 int page, bool withFigures) {
    auto db = co_await database.database();
    Read out;
    // The list and, for a full load, the figures queued together.
    if (filters.isEmpty()) {
        // Both reads are started before the first co_await; awaiting the list first would hold the
        // figures back until it was done.
        QFuture<PageResult<ExpenseModel>> list = getExpensesPaginated(db, limit, page);
        std::optional<QFuture<Figures>> figures;
        if (withFigures)
            figures = store::queueFigures(db, &readFigures);
        out.list = pageRead(co_await list);
        if (figures)
            out.figures = co_await *figures;
    } else {
        QFuture<QList<ExpenseModel>> list = searchExpensesInDB(db, filters);
        std::optional<QFuture<Figures>> figures;
        if (withFigures)
            figures = store::queueFigures(db, &readFigures);
        out.list = matchesRead(co_await list);
        if (figures)
            out.figures = co_await *figures;
    }
    co_return out;
}

QCoro::Task<> ExpenseProvider::loadExpenses(FilterMap filters) {
    return countedFullLoad(loadList(std::move(filters), true));
}

QCoro::Task<> ExpenseProvider::loadPage(FilterMap filters) {
    // A full load that is overtaken drops its figures with its list, so this load has to read them
    // in its place or m_figures would stay old.
    return loadList(std::move(filters), overtakesFullLoad());
}

// The limit and page are copied when the load is asked for, so a later page change does not alter
// a read under way.
QCoro::Task<> ExpenseProvider::loadList(FilterMap filters, bool withFigures) {
    return finished(
        load<Read>({.latestOnly = true, .failure = failedTo("load", "loading", "expenses")},
                   {.read =
                        [this, filters, limit = itemsPerPage(), page = currentPage(), withFigures] {
                            return readExpenses(m_database, filters, limit, page, withFigures);
                        },
                    .take =
                        [this, withFigures](Read& read) {
                            take(m_expenses, std::move(read.list));
                            // Without this test a page load would overwrite the figures with the
                            // defaults of a Read that never fetched any.
                            if (withFigures)
                                m_figures = read.figures;
                        }}));
}

QFuture<PageResult<ExpenseModel>> ExpenseProvider::getExpensesPaginated(
    const std::shared_ptr<SqliteDatabase>& db, int limit, int page) {
    return table_reads::pageRead<ExpenseModel>(db, kExpenses, kOrder, limit, page);
}

QFuture<QList<ExpenseModel>> ExpenseProvider::searchExpensesInDB(
    const std::shared_ptr<SqliteDatabase>& db, const FilterMap& filters) {
    using store::Conditions;
    Conditions c;
    if (const SqlValue* v = Conditions::chosen(filters, "category"))
        c.add(QStringLiteral("category = ?"), {*v});
    // Lower-cased because the stored statuses are, so "Paid" finds 'paid'.
    if (const SqlValue* v = Conditions::chosen(filters, "status"))
        c.add(QStringLiteral("status = ?"), {v->toDisplayString().toLower()});
    // The brackets keep the three LIKEs one condition: AND binds tighter than OR, so without them
    // a category or status would not narrow all three. The term is bound once for each question
    // mark.
    if (const auto term = Conditions::searchTerm(filters))
        c.add(QStringLiteral("(title LIKE ? OR description LIKE ? OR category LIKE ?)"),
              {*term, *term, *term});
    return table_reads::readAll<ExpenseModel>(db, kExpenses, c.options(kMatchOrder));
}

QCoro::Task<bool> ExpenseProvider::addExpense(ExpenseModel expense) {
    return succeeded(write<qint64>(
        writeRules("add", "adding"),
        [this, expense] {
            // Comes before the insert, so an expense that the check refuses by throwing writes no
            // row.
            record_limits::check(expense);
            return store::insertRow(m_database, kExpenses, expense.toMap());
        },
        [this](qint64) { countAdded(); }));
}

QCoro::Task<bool> ExpenseProvider::updateExpense(ExpenseModel expense) {
    return succeeded(
        write<int>(writeRules("update", "updating", NothingWritten::Gone), [this, expense] {
            record_limits::check(expense);
            // The stamp is taken when the write runs, not from the caller's record. No count is
            // adjusted, since an update leaves the number of rows as it was.
            return store::updateRow(m_database, kExpenses, SqlValue::from(expense.id),
                                    expense.copyWith(Clock::now()).toMap());
        }));
}

QCoro::Task<bool> ExpenseProvider::deleteExpense(qint64 id) {
    return succeeded(write<int>(
        writeRules("delete", "deleting", NothingWritten::Gone),
        [this, id] { return store::deleteRow(m_database, kExpenses, id); },
        [this](int) { countDeleted(m_expenses.size()); }));
}

QCoro::Task<> ExpenseProvider::reload() {
    return loadExpenses();
}
