/*
 * Keeps two lists of parents side by side: the one shown, which is a page or the matches of a
 * search, and a cache of every parent for lookups, filtering and exports. Reads go through load,
 * whose take step alone puts rows into the store. Writes go through write or writeEach with rules
 * that ask for a reload, so the row count and page number have to be right before that reload
 * reads them. The reads for exports hand their rows to the caller and leave the shown list as it
 * is.
 */
#include "providers/parent_provider.h"

#include "database/database_helper.h"
#include "database/table_reads.h"
#include "providers/store_support.h"

#include <QCoroFuture>
#include <QDebug>
#include <QPointer>

#include <algorithm>

namespace {

// Every parent in name order: a scan and a sort beat walking the name index for every row.
RecordList<ParentModel> readEveryParent(SqlSession& s) {
    return table_reads::readSortedBy<ParentModel>(s, QStringLiteral("parents"),
                                                  QStringLiteral("name"));
}
// The ids travel as one bound JSON array, so the statement text stays fixed.
const char* const kParentsByIds =
    "SELECT * FROM parents WHERE id IN (SELECT value FROM json_each(?)) ORDER BY name ASC";

// Only the log gets this prefix; error() holds the failure's own text with nothing before it.
const FailureForm kLoadFailed{.logPrefix = QStringLiteral("Error loading parents: ")};

// Loading-wrapped, each write reloads the plain page; a failed reload keeps
// its error, and the write still counts as done.
WriteRules writeRules(const char* logPrefix, NothingWritten nothingWritten) {
    return {.loading = true,
            .nothingWritten = nothingWritten,
            .after = AfterWrite::Reload,
            .failure = {.logPrefix = QString::fromUtf8(logPrefix)}};
}

// The query is taken by value because the coroutine's frame must own it while the search is
// awaited. The database is only referenced and has to outlive the task. Sharing the rows gives
// readAllParents one result type for both of its branches.
QCoro::Task<RecordList<ParentModel>> searchShared(DatabaseHelper& database, QString query) {
    co_return share(co_await database.searchParents(query));
}

}  // namespace

ParentProvider::ParentProvider(DatabaseHelper& database, QObject* parent)
    : PagedProvider(kDefaultItemsPerPage, parent), m_database(database) {}

// A page, and the read of every parent queued with it, if any.
struct ParentProvider::PageRead {
    PageResult<ParentModel> page;
    // The connection the cache read was queued on; loadWith hands it to the cache together with
    // the rows.
    SqliteDatabase::Handle db;
    // Possibly still running when the page is ready. None when readPage was given no `known`.
    std::optional<QFuture<CachedRecords<ParentModel>::Read>> everyParent;
};

QCoro::Task<ParentProvider::PageRead> ParentProvider::readPage(
    DatabaseHelper& database, int limit, int page,
    std::optional<CachedRecords<ParentModel>::Known> known) {
    // Both reads are queued at once: the worker runs them back to back.
    QCoro::Task<PageResult<ParentModel>> pageRead = database.getParentsPaginated(limit, page);
    PageRead out;
    out.db = co_await database.database();
    if (known)
        out.everyParent =
            CachedRecords<ParentModel>::read(out.db, &readEveryParent, std::move(*known));
    // Only the page is awaited. The read of every parent is handed on as a future, so a long one
    // does not delay the page.
    out.page = co_await std::move(pageRead);
    co_return out;
}

QCoro::Task<> ParentProvider::loadParents(QString searchQuery) {
    // The flag matters only for the plain page: with a search text, loadWith never looks at it.
    return loadWith(std::move(searchQuery), true);
}

QCoro::Task<> ParentProvider::loadPage(QString searchQuery) {
    return loadWith(std::move(searchQuery), m_allParents.isHeld());
}

