#pragma once

#include "models/parent_model.h"
#include "providers/provider.h"
#include "providers/store_records.h"

#include <QCoroTask>

#include <optional>

class DatabaseHelper;

// One page of parents (12 at first), or every match of a search, read again
// after each change. Beside the page it keeps every parent, for the lookups
// that must not depend on the page shown.
class ParentProvider : public PagedProvider {
    Q_OBJECT
public:
    static constexpr int kDefaultItemsPerPage = 12;

    explicit ParentProvider(DatabaseHelper& database, QObject* parent = nullptr);

    const RecordList<ParentModel>& parents() const { return m_parents; }

    // An empty text reads the page at currentPage; any other text every parent
    // whose name or phone contains it, with currentPage 1. A load overtaken by
    // a later one drops its result.
    QCoro::Task<> loadParents(QString searchQuery = {});
    // As loadParents, for the parents page, which shows the page alone: every parent is read
    // again only while the store holds them (the main window's first load reads them).
    QCoro::Task<> loadPage(QString searchQuery = {});
    QCoro::Task<bool> addParent(ParentModel parent);
    // As addParent, giving the new row id instead of true.
    QCoro::Task<std::optional<qint64>> addParentReturningId(ParentModel parent);
    // Update and delete give false with "Record no longer exists" when the row is gone.
    QCoro::Task<bool> updateParent(ParentModel parent);
    QCoro::Task<bool> deleteParent(qint64 id);
    // Each of these deleted in order, as deleteParent would, in one transaction and with one
    // reload after them all; whether each was. error() is what the last delete alone would
    // have left.
    QCoro::Task<QList<bool>> deleteParents(QList<qint64> ids);

    // The first parent with that id on the loaded page or search result, or null.
    ParentPtr getParentById(qint64 id) const { return firstWithId(m_parents, id); }

    // Every parent by name, as read by the last plain load, change or refresh.
    const RecordList<ParentModel>& allParents() const { return m_allParents.list(); }
    QCoro::Task<> refreshAllParents();
    // Among every parent.
    ParentPtr findParentById(qint64 id) const { return firstWithId(m_allParents.list(), id); }
    // Every parent whose name lower-cased contains the text lower-cased, or
    // whose phone contains it, in the store's order; an empty text gives every parent. With
    // `most` given, only the first `most` of them.
    RecordList<ParentModel> parentsMatching(const QString& text, qsizetype most = -1) const;

    // Fresh reads for exports; none on failure (with the error kept).
    // Every parent, or with a text every match of the store's search.
    QCoro::Task<std::optional<RecordList<ParentModel>>> readAllParents(QString searchQuery = {});
    // How many parents readAllParents(searchQuery) would give now, counted by
    // the same search; none on failure (with the error kept).
    QCoro::Task<std::optional<qsizetype>> countAllParents(QString searchQuery = {});
    // The stored parents among the ids, by name.
    QCoro::Task<std::optional<RecordList<ParentModel>>> readParentsByIds(QList<qint64> ids);

private:
    struct PageRead;
    // Every parent too unless `known` is none.
    static QCoro::Task<PageRead> readPage(DatabaseHelper& database, int limit, int page,
                                          std::optional<CachedRecords<ParentModel>::Known> known);
    QCoro::Task<> loadWith(QString searchQuery, bool readsEveryParent);
    // Reads every parent into allParents, notifying when it changed; false on failure (with
    // the error kept).
    QCoro::Task<bool> refreshEveryParent();
    QCoro::Task<> reload() override;

    DatabaseHelper& m_database;
    RecordList<ParentModel> m_parents;
    CachedRecords<ParentModel> m_allParents;
};
