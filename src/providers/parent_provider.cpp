#include "providers/parent_provider.h"

#include "database/database_helper.h"
#include "platform/errors.h"

#include <QCoroFuture>
#include <QDebug>
#include <QPointer>

namespace {

// "+name": a scan and a sort beat walking the name index for every row.
const char* const kAllParents = "SELECT * FROM parents ORDER BY +name ASC";
// The ids travel as one bound JSON array, so the statement text stays fixed.
const char* const kParentsByIds =
    "SELECT * FROM parents WHERE id IN (SELECT value FROM json_each(?)) ORDER BY name ASC";

const QString kLoadFailed = QStringLiteral("Error loading parents: ");

}  // namespace

ParentProvider::ParentProvider(DatabaseHelper& database, QObject* parent)
    : PagedProvider(kDefaultItemsPerPage, parent), m_database(database) {}

void ParentProvider::failed(const QString& logPrefix, const QString& failure) {
    qDebug().noquote() << logPrefix + failure;
    setError(failure);
}

QCoro::Task<> ParentProvider::loadParents(QString searchQuery) {
    QPointer self(this);
    const quint64 generation = ++m_loadGeneration;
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
            if (generation == m_loadGeneration) {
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
            if (generation == m_loadGeneration) {
                m_parents = shareKeepingUnchanged(m_parents, std::move(matches));
                setTotalItems(m_parents.size());
                setCurrentPage(1);
            }
        }
        if (generation == m_loadGeneration)
            setError(std::nullopt);
    } catch (...) {
        if (!self)
            co_return;
        const QString failure = errorText(std::current_exception());
        qDebug().noquote() << kLoadFailed + failure;
        if (generation == m_loadGeneration)
            setError(failure);
    }
    setLoading(false);
}

QCoro::Task<bool> ParentProvider::addParent(ParentModel parent) {
    co_return (co_await addParentReturningId(std::move(parent))).has_value();
}

QCoro::Task<std::optional<qint64>> ParentProvider::addParentReturningId(ParentModel parent) {
    QPointer self(this);
    setLoading(true);
    const Attempt<qint64> inserted = co_await attempt(m_database.insertParent(parent));
    if (!self)
        co_return std::nullopt;
    if (inserted.failure) {
        failed(QStringLiteral("Error adding parent: "), *inserted.failure);
        setLoading(false);
        co_return std::nullopt;
    }
    setTotalItems(totalItems() + 1);
    // A failed reload keeps its error; the insert still counts as done.
    co_await loadParents();
    if (!self)
        co_return std::nullopt;
    setLoading(false);
    co_return inserted.value;
}

QCoro::Task<bool> ParentProvider::updateParent(ParentModel parent) {
    co_return co_await write(std::move(parent), false);
}

QCoro::Task<bool> ParentProvider::deleteParent(qint64 id) {
    co_return co_await write(ParentModel{.id = id}, true);
}

QCoro::Task<bool> ParentProvider::write(ParentModel parent, bool remove) {
    QPointer self(this);
    setLoading(true);
    const qint64 id = parent.id.value_or(0);
    // Not a conditional expression: GCC 12 destroys a task chosen by one too early.
    std::optional<QString> failure;
    if (remove)
        failure = co_await rowWriteFailure(m_database.deleteParent(id));
    else
        failure = co_await rowWriteFailure(m_database.updateParent(parent));
    if (!self)
        co_return false;
    if (failure) {
        failed(remove ? QStringLiteral("Error deleting parent: ")
                      : QStringLiteral("Error updating parent: "),
               *failure);
        setLoading(false);
        co_return false;
    }
    if (remove) {
        setTotalItems(totalItems() - 1);
        if (m_parents.size() == 1 && currentPage() > 1)
            setCurrentPage(currentPage() - 1);
    }
    co_await loadParents();
    if (!self)
        co_return false;
    setLoading(false);
    co_return true;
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
        failed(kLoadFailed, errorText(std::current_exception()));
        notify();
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
        failed(kLoadFailed, errorText(std::current_exception()));
        notify();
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
        failed(kLoadFailed, errorText(std::current_exception()));
        notify();
        co_return std::nullopt;
    }
}
