#include "providers/subject_provider.h"
#include "support/seed.h"
#include "support/store_test.h"

#include <QCoreApplication>

#include <functional>

namespace {

using PagedProviderTest = StoreTest;

// The paging operations over a loaded store: each moves the page and
// notifies only when the page changes, and none of them reads the database
// (a read would notify its start at once and change the list).
TEST_F(PagedProviderTest, PagingOperationsMoveThePageAndNotifyOnlyOnAChange) {
    struct Case {
        const char* what;
        int rows;
        int perPage;
        int page;  // reached with nextPage() after the load
        std::function<void(PagedProvider&)> op;
        int expectedPage;
        int expectedPerPage;
        int notifications;
        bool hasNextAfter;
    };
    const auto next = [](PagedProvider& p) {
        p.nextPage();
    };
    const auto previous = [](PagedProvider& p) {
        p.previousPage();
    };
    const Case cases[] = {
        {"next on the last page", 25, 10, 3, next, 3, 10, 0, false},
        {"next on the last page of an exact multiple", 20, 10, 2, next, 2, 10, 0, false},
        {"previous on page 1", 25, 10, 1, previous, 1, 10, 0, true},
        {"next in the middle", 25, 10, 1, next, 2, 10, 1, true},
        {"previous in the middle", 25, 10, 3, previous, 2, 10, 1, true},
        {"page size at page 4", 40, 5, 4, [](PagedProvider& p) { p.setItemsPerPage(10); }, 1, 10, 1,
         true},
        {"next with no rows", 0, 10, 1, next, 1, 10, 0, false},
        {"previous with no rows", 0, 10, 1, previous, 1, 10, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        seed::exec(db, "DELETE FROM subjects");
        for (int i = 0; i < c.rows; ++i)
            seed::subject(db, {.name = QString("Subject %1").arg(i, 2, 10, QChar('0'))});
        SubjectProvider store(helper);
        store.setItemsPerPage(c.perPage);
        await(store.loadSubjects());
        while (store.currentPage() < c.page) store.nextPage();
        ASSERT_EQ(store.currentPage(), c.page);
        await(store.loadSubjects());
        ASSERT_EQ(store.totalItems(), c.rows);
        const RecordList<SubjectModel> shown = store.subjects();

        auto spy = notifications(store);
        c.op(store);
        EXPECT_EQ(spy.count(), c.notifications);
        EXPECT_EQ(store.currentPage(), c.expectedPage);
        EXPECT_EQ(store.itemsPerPage(), c.expectedPerPage);
        EXPECT_EQ(store.hasNextPage(), c.hasNextAfter);
        // Whatever a read would have queued has run and come back by now.
        await(db->execute("SELECT 1"));
        QCoreApplication::processEvents();
        EXPECT_EQ(spy.count(), c.notifications);
        EXPECT_FALSE(store.isLoading());
        EXPECT_EQ(store.subjects(), shown);
        EXPECT_EQ(store.totalItems(), c.rows);
    }
}

}  // namespace
