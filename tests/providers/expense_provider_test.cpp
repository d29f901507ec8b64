/*
 * Checks the expense list, its filters and paging, and the sums kept beside it, against a real
 * table. Rows are mostly inserted past the provider, so a test can tell what a call has read
 * afresh from what it still holds. A plain load brings one page and the figures over the whole
 * table, a page load brings the list alone, and a load with filters brings all matches at once.
 * Each write stores its row first and then loads the plain page again, so its own outcome and that
 * of the reload are checked apart.
 */
#include "providers/expense_provider.h"

#include "support/record_store_test.h"

#include <QSignalSpy>

namespace {

// Now is 15 March 2025, 10:00, in every test.
class ExpenseProviderTest : public RecordStoreTest {
protected:
    // Leaves the id unset so that the table gives one. The default status is "pending", which is
    // why an expense added without a status raises the pending count.
    ExpenseModel expense(const QString& title, const QString& date, double amount,
                         const QString& status = QStringLiteral("pending"),
                         const QString& category = QStringLiteral("Utilities"),
                         const QString& description = QString()) {
        return {.title = title,
                .description = description,
                .amount = amount,
                .category = category,
                .expenseDate = at(date),
                .paymentMethod = QStringLiteral("cash"),
                .status = status,
                .priority = QStringLiteral("medium"),
                .createdAt = at(QStringLiteral("2025-01-01T00:00:00")),
                .updatedAt = at(QStringLiteral("2025-01-01T00:00:00"))};
    }
    // Goes past the provider: list, total and figures stay as they were until something is read
    // again, and several tests below depend on that.
    qint64 seed(const ExpenseModel& e) { return insert(QStringLiteral("expenses"), e.toMap()); }
    // Each bill is a day older than the one before, starting from 1 March. The list shows the
    // newest first, so "Bill 00" leads and no two dates tie.
    void seedMany(int n) {
        for (int i = 0; i < n; ++i)
            seed(expense(QStringLiteral("Bill %1").arg(i, 2, 10, QChar(u'0')),
                         at(QStringLiteral("2025-03-01T08:00:00")).addDays(-i).toIsoString(), 10,
                         QStringLiteral("paid")));
    }
    QStringList titles() {
        QStringList out;
        for (const auto& e : store.expenses()) out.append(e->title);
        return out;
    }

