#pragma once

#include "database/query_types.h"
#include "providers/provider.h"
#include "providers/store_support.h"

#include <QList>

#include <memory>

// A paged store whose loads take a filters map.
class FilteredProvider : public PagedProvider {
    Q_OBJECT
public:
    using PagedProvider::PagedProvider;

protected:
    // A page read: the list becomes the page, totalItems the table's count.
    template <typename T>
    void takePage(QList<std::shared_ptr<const T>>& list, PageResult<T> page) {
        list = store::share(std::move(page.items));
        setTotalItems(page.total);
    }
    // A filtered read: every match, unpaged, their number and page 1.
    template <typename T>
    void takeMatches(QList<std::shared_ptr<const T>>& list, QList<T> matches) {
        list = store::share(std::move(matches));
        setTotalItems(list.size());
        setCurrentPage(1);
    }

    // Before the reload after a delete: one row fewer, and a page back when
    // the list as loaded held only that row.
    void countDeleted(qsizetype loadedRows) {
        setTotalItems(totalItems() - 1);
        if (loadedRows == 1 && currentPage() > 1)
            setCurrentPage(currentPage() - 1);
    }
};
