#include "providers/fee_challan_provider.h"

#include "database/database_helper.h"
#include "platform/clock.h"
#include "providers/store_support.h"

#include <QCoroFuture>

#include <optional>

namespace {

// One pass over the table. A month's challans are those whose created_at begins with its
// "yyyy-MM", written as a range of texts (from the prefix up to the prefix with its last
// character stepped on), which compares in place where substr() would copy every text.
const QString kFiguresQuery =
    QStringLiteral(
        "SELECT %1 FILTER (WHERE status = 'pending') AS pending_amount, "
        "COUNT(*) FILTER (WHERE status = 'pending') AS pending_count, "
        "%1 FILTER (WHERE status = 'paid') AS paid_amount, "
        "%1 FILTER (WHERE status = 'paid' AND created_at >= ? AND created_at < ?) "
        "AS revenue_this_month, "
        "%1 FILTER (WHERE status = 'paid' AND created_at >= ? AND created_at < ?) "
        "AS revenue_last_month "
        "FROM fee_challans")
        .arg(store::boundedTotal("total_amount"));

// The bounds of the texts that begin with `prefix`.
SqlArgs beginningWith(const QString& prefix) {
    QString end = prefix;
    end.back() = QChar(end.back().unicode() + 1);
    return {prefix, end};
}

// Each write clears the error first and reloads the plain page; a database
// that wrote no row gives false with no error, no notification and no reload.
const WriteRules kWrites{
    .clearsErrorFirst = true, .nothingWritten = NothingWritten::Quiet, .after = AfterWrite::Reload};

struct FigureRows {
    FeeChallanProvider::Sums sums;
    RecordList<FeeChallanModel> recent;
};

struct FigureRead {
    FeeChallanProvider::Sums sums;
    FeeChallanProvider::Figures figures;
};

// The sums scan the whole table, so they are read again only when the database's connection
// changed rows or the month turned since `known`.
FigureRows readFigureRows(SqlSession& s, const Timestamp& now, FeeChallanProvider::Sums known,
                          bool sameHandle) {
    constexpr qint64 k7Days = 7LL * 24 * 60 * 60 * 1000;
    FigureRows out;
    out.sums = known;
    const qint64 changes = s.totalChanges();
    const QString month = store::monthPrefix(now.date());
    if (!sameHandle || changes != known.changes || month != known.month) {
        const Row r = s.rawQuery(kFiguresQuery,
                                 beginningWith(month) +
                                     beginningWith(store::monthPrefix(now.date().addMonths(-1))))
                          .first();
        out.sums.changes = changes;
        out.sums.month = month;
        out.sums.pendingAmount = store::figureOf(r.value(QStringLiteral("pending_amount")));
        out.sums.pendingCount = r.value(QStringLiteral("pending_count")).toInteger();
        out.sums.paidAmount = store::figureOf(r.value(QStringLiteral("paid_amount")));
        out.sums.revenueThisMonth = store::figureOf(r.value(QStringLiteral("revenue_this_month")));
        out.sums.revenueLastMonth = store::figureOf(r.value(QStringLiteral("revenue_last_month")));
    }
    QueryOptions recent;
    recent.where = QStringLiteral("created_at > ?");
    recent.whereArgs = SqlArgs{now.addMSecs(-k7Days).toIsoString()};
    recent.orderBy = QStringLiteral("created_at DESC");
    recent.limit = FeeChallanProvider::kRecentLimit;
    out.recent = store::decode<FeeChallanModel>(s.query(QStringLiteral("fee_challans"), recent));
    return out;
}

// The figures and the sums they came from; `known` is the sums of the last read.
QCoro::Task<FigureRead> readFigures(DatabaseHelper& database, FeeChallanProvider::Sums known) {
    auto db = co_await database.database();
    const Timestamp now = Clock::now();
    const bool sameHandle = known.handle.lock() == db;
    const auto job = [now, known, sameHandle](SqlSession& s) {
        return readFigureRows(s, now, known, sameHandle);
    };
    // A scan of every challan: beside the worker, which goes on with the other stores' jobs.
    FigureRows rows = co_await db->read(job);
    FigureRead out;
    out.sums = rows.sums;
    out.sums.handle = db;
    out.figures = FeeChallanProvider::Figures{
        .asOf = now,
        .pendingAmount = out.sums.pendingAmount,
        .pendingCount = out.sums.pendingCount,
        .paidAmount = out.sums.paidAmount,
        .revenueThisMonth = out.sums.revenueThisMonth,
        .revenueLastMonth = out.sums.revenueLastMonth,
        .recent = rows.recent,
    };
    co_return out;
}

QCoro::Task<QStringList> readUsedMonths(DatabaseHelper& database, qint64 studentId, qint64 year) {
    auto db = co_await database.database();
    QueryOptions q;
    q.columns = QStringList{QStringLiteral("month")};
    q.where = QStringLiteral("student_id = ? AND year = ?");
    q.whereArgs = SqlArgs{studentId, year};
    q.orderBy = QStringLiteral("created_at DESC");
    const Rows rows = co_await db->query(QStringLiteral("fee_challans"), q);
    QStringList months;
    for (const Row& r : rows) months.append(r.value(QStringLiteral("month")).toDisplayString());
    co_return months;
}

}  // namespace