// Shared path of loadParents and loadPage. A search fills the shown list only and leaves the cache
// of every parent as it was; a plain load fills the page first and then, if asked, the cache.
QCoro::Task<> ParentProvider::loadWith(QString searchQuery, bool readsEveryParent) {
    const LoadRules rules{.latestOnly = true, .failure = kLoadFailed};
    const auto takeList = [this](QList<ParentModel> read) {
        m_parents = shareKeepingUnchanged(m_parents, std::move(read));
    };
    if (!searchQuery.isEmpty()) {
        return finished(load<QList<ParentModel>>(
            rules, {.read = [this, searchQuery] { return m_database.searchParents(searchQuery); },
                    .take =
                        [this, takeList](QList<ParentModel>& matches) {
                            takeList(std::move(matches));
                            // Counted from the store's list because the matches have just been
                            // moved into it. A search is unpaged, so 30 matches are all held even
                            // at 12 a page, and the total is 30.
                            setTotalItems(m_parents.size());
                            setCurrentPage(1);
                        }}));
    }
    // Limit, page and the cache's key are copied when the load is set up, so a page change during
    // the read does not alter what this read fetches.
    return finished(load<PageRead>(
        rules,
        {.read = [this, limit = itemsPerPage(), page = currentPage(),
                  known = readsEveryParent
                              ? std::optional(m_allParents.known())
                              : std::nullopt] { return readPage(m_database, limit, page, known); },
         .take =
             [this, takeList](PageRead& read) {
                 takeList(std::move(read.page.items));
                 setTotalItems(read.page.total);
             },
         .then =
             [this](const PageRead& read) {
                 // A load that asked for the page alone has nothing left to wait for.
                 if (!read.everyParent)
                     return nothingMore();
                 // The second stage waits for the read already queued by readPage instead of
                 // starting another. Its lambdas hold their own copies of the future and the
                 // connection, not references into the PageRead.
                 return readMore<CachedRecords<ParentModel>::Read>(
                     {.read = [every = *read.everyParent] { return store::awaited(every); },
                      .take =
                          [this, db = read.db](CachedRecords<ParentModel>::Read& every) {
                              m_allParents.apply(db, std::move(every));
                          }});
             }}));
}

QCoro::Task<bool> ParentProvider::addParent(ParentModel parent) {
    return succeeded(addParentReturningId(std::move(parent)));
}

QCoro::Task<std::optional<qint64>> ParentProvider::addParentReturningId(ParentModel parent) {
    // The result is a row id, not a number of changed rows, so the rules ignore the
    // nothing-written case.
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
    // countDeleted gets the number of rows shown before the delete and may step the page back. It
    // has to run before the reload, which reads currentPage(): otherwise deleting the only row of
    // the last page would read an empty page.
    return succeeded(write<int>(
        writeRules("Error deleting parent: ", NothingWritten::Gone),
        [this, id] { return m_database.deleteParent(id); },
        [this](int) { countDeleted(m_parents.size()); }));
}

