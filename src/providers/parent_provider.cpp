#include "providers/parent_provider.h"

#include "database/database_helper.h"
#include "platform/errors.h"
#include "providers/store_support.h"

#include <QCoroFuture>
#include <QDebug>
#include <QPointer>

#include <algorithm>

namespace {

// "+name": a scan and a sort beat walking the name index for every row.
const char* const kAllParents = "SELECT * FROM parents ORDER BY +name ASC";
// The ids travel as one bound JSON array, so the statement text stays fixed.
const char* const kParentsByIds =
    "SELECT * FROM parents WHERE id IN (SELECT value FROM json_each(?)) ORDER BY name ASC";

const FailureForm kLoadFailed{.logPrefix = QStringLiteral("Error loading parents: ")};

// Loading-wrapped, each write reloads the plain page; a failed reload keeps
// its error, and the write still counts as done.
WriteRules writeRules(const char* logPrefix, NothingWritten nothingWritten) {
    return {.loading = true,
            .nothingWritten = nothingWritten,
            .after = AfterWrite::Reload,
            .failure = {.logPrefix = QString::fromUtf8(logPrefix)}};
}

}  // namespace

ParentProvider::ParentProvider(DatabaseHelper& database, QObject* parent)
    : PagedProvider(kDefaultItemsPerPage, parent), m_database(database) {}

QCoro::Task<> ParentProvider::loadParents(QString searchQuery) {
    QPointer self(this);
    const quint64 load = beginLoad();
    const int limit = itemsPerPage();
    const int page = currentPage();
    setLoading(true);
    try {
        if (searchQuery.isEmpty()) {
            // Both reads are queued at once: the worker runs them back to back.
            QCoro::Task<PageResult<ParentModel>> pageRead =
                m_database.getParentsPaginated(limit, page);
            QCoro::Task<bool> cacheRead = readAllIntoCache();
            PageResult<ParentModel> read = co_await std::move(pageRead);
            if (!self)
                co_return;
            if (isLatestLoad(load)) {
                m_parents = shareKeepingUnchanged(m_parents, std::move(read.items));
                setTotalItems(read.total);
            }
            co_await std::move(cacheRead);
            if (!self)
                co_return;
        } else {
            QList<ParentModel> matches = co_await m_database.searchParents(searchQuery);
            if (!self)
                co_return;
            if (isLatestLoad(load)) {
                m_parents = shareKeepingUnchanged(m_parents, std::move(matches));
                setTotalItems(m_parents.size());
                setCurrentPage(1);
            }
        }
        if (isLatestLoad(load))
            setError(std::nullopt);
    } catch (...) {
        if (!self)
            co_return;
        failLoad(load, kLoadFailed, errorText(std::current_exception()));
    }
    endLoad(load);
}

QCoro::Task<bool> ParentProvider::addParent(ParentModel parent) {
    return succeeded(addParentReturningId(std::move(parent)));
}

QCoro::Task<std::optional<qint64>> ParentProvider::addParentReturningId(ParentModel parent) {
    return write<qint64>(
        writeRules("Error adding parent: ", NothingWritten::Ignored),
        [this, parent] { return m_database.insertParent(parent); },
        [this](qint64) { countAdded(); });
}

QCoro::Task<bool> ParentProvider::updateParent(ParentModel parent) {
    return succeeded(write<int>(writeRules("Error updating parent: ", NothingWritten::Gone),
                                [this, parent] { return m_database.updateParent(parent); }));
}

QCoro::Task<bool> ParentProvider::deleteParent(qint64 id) {
    return succeeded(write<int>(
        writeRules("Error deleting parent: ", NothingWritten::Gone),
        [this, id] { return m_database.deleteParent(id); },
        [this](int) { countDeleted(m_parents.size()); }));
}