    // Declared before the store, so the time is already fixed when the store is built and stays so
    // until it is gone.
    ScopedClock clock{at(QStringLiteral("2025-03-15T10:00:00"))};
    ExpenseProvider store{helper};
};

TEST_F(ExpenseProviderTest, FilteredReadsBindCategoryAsGivenAndStatusLowerCased) {
    // The four rows differ in letter case on purpose: "Transport" and "transport" as categories,
    // "paid" and "Paid" as statuses.
    seed(expense("Bus hire", "2025-03-10T00:00:00", 500, "paid", "Transport", "School trip"));
    seed(expense("Fuel", "2025-03-12T00:00:00", 80, "pending", "transport"));
    seed(expense("Chalk", "2025-03-05T00:00:00", 20, "paid", "Supplies", "50%_box"));
    seed(expense("Paper", "2025-03-01T00:00:00", 40, "Paid", "Supplies", "50 boxes"));
    struct Case {
        FilterMap filters;
        QStringList expected;
    };
    // Newest date first, which is not the order of insertion.
    const QStringList all{"Fuel", "Bus hire", "Chalk", "Paper"};
    // Category compares exactly. A status filter is lower-cased but the stored text is not, so
    // "PAID" finds the rows with "paid" and misses "Paper", stored as "Paid". "All", a null value
    // and the unused key "priority" do not narrow the list. In a search, % and _ act as wildcards:
    // "0_b" finds "50 boxes", but not "50%_box", where two characters stand between the 0 and the
    // b.
    const Case cases[] = {
        {{{"category", "Transport"}, {"status", "Paid"}}, {"Bus hire"}},
        {{{"category", "Transport"}}, {"Bus hire"}},
        {{{"category", "transport"}}, {"Fuel"}},
        {{{"category", "All"}, {"status", "All"}}, all},
        {{{"status", "PAID"}}, {"Bus hire", "Chalk"}},
        {{{"status", SqlValue()}, {"priority", "High"}}, all},
        {{{"searchQuery", ""}}, all},
        // Title, description and category all count, letter case aside.
        {{{"searchQuery", "TRIP"}}, {"Bus hire"}},
        {{{"searchQuery", "transport"}}, {"Fuel", "Bus hire"}},
        {{{"searchQuery", "50%"}}, {"Chalk", "Paper"}},
        {{{"searchQuery", "0_b"}}, {"Paper"}},
    };
    for (const Case& c : cases) {
        // The index comes from the element's address, so the loop variable has to stay a reference
        // into the array.
        SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
        await(store.loadExpenses(c.filters));
        EXPECT_EQ(titles(), c.expected);
        // The total counts the matches of the filter, not the rows of the table.
        EXPECT_EQ(store.totalItems(), c.expected.size());
        EXPECT_EQ(store.currentPage(), 1);
        EXPECT_FALSE(store.error().has_value());
    }
}

TEST_F(ExpenseProviderTest, FiguresCoverEveryRowWithTheMonthAndOverdueRules) {
    const Timestamp now = Clock::now();
    constexpr qint64 kDay = 24LL * 60 * 60 * 1000;
    // This month, whatever the status.
    seed(expense("March pending", "2025-03-02T00:00:00", 100));
    seed(expense("March paid", "2025-03-14T23:59:59", 250, "paid"));
    seed(expense("March first", "2025-03-01T00:00:00", 5, "cancelled"));
    // Not this month: last month, and this month of last year.
    seed(expense("February", "2025-02-28T23:59:59", 1000, "paid"));
    seed(expense("Last March", "2024-03-10T00:00:00", 2000, "paid"));
    // Overdue: not paid and 31 whole days old or more; 30 days and 23 hours is not.
    seed(expense("Exactly 31 days", now.addMSecs(-31 * kDay).toIsoString(), 7, "approved"));
    seed(expense("Almost 31 days", now.addMSecs(-31 * kDay + 1).toIsoString(), 3));
    seed(expense("Old paid", "2024-12-01T00:00:00", 11, "paid"));
    seed(expense("Old PAID", "2024-12-01T00:00:00", 13, "PAID"));

    // A page of two keeps most rows out of the list, so figures taken from the page instead of the
    // table would be wrong.
    store.setItemsPerPage(2);
    await(store.loadExpenses());
    const ExpenseProvider::Figures f = store.figures();
    EXPECT_EQ(f.asOf, now);
    // 100 + 250 + 5: the cancelled expense counts as well, and the same month of last year does
    // not.
    EXPECT_DOUBLE_EQ(f.monthAmount, 355);
    // "pending" exactly: "Almost 31 days" and "March pending".
    EXPECT_EQ(f.pendingCount, 2);
    EXPECT_DOUBLE_EQ(f.paidAmount, 250 + 1000 + 2000 + 11);
    // "Exactly 31 days" and "Old PAID" ("paid" compares exactly).
    EXPECT_EQ(f.overdueCount, 2);

    // The getters look at the loaded page only: "March paid" and "March pending".
    EXPECT_EQ(store.expenses().size(), 2);
    EXPECT_EQ(store.pendingExpensesCount(), 1);
    EXPECT_EQ(store.overdueExpensesCount(), 0);
    // Filters that narrow nothing still make this a filtered load, which ignores the page size and
    // brings every row. The getters then agree with the figures.
    await(store.loadExpenses({{"status", "All"}}));
    EXPECT_EQ(store.pendingExpensesCount(), 2);
    QStringList overdue;
    for (const auto& e : store.overdueExpenses()) overdue.append(e->title);
    EXPECT_EQ(overdue.size(), f.overdueCount);

    // Kept fresh by the store's own writes.
    EXPECT_TRUE(await(store.addExpense(expense("New", "2025-03-15T09:00:00", 45))));
    // 355 from before plus the new 45; the pending count goes from 2 to 3 in the same way.
    EXPECT_DOUBLE_EQ(store.figures().monthAmount, 400);
    EXPECT_EQ(store.figures().pendingCount, 3);
}

// The expenses page reads its list alone: the figures are the dashboard's, read by a full load
// and kept fresh by the writes, and a page or filter load leaves them as they were.
TEST_F(ExpenseProviderTest, APageLoadReadsTheListAloneAndLeavesTheFigures) {
    seed(expense("March pending", "2025-03-02T00:00:00", 100));
    const FilterMap filtered{{"status", "Pending"}};
    for (const FilterMap& filters : {FilterMap{}, filtered}) {
        await(store.loadPage(filters));
        EXPECT_EQ(store.expenses().size(), 1);
        // A default timestamp marks figures that have never been read, which tells their zero
        // count from a real one.
        EXPECT_EQ(store.figures().asOf, Timestamp()) << "no full load yet";
        EXPECT_EQ(store.figures().pendingCount, 0);
    }
    await(store.loadExpenses());
    ASSERT_EQ(store.figures().pendingCount, 1);

    // Inserted past the store: the next page loads list it, while the figures go on showing one
    // pending expense and 100.
    seed(expense("March unseen", "2025-03-03T00:00:00", 50));
    for (const FilterMap& filters : {FilterMap{}, filtered}) {
        await(store.loadPage(filters));
        EXPECT_EQ(store.expenses().size(), 2);
        EXPECT_EQ(store.figures().pendingCount, 1);
        EXPECT_DOUBLE_EQ(store.figures().monthAmount, 100);
    }
    // A write's reload reads both.
    EXPECT_TRUE(await(store.addExpense(expense("New", "2025-03-15T09:00:00", 45))));
    EXPECT_EQ(store.figures().pendingCount, 3);
    // 100 + 50 + 45: the reload after a write also takes in the row that was seeded unseen.
    EXPECT_DOUBLE_EQ(store.figures().monthAmount, 195);

    // Overtaken, a full load takes nothing: the page load brings its figures, and the next
    // page load, with no full load running, reads the list alone again.
    seed(expense("March later", "2025-03-04T00:00:00", 5));
    // QCoro tasks start running when they are called, so the page load begins while the full load
    // is still under way and overtakes it. The figures the full load would have brought must not
    // get lost, hence the count of 4.
    QCoro::Task<> full = store.loadExpenses();
    QCoro::Task<> page = store.loadPage(filtered);
    await(std::move(full));
    await(std::move(page));
    EXPECT_FALSE(store.isLoading());
    EXPECT_EQ(store.figures().pendingCount, 4);
    // A fifth pending row that the following page load must leave out of the figures, since no
    // full load is waiting any more.
    seed(expense("March last", "2025-03-05T00:00:00", 5));
    await(store.loadPage(filtered));
    EXPECT_EQ(store.figures().pendingCount, 4);
}

TEST_F(ExpenseProviderTest, WritesReloadThePlainPageAndReportTheirOwnOutcome) {
    seedMany(11);
    // All eleven bills match and are listed together, so the drop to ten rows after the add shows
    // that the reload left the search behind.
    await(store.loadExpenses({{"searchQuery", "Bill"}}));
    ASSERT_EQ(store.expenses().size(), 11);
    QSignalSpy spy(&store, &Provider::changed);
    EXPECT_TRUE(await(store.addExpense(expense("Newest", "2025-03-14T00:00:00", 1))));
    // The start and the end of the reload; the write adds no notification of its own.
    EXPECT_EQ(spy.count(), 2);
    EXPECT_EQ(store.totalItems(), 12);
    EXPECT_EQ(store.expenses().size(), 10);
    EXPECT_EQ(store.expenses().first()->title, "Newest");

    ExpenseModel edited = *store.expenses().first();
    edited.amount = 99;
    // Separates the time of the update from that of the add, so the check on updatedAt cannot pass
    // with the older value.
    clock.advanceMSecs(1000);
    EXPECT_TRUE(await(store.updateExpense(edited)));
    EXPECT_DOUBLE_EQ(store.expenses().first()->amount, 99);
    EXPECT_EQ(store.expenses().first()->updatedAt, Clock::now());

    // Only moves the page number; the load after it reads the rows. Twelve expenses leave two on
    // the second page.
    store.nextPage();
    await(store.loadExpenses());
    ASSERT_EQ(store.expenses().size(), 2);
    EXPECT_TRUE(await(store.deleteExpense(*store.expenses().first()->id)));
    EXPECT_EQ(store.currentPage(), 2);
    // Removes the last row of page 2. Ten rows fill one page, so the store goes back to page 1
    // instead of showing an empty one.
    EXPECT_TRUE(await(store.deleteExpense(*store.expenses().first()->id)));
    EXPECT_EQ(store.currentPage(), 1);
    EXPECT_EQ(store.totalItems(), 10);
    EXPECT_EQ(count("expenses"), 10);
}

TEST_F(ExpenseProviderTest, AWriteThatStoredCountsAsDoneWhenItsReloadFails) {
    seedMany(3);
    await(store.loadExpenses());
    const qint64 gone = *store.expenses().first()->id;
    // The date "someday" cannot be read, so every later load of the list fails while deletes and
    // inserts still work.
    exec(
        "INSERT INTO expenses (title, description, amount, category, expense_date, "
        "payment_method, created_at, updated_at) VALUES ('Broken', '', 1, 'x', 'someday', "
        "'cash', '', '')");
    const auto shown = store.expenses();
    EXPECT_TRUE(await(store.deleteExpense(gone)));
    // The total follows from the write, not from counting: three bills less one make 2, although
    // the table also holds the broken row. The add then makes it 3.
    EXPECT_EQ(store.totalItems(), 2);
    EXPECT_TRUE(await(store.addExpense(expense("New", "2025-03-14T00:00:00", 1))));
    EXPECT_EQ(store.totalItems(), 3);
    ASSERT_TRUE(store.error().has_value());
    // The error names the load, because the write itself succeeded and returned true.
    EXPECT_TRUE(store.error()->startsWith("Failed to load expenses: "));
    // A failed reload leaves the old list in place, with the deleted expense still in it.
    EXPECT_EQ(store.expenses(), shown);
}

TEST_F(ExpenseProviderTest, FailuresKeepTheirTextAndTheList) {
    seedMany(2);
    await(store.loadExpenses());
    const auto shown = store.expenses();
    // A copy of a listed expense, so it carries the id that the update and the delete need.
    const ExpenseModel stored = *shown.first();
    exec(QStringLiteral("DROP TABLE expenses"));
    const StoreCall calls[] = {
        {"load expenses", [&] { return asFalse(store.loadExpenses()); }, 2, "loading expenses"},
        {"add expense", [&] { return store.addExpense(stored); }, 1, "adding expense"},
        {"update expense", [&] { return store.updateExpense(stored); }, 1, "updating expense"},
        {"delete expense", [&] { return store.deleteExpense(*stored.id); }, 1, "deleting expense"},
    };
    for (const StoreCall& c : calls) {
        SCOPED_TRACE(c.what);
        LogCapture log;
        // The error is not cleared between the calls, so each failure has to replace the text of
        // the one before.
        expectRefused(store, c);
        EXPECT_EQ(store.error(), QString("Failed to %1: no such table: expenses").arg(c.what));
        EXPECT_TRUE(log.contains(QString("Error %1: no such table: expenses").arg(c.note)));
        EXPECT_EQ(store.expenses(), shown);
        EXPECT_EQ(store.totalItems(), 2);
    }
}

TEST_F(ExpenseProviderTest, UnopenableDatabaseFailsEveryOperationWithItsText) {
    auto broken = unopenableHelper();
    ExpenseProvider other(*broken);
    await(other.loadExpenses());
    EXPECT_EQ(other.error(), "Failed to load expenses: " +
                                 unopenableDatabaseText(path("blocked/Halcyn/halcyn.db")));
    // Nothing was stored, so the add returns false, unlike a write whose reload alone fails.
    EXPECT_FALSE(await(other.addExpense(expense("X", "2025-03-01T00:00:00", 1))));
    EXPECT_EQ(other.error(),
              "Failed to add expense: " + unopenableDatabaseText(path("blocked/Halcyn/halcyn.db")));
    EXPECT_EQ(other.totalItems(), 0);
}

}  // namespace