FeeChallanProvider::FeeChallanProvider(DatabaseHelper& database, QObject* parent)
    : FilteredProvider(10, parent), m_database(database) {}

struct FeeChallanProvider::Read {
    ListRead<FeeChallanModel> list;
    StudentNames studentNames;
    std::optional<FigureRead> figures;
    SearchBase searchBase;
};

QCoro::Task<FeeChallanProvider::Read> FeeChallanProvider::readList(DatabaseHelper& database,
                                                                   FilterMap filters, int limit,
                                                                   int page, bool readsFigures,
                                                                   Sums known, SearchBase base) {
    Read out;
    if (filters.isEmpty()) {
        DatabaseHelper::FeeChallanPage read = co_await database.getFeeChallanPaginated(limit, page);
        out.list = pageRead(std::move(read.records));
        out.studentNames = std::move(read.studentNames);
    } else {
        QCoro::Task<std::optional<DatabaseHelper::FeeChallanMatches>> within =
            database.searchFeeChallanWithin(std::move(base), filters);
        std::optional<DatabaseHelper::FeeChallanMatches> read = co_await std::move(within);
        if (!read) {
            QCoro::Task<DatabaseHelper::FeeChallanMatches> searching =
                database.searchFeeChallan(filters);
            read = co_await std::move(searching);
        }
        out.list = matchesRead(std::move(read->records));
        out.studentNames = std::move(read->studentNames);
        out.searchBase = std::move(read->base);
    }
    if (readsFigures)
        out.figures = co_await readFigures(database, known);
    co_return out;
}

QCoro::Task<> FeeChallanProvider::loadChallans(FilterMap filters) {
    // The sums scan every challan. A filtered list (the challans page's) does not show
    // them: it keeps sums already read current, and leaves the first read to a plain load
    // (the main window's, and the reload after every write).
    const bool readsFigures = filters.isEmpty() || m_figures.asOf.isValid();
    return finished(load<Read>(
        {.clearsErrorFirst = true, .clearsErrorOnSuccess = false, .latestOnly = true},
        {.read =
             [this, filters, limit = itemsPerPage(), page = currentPage(), readsFigures,
              known = m_sums, base = m_searchBase] {
                 return readList(m_database, filters, limit, page, readsFigures, known, base);
             },
         .take =
             [this](Read& read) {
                 take(m_challans, std::move(read.list));
                 m_studentNames = std::move(read.studentNames);
                 m_searchBase = std::move(read.searchBase);
                 if (read.figures) {
                     m_sums = read.figures->sums;
                     m_figures = read.figures->figures;
                 }
             }}));
}

QCoro::Task<bool> FeeChallanProvider::addChallan(FeeChallanModel challan) {
    return succeeded(write<qint64>(
        kWrites, [this, challan] { return m_database.insertFeeChallan(challan); },
        [this](qint64) { countAdded(); }));
}

QCoro::Task<bool> FeeChallanProvider::updateChallan(FeeChallanModel challan) {
    return succeeded(
        write<bool>(kWrites, [this, challan] { return m_database.updateFeeChallan(challan); }));
}

QCoro::Task<bool> FeeChallanProvider::deleteChallan(qint64 id) {
    return succeeded(write<bool>(
        kWrites, [this, id] { return m_database.deleteFeeChallan(id); },
        [this](bool) { countDeleted(m_challans.size()); }));
}

QCoro::Task<> FeeChallanProvider::reload() {
    return loadChallans();
}

std::optional<QString> FeeChallanProvider::studentName(const FeeChallanModel& challan) const {
    const auto it = m_studentNames.constFind(challan.studentId);
    return it == m_studentNames.constEnd() ? std::nullopt : std::optional(*it);
}

QStringList FeeChallanProvider::getUsedMonthsForStudent(qint64 studentId, qint64 year) const {
    QStringList months;
    for (const FeeChallanPtr& c : m_challans)
        if (c->studentId == studentId && c->year == year)
            months.append(c->month);
    return months;
}

QCoro::Task<QStringList> FeeChallanProvider::readUsedMonthsForStudent(qint64 studentId,
                                                                      qint64 year) {
    return valueOrEmpty(load<QStringList>(quietRead(), {.read = [this, studentId, year] {
                                              return readUsedMonths(m_database, studentId, year);
                                          }}));
}