QCoro::Task<QList<bool>> ParentProvider::deleteParents(QList<qint64> ids) {
    QCoro::Task<std::optional<ItemOutcomes>> writing = writeEach(
        writeRules("Error deleting parent: ", NothingWritten::Gone),
        [this, ids] { return store::deleteRows(m_database, QStringLiteral("parents"), ids); },
        [this](const ItemOutcomes& outcomes) {
            // Replays the deletes one at a time to find the final page. With 12 a page, 26 parents
            // and page 3 showing 2, the first delete leaves 25 in total and 1 row on page 3; the
            // second leaves 24 and steps back to page 2, which then counts as holding 12.
            qsizetype loaded = m_parents.size();
            for (const ItemOutcome& o : outcomes) {
                // A parent that was not deleted changes neither the total nor the page.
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
    // The answer has one entry for each id, in the same order; if the run as a whole failed, they
    // are all false.
    co_return wroteEach(run, ids.size());
}

QCoro::Task<> ParentProvider::reload() {
    // No search text is passed, so after a write the shown list is the plain page even if it held
    // search matches before. The cache of every parent is read again too, which lets lookups see
    // the change.
    return loadParents();
}

QCoro::Task<bool> ParentProvider::refreshEveryParent() {
    using Read = store::CacheRead<ParentModel>;
    // Success means that the read went through, whether or not it changed the list.
    return succeeded(load<Read>(quietRead(kLoadFailed),
                                {.read =
                                     [this, known = m_allParents.known()] {
                                         return store::readCache<ParentModel>(
                                             m_database, &readEveryParent, known);
                                     },
                                 .take =
                                     [this](Read& read) {
                                         // Listeners are told only when the cache reports a
                                         // change, so a refresh that finds the same parents stays
                                         // silent.
                                         if (m_allParents.apply(read.db, std::move(read.read)))
                                             notify();
                                     }}));
}

QCoro::Task<> ParentProvider::refreshAllParents() {
    return finished(refreshEveryParent());
}

RecordList<ParentModel> ParentProvider::parentsMatching(const QString& text, qsizetype most) const {
    const QString query = text.toLower();
    // Lower-casing every name of a large school at each change of the box took longer than a
    // keystroke may. Between Latin-1 texts a comparison regardless of case is the same test
    // without the copy (each character lower-cased stays one Latin-1 character, and two
    // match regardless of case exactly when the name's lower-cased is the query's); other
    // names are lower-cased.
    const auto latin1 = [](const QString& t) {
        return std::all_of(t.cbegin(), t.cend(), [](QChar c) { return c.unicode() < 0x100; });
    };
    const bool latin1Query = latin1(query);
    const auto nameHolds = [&](const QString& name) {
        // Both texts have to be Latin-1 for the quick comparison: "ali" finds "Ali Khan" this way,
        // while a name in another script takes the lower-casing path below.
        if (latin1Query && latin1(name))
            return name.contains(query, Qt::CaseInsensitive);
        return name.toLower().contains(query);
    };
    RecordList<ParentModel> out;
    for (const ParentPtr& p : m_allParents.list()) {
        // Tested before appending, so 0 gives an empty list and a negative number means no limit.
        // The scan stops as soon as enough are found.
        if (most >= 0 && out.size() >= most)
            break;
        if (nameHolds(p->name) || (p->phone && p->phone->contains(query)))
            out.append(p);
    }
    return out;
}

QCoro::Task<std::optional<RecordList<ParentModel>>> ParentProvider::readAllParents(
    QString searchQuery) {
    // The store may be destroyed while the read is awaited, so the pointer must be checked before
    // any member is used again.
    QPointer self(this);
    if (searchQuery.isEmpty()) {
        const bool read = co_await refreshEveryParent();
        // After a failed refresh the caller gets none rather than the older cached list, so an
        // export cannot pass off former rows as fresh.
        if (!read || !self)
            co_return std::nullopt;
        co_return m_allParents.list();
    }
    QCoro::Task<std::optional<RecordList<ParentModel>>> searching = load<RecordList<ParentModel>>(
        quietRead(kLoadFailed),
        {.read = [this, searchQuery] { return searchShared(m_database, searchQuery); },
         .take =
             [this](RecordList<ParentModel>& matches) {
                 // The matches are replaced in place, against the cached records, so the caller
                 // receives the adjusted list. Neither stored list changes.
                 matches = keepUnchanged(m_allParents.list(), std::move(matches));
             }});
    co_return co_await std::move(searching);
}

QCoro::Task<std::optional<qsizetype>> ParentProvider::countAllParents(QString searchQuery) {
    QCoro::Task<std::optional<qint64>> counting =
        load<qint64>(quietRead(kLoadFailed), {.read = [this, searchQuery] {
                         return m_database.countParents(searchQuery);
                     }});
    const std::optional<qint64> n = co_await std::move(counting);
    // None is kept apart from zero: a search without matches gives 0, a failed count gives none.
    co_return n ? std::optional(qsizetype(*n)) : std::nullopt;
}

QCoro::Task<std::optional<RecordList<ParentModel>>> ParentProvider::readParentsByIds(
    QList<qint64> ids) {
    QStringList numbers;
    numbers.reserve(ids.size());
    for (qint64 id : ids) numbers.append(QString::number(id));
    // Ids 3 and 7 become "[3,7]". No ids become "[]", which selects no rows and is not a failure.
    // A repeated id gives its row once and an unknown id gives none, so the result can be shorter
    // than the list of ids.
    const SqlArgs args{QString(u'[' + numbers.join(u',') + u']')};
    return load<RecordList<ParentModel>>(
        quietRead(kLoadFailed), {.read =
                                     [this, args] {
                                         return store::select<ParentModel>(
                                             m_database, QString::fromLatin1(kParentsByIds), args);
                                     },
                                 .take =
                                     [this](RecordList<ParentModel>& rows) {
                                         rows = keepUnchanged(m_allParents.list(), std::move(rows));
                                     }});
}