QCoro::Task<QList<bool>> ParentProvider::deleteParents(QList<qint64> ids) {
    // Named, not a temporary: GCC 12 mishandles a capturing lambda made inside
    // a co_await expression.
    QCoro::Task<std::optional<ItemOutcomes>> writing = writeEach(
        writeRules("Error deleting parent: ", NothingWritten::Gone),
        [this, ids] { return store::deleteRows(m_database, QStringLiteral("parents"), ids); },
        [this](const ItemOutcomes& outcomes) {
            qsizetype loaded = m_parents.size();
            for (const ItemOutcome& o : outcomes) {
                if (!o.wrote())
                    continue;
                countDeleted(loaded);
                // What the reload after that delete alone would have held: the rest of
                // this page, so a page is stepped back from once, as then.
                loaded = qsizetype(std::clamp<qint64>(
                    totalItems() - qint64(currentPage() - 1) * itemsPerPage(), 0, itemsPerPage()));
            }
        });
    const std::optional<ItemOutcomes> run = co_await std::move(writing);
    co_return wroteEach(run, ids.size());
}

QCoro::Task<> ParentProvider::reload() {
    return loadParents();
}

QCoro::Task<bool> ParentProvider::readAllIntoCache() {
    QPointer self(this);
    auto db = co_await m_database.database();
    if (!self)
        co_return false;
    auto read = co_await m_allParents.read(db, QString::fromLatin1(kAllParents));
    if (!self)
        co_return false;
    co_return m_allParents.apply(db, std::move(read));
}

QCoro::Task<> ParentProvider::refreshAllParents() {
    QPointer self(this);
    try {
        const bool changed = co_await readAllIntoCache();
        if (!self)
            co_return;
        if (changed)
            notify();
    } catch (...) {
        if (!self)
            co_return;
        reportFailure(kLoadFailed, errorText(std::current_exception()));
    }
}

RecordList<ParentModel> ParentProvider::parentsMatching(const QString& text) const {
    const QString query = text.toLower();
    RecordList<ParentModel> out;
    for (const ParentPtr& p : m_allParents.list()) {
        if (p->name.toLower().contains(query) || (p->phone && p->phone->contains(query)))
            out.append(p);
    }
    return out;
}

QCoro::Task<std::optional<RecordList<ParentModel>>> ParentProvider::readAllParents(
    QString searchQuery) {
    QPointer self(this);
    try {
        if (searchQuery.isEmpty()) {
            const bool changed = co_await readAllIntoCache();
            if (!self)
                co_return std::nullopt;
            if (changed)
                notify();
            co_return std::optional<RecordList<ParentModel>>(m_allParents.list());
        }
        QList<ParentModel> matches = co_await m_database.searchParents(searchQuery);
        if (!self)
            co_return std::nullopt;
        co_return shareKeepingUnchanged(m_allParents.list(), std::move(matches));
    } catch (...) {
        if (!self)
            co_return std::nullopt;
        reportFailure(kLoadFailed, errorText(std::current_exception()));
        co_return std::nullopt;
    }
}

QCoro::Task<std::optional<qsizetype>> ParentProvider::countAllParents(QString searchQuery) {
    QPointer self(this);
    try {
        const qint64 n = co_await m_database.countParents(searchQuery);
        if (!self)
            co_return std::nullopt;
        co_return qsizetype(n);
    } catch (...) {
        if (!self)
            co_return std::nullopt;
        reportFailure(kLoadFailed, errorText(std::current_exception()));
        co_return std::nullopt;
    }
}

QCoro::Task<std::optional<RecordList<ParentModel>>> ParentProvider::readParentsByIds(
    QList<qint64> ids) {
    QPointer self(this);
    QStringList numbers;
    numbers.reserve(ids.size());
    for (qint64 id : ids) numbers.append(QString::number(id));
    const SqlArgs args{QString(u'[' + numbers.join(u',') + u']')};
    try {
        auto db = co_await m_database.database();
        QList<ParentModel> rows =
            co_await readRecords<ParentModel>(db, QString::fromLatin1(kParentsByIds), args);
        if (!self)
            co_return std::nullopt;
        co_return shareKeepingUnchanged(m_allParents.list(), std::move(rows));
    } catch (...) {
        if (!self)
            co_return std::nullopt;
        reportFailure(kLoadFailed, errorText(std::current_exception()));
        co_return std::nullopt;
    }
}
