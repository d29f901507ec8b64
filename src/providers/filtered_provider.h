#pragma once

#include "database/query_types.h"
#include "providers/provider.h"
#include "providers/store_records.h"

#include <QPointer>

#include <optional>

// A paged store whose loads take a filters map.
class FilteredProvider : public PagedProvider {
    Q_OBJECT
public:
    using PagedProvider::PagedProvider;

protected:
    // A list read held back until every read of its load has succeeded, so a
    // failed load leaves the former list: a page with the table's count, or
    // every match of a filtered read.
    template <typename T>
    struct ListRead {
        RecordList<T> items;
        std::optional<qint64> total;  // none for the matches
    };
    template <typename T>
    static ListRead<T> pageRead(PageResult<T> page) {
        return {share(std::move(page.items)), page.total};
    }
    template <typename T>
    static ListRead<T> matchesRead(QList<T> matches) {
        return {share(std::move(matches)), std::nullopt};
    }
    template <typename T>
    static ListRead<T> matchesRead(RecordList<T> matches) {
        return {std::move(matches), std::nullopt};
    }
    // A load's list and the figures read beside it.
    template <typename T, typename Figures>
    struct ListAndFigures {
        ListRead<T> list;
        Figures figures;
    };
    // Awaits the store's full load (its list and the figures), counted while it runs.
    QCoro::Task<> countedFullLoad(QCoro::Task<> load) {
        QPointer self(this);
        ++m_fullLoads;
        co_await std::move(load);
        if (self)
            --m_fullLoads;
    }
    // Whether a load of the list alone must read the figures too: it overtakes a full load
    // still running, which then takes nothing.
    bool overtakesFullLoad() const { return m_fullLoads > 0; }
    // The list becomes the read: a page sets totalItems to the table's count,
    // the matches set it to their number and go back to page 1.
    template <typename T>
    void take(RecordList<T>& list, ListRead<T> read) {
        list = std::move(read.items);
        if (read.total) {
            setTotalItems(*read.total);
        } else {
            setTotalItems(list.size());
            setCurrentPage(1);
        }
    }

private:
    int m_fullLoads = 0;  // countedFullLoad calls not yet ended
};
