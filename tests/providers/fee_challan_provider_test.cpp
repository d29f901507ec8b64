/*
 * Checks fee challans against a real table: the list with its filters and search, the months a
 * student has used, the sums for the dashboard, and what failures and overlapping loads leave
 * behind. A plain load brings one page and the sums over all rows, while a filtered one brings
 * every match. The store also holds on to a loaded list, so a search within the same filters can
 * be answered without the table until a row changes. Errors carry the database's own text, and a
 * load or an add clears the previous one as it starts.
 */
#include "providers/fee_challan_provider.h"

#include "support/record_store_test.h"
#include "support/worker_hold.h"

#include <QSignalSpy>

namespace {

// Turns a read of months into the yes or no that a StoreCall returns; a failed read gives an empty
// list and so false. The task is taken by value and moved, which keeps it alive in the coroutine's
// frame while it is awaited.
QCoro::Task<bool> anyMonths(QCoro::Task<QStringList> read) {
    co_return !(co_await std::move(read)).isEmpty();
}

// Now is 15 January 2025, 10:00, in every test.
class FeeChallanProviderTest : public RecordStoreTest {
protected:
    // The month and year a challan is for are independent of its creation time. The creation time
    // decides its place in the list and the month its payment counts for, so the tests choose it
    // with care.
    FeeChallanModel challan(qint64 student, const QString& month, qint64 year, double amount,
                            const QString& status, const QString& created) {
        return {.studentId = student,
                .month = month,
                .year = year,
                .monthlyFee = amount,
                .totalAmount = amount,
                .status = status,
                .dueDate = at(QStringLiteral("2025-01-10T00:00:00")),
                .createdAt = at(created)};
    }
    qint64 seed(const FeeChallanModel& c) {
        return insert(QStringLiteral("fee_challans"), c.toMap());
    }
    // Challans of students 100.., one a day back from 14 January.
    void seedMany(int n) {
        // A different student for each row, because the table allows one challan per student,
        // month and year. The falling creation times give the list a definite order, student 100
        // first.
        for (int i = 0; i < n; ++i)
            seed(challan(100 + i, "January", 2025, 10, "pending",
                         at("2025-01-14T08:00:00").addDays(-i).toIsoString()));
    }
    // Tests recognise rows by their student, in the order of the list. A student with two matching
    // challans appears twice.
    QList<qint64> students() {
        QList<qint64> out;
        for (const auto& c : store.challans()) out.append(c->studentId);
        return out;
    }

    // Declared before the store, so the time is fixed for the store's whole life.
    ScopedClock clock{at(QStringLiteral("2025-01-15T10:00:00"))};
    FeeChallanProvider store{helper};
};

TEST_F(FeeChallanProviderTest, LoadsClearTheErrorInTheirFirstNotificationAndFilter) {
    seed(challan(1, "January", 2025, 100, "pending", "2025-01-03T00:00:00"));
    seed(challan(2, "January", 2025, 100, "paid", "2025-01-02T00:00:00"));
    seed(challan(1, "December", 2024, 100, "paid", "2024-12-03T00:00:00"));
    seed(challan(3, "March", 2024, 100, "cancelled", "2024-03-01T00:00:00"));
    struct Case {
        FilterMap filters;
        QList<qint64> expected;
    };
    // The full list runs from the newest creation time to the oldest: 1, 2, 1, 3. "Unpaid" stands
    // for the pending status and leaves out the cancelled challan. The month compares exactly, so
    // "january" finds nothing. The search looks for a part of the month, year or status, and its _
    // stands for any one character, so "202_" fits every year.
    const Case cases[] = {
        {{}, {1, 2, 1, 3}},
        {{{"status", "All"}, {"month", "All"}}, {1, 2, 1, 3}},
        {{{"status", "Unpaid"}}, {1}},
        {{{"status", "PAID"}}, {2, 1}},
        {{{"month", "January"}}, {1, 2}},
        {{{"month", "january"}}, {}},
        {{{"year", 2024}}, {1, 3}},
        // The year is bound as given: "All" is no year at all.
        {{{"year", "All"}}, {}},
        {{{"searchQuery", "202_"}}, {1, 2, 1, 3}},
        {{{"searchQuery", "cancel"}}, {3}},
        {{{"searchQuery", "dec"}, {"status", "paid"}}, {1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
        // Each load starts from a failure, so clearing the error shows.
        exec("ALTER TABLE fee_challans RENAME TO kept");
        // With the table renamed this load has to fail, which leaves an error for the next load to
        // clear.
        await(store.loadChallans());
        ASSERT_EQ(store.error(), "no such table: fee_challans");
        exec("ALTER TABLE kept RENAME TO fee_challans");
        // Notes both flags at the moment of each notification, since looking only afterwards would
        // miss what the first one showed. It is made after the failing load, whose notifications
        // therefore stay out of it.
        NotificationLog<std::pair<bool, bool>> log(store, [this] {
            return std::pair{store.isLoading(), store.error().has_value()};
        });
        await(store.loadChallans(c.filters));
        // Has to hold before the two entries are read by index.
        ASSERT_EQ(log.size(), 2u);
        EXPECT_EQ(log.entries()[0], (std::pair{true, false}));
        EXPECT_EQ(log.entries()[1], (std::pair{false, false}));
        EXPECT_EQ(students(), c.expected);
        EXPECT_EQ(store.totalItems(), c.filters.isEmpty() ? 4 : c.expected.size());
    }
}

TEST_F(FeeChallanProviderTest, SearchAlsoFindsTheStudentsName) {
    const char* const names[] = {"Ayesha Khan", "Omar Farooq", "Zain KHAN"};
    // The rows are inserted without an id, so the students are numbered 1 to 3 in this order, and
    // the challans below refer to those numbers.
    for (const char* name : names)
        insert(QStringLiteral("students"), Row{{"name", QString::fromLatin1(name)},
                                               {"class_name", QStringLiteral("5")},
                                               {"section", QStringLiteral("A")},
                                               {"roll_number", QStringLiteral("1")},
                                               {"created_at", QStringLiteral("2025-01-01")},
                                               {"updated_at", QStringLiteral("2025-01-01")}});
    seed(challan(1, "January", 2025, 100, "pending", "2025-01-03T00:00:00"));
    seed(challan(2, "January", 2025, 100, "paid", "2025-01-02T00:00:00"));
    seed(challan(1, "December", 2024, 100, "paid", "2024-12-03T00:00:00"));
    seed(challan(3, "March", 2024, 100, "cancelled", "2024-03-01T00:00:00"));
    struct Case {
        FilterMap filters;
        QList<qint64> expected;
    };
    // "khan" finds "Ayesha Khan" and "Zain KHAN" alike, and student 1 twice for two challans.
    // "jan" is in none of the names and matches through the month alone.
    const Case cases[] = {
        {{{"searchQuery", "khan"}}, {1, 1, 3}},
        {{{"searchQuery", "khan"}, {"month", "December"}}, {1}},
        {{{"searchQuery", "omar f"}}, {2}},
        // The month, year and status still match beside the name.
        {{{"searchQuery", "jan"}}, {1, 2}},
        {{{"searchQuery", "nobody"}}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
        await(store.loadChallans(c.filters));
        EXPECT_EQ(students(), c.expected);
        EXPECT_FALSE(store.error().has_value());
    }
}

// A keystroke in the search, within the filters of the list the store holds, takes its
// matches from that list and reads no row; after a write the search reads the table again.
TEST_F(FeeChallanProviderTest, ASearchWithinTheHeldFiltersReadsNoRowUntilAWrite) {
    // Only student 1 gets a row; the challan of student 2 is found by its status instead of a
    // name.
    insert(QStringLiteral("students"), Row{{"id", 1},
                                           {"name", QStringLiteral("Ayesha Khan")},
                                           {"class_name", QStringLiteral("5")},
                                           {"section", QStringLiteral("A")},
                                           {"roll_number", QStringLiteral("1")},
                                           {"created_at", QStringLiteral("2025-01-01")},
                                           {"updated_at", QStringLiteral("2025-01-01")}});
    const qint64 first = seed(challan(1, "January", 2025, 100, "pending", "2025-01-03T00:00:00"));
    seed(challan(2, "January", 2025, 100, "paid", "2025-01-02T00:00:00"));
    seed(challan(1, "December", 2024, 100, "paid", "2024-12-03T00:00:00"));
    // This list, all challans of January, is the one that the searches below are answered from.
    await(store.loadChallans({{"month", "January"}}));
    ASSERT_EQ(students(), (QList<qint64>{1, 2}));

    // The table is out of reach of a read; renaming it writes no row.
    exec("ALTER TABLE fee_challans RENAME TO kept");
    // The table is gone under its old name, so any read would fail; a result without an error
    // proves that the held list was used, the student's name included.
    await(store.loadChallans({{"month", "January"}, {"searchQuery", "KHAN"}}));
    EXPECT_FALSE(store.error().has_value());
    EXPECT_EQ(students(), QList<qint64>{1});
    EXPECT_EQ(store.studentName(*store.challans().first()), "Ayesha Khan");
    await(store.loadChallans({{"month", "January"}, {"searchQuery", "paid"}}));
    EXPECT_EQ(students(), QList<qint64>{2});
    // Dropping the search brings both challans back, so a search must narrow what is shown and not
    // the held list itself.
    await(store.loadChallans({{"month", "January"}}));
    EXPECT_EQ(students(), (QList<qint64>{1, 2}));
    await(store.loadChallans({{"month", "December"}, {"searchQuery", "paid"}}));
    EXPECT_EQ(store.error(), "no such table: fee_challans") << "other filters read the table";
    exec("ALTER TABLE kept RENAME TO fee_challans");

    // Shows January again before the row changes, so that it is the write, and not the failed load
    // for December, that sends the next search to the table.
    await(store.loadChallans({{"month", "January"}}));
    // Written past the store, so the store has to notice a change that it did not make.
    exec("UPDATE fee_challans SET status = 'paid' WHERE id = ?", {first});
    exec("ALTER TABLE fee_challans RENAME TO kept");
    await(store.loadChallans({{"month", "January"}, {"searchQuery", "paid"}}));
    EXPECT_EQ(store.error(), "no such table: fee_challans") << "a write sends it to the table";
    exec("ALTER TABLE kept RENAME TO fee_challans");
    await(store.loadChallans({{"month", "January"}, {"searchQuery", "paid"}}));
    // Student 1's challan is now paid as well; the old held list would have given student 2 alone.
    EXPECT_EQ(students(), (QList<qint64>{1, 2}));
}

TEST_F(FeeChallanProviderTest, AddReloadsThePlainPageAndADuplicateIsRefusedByTheTable) {
    seedMany(12);
    // All twelve match and are listed together. The ten rows after the add show that the reload
    // went back to the plain first page.
    await(store.loadChallans({{"status", "pending"}}));
    ASSERT_EQ(store.challans().size(), 12);
    QSignalSpy spy(&store, &Provider::changed);
    EXPECT_TRUE(await(
        store.addChallan(challan(7, "February", 2025, 50, "pending", "2025-01-15T09:00:00"))));
    EXPECT_EQ(spy.count(), 2);
    EXPECT_EQ(store.totalItems(), 13);
    EXPECT_EQ(store.challans().size(), 10);
    EXPECT_EQ(store.challans().first()->studentId, 7);

    spy.clear();
    const auto shown = store.challans();
    // Student, month and year repeat those of the challan just added; the other amount and status
    // do not make it a new one.
    EXPECT_FALSE(
        await(store.addChallan(challan(7, "February", 2025, 60, "paid", "2025-01-15T09:30:00"))));
    // Only the failure is announced. With nothing stored there is no reload, which would have
    // added its own start and end.
    EXPECT_EQ(spy.count(), 1);
    EXPECT_EQ(store.error(),
              "UNIQUE constraint failed: fee_challans.student_id, "
              "fee_challans.month, fee_challans.year");
    EXPECT_EQ(store.challans(), shown);
    EXPECT_EQ(store.totalItems(), 13);
    EXPECT_EQ(count("fee_challans"), 13);

    // The next add clears the error before it starts.
    EXPECT_TRUE(
        await(store.addChallan(challan(7, "March", 2025, 50, "pending", "2025-01-15T09:40:00"))));
    EXPECT_FALSE(store.error().has_value());
}

TEST_F(FeeChallanProviderTest, UpdateAndDeleteOfAMissingRowChangeNothingQuietly) {
    seedMany(11);
    await(store.loadChallans());
    // Twelfth row or not, the page number moves first and the load then reads it: eleven challans
    // leave one on page 2.
    store.nextPage();
    await(store.loadChallans());
    ASSERT_EQ(store.challans().size(), 1);
    FeeChallanModel missing = *store.challans().first();
    missing.id = 999;

    QSignalSpy spy(&store, &Provider::changed);
    // No row has the id 999, so nothing is written. The false result comes without an error or a
    // notification, which tells a missing row from a failed statement.
    EXPECT_FALSE(await(store.updateChallan(missing)));
    EXPECT_FALSE(await(store.deleteChallan(999)));
    EXPECT_EQ(spy.count(), 0);
    EXPECT_FALSE(store.error().has_value());
    EXPECT_EQ(store.totalItems(), 11);
    EXPECT_EQ(store.currentPage(), 2);

    FeeChallanModel paid = *store.challans().first();
    paid.status = QStringLiteral("paid");
    paid.paidDate = Clock::now();
    EXPECT_TRUE(await(store.updateChallan(paid)));
    EXPECT_EQ(store.challans().first()->status, "paid");
    // Both belong to the reload after the successful update, which stays on page 2; the two calls
    // for the missing row added none.
    EXPECT_EQ(spy.count(), 2);
    // Deleting the only row of page 2 reads page 1.
    EXPECT_TRUE(await(store.deleteChallan(*paid.id)));
    EXPECT_EQ(store.currentPage(), 1);
    EXPECT_EQ(store.totalItems(), 10);
    EXPECT_EQ(store.challans().size(), 10);
}

TEST_F(FeeChallanProviderTest, UsedMonthsOfTheLoadedListOrOfTheDatabase) {
    // These ten are newer than the three challans of student 1 and fill the first page.
    seedMany(10);
    seed(challan(1, "March", 2025, 10, "paid", "2024-12-01T00:00:00"));
    seed(challan(1, "January", 2025, 10, "pending", "2024-11-01T00:00:00"));
    seed(challan(1, "December", 2024, 10, "pending", "2024-10-01T00:00:00"));
    await(store.loadChallans());
    // Student 1's challans are all beyond the first page.
    EXPECT_TRUE(store.getUsedMonthsForStudent(1, 2025).isEmpty());
    QSignalSpy spy(&store, &Provider::changed);
    // Asks the table, whatever the list shows, and gives the newest challan's month first. The
    // December challan belongs to 2024 and is left out.
    EXPECT_EQ(await(store.readUsedMonthsForStudent(1, 2025)), (QStringList{"March", "January"}));
    EXPECT_EQ(await(store.readUsedMonthsForStudent(1, 2023)), QStringList());
    // The read changes nothing that the store shows, so it stays silent.
    EXPECT_EQ(spy.count(), 0);

    await(store.loadChallans({{"year", 2025}}));
    EXPECT_EQ(store.getUsedMonthsForStudent(1, 2025), (QStringList{"March", "January"}));
    EXPECT_EQ(store.getUsedMonthsForStudent(100, 2025), QStringList{"January"});
    // The challan for December 2024 exists but is not in the filtered list, so an empty answer
    // here does not mean that the year is free.
    EXPECT_TRUE(store.getUsedMonthsForStudent(1, 2024).isEmpty());
}

TEST_F(FeeChallanProviderTest, FiguresCoverEveryRowByCreationMonthAndYear) {
    // In January last month is December of the year before.
    seed(challan(1, "January", 2025, 150, "paid", "2025-01-02T00:00:00"));
    // Created in the last second of December, so it still counts for last month. The next one,
    // from January 2024, shows that the year is compared too.
    seed(challan(2, "December", 2024, 200, "paid", "2024-12-31T23:59:59"));
    seed(challan(3, "January", 2024, 400, "paid", "2024-01-20T00:00:00"));
    seed(challan(4, "January", 2025, 70, "pending", "2025-01-14T00:00:00"));
    seed(challan(5, "January", 2025, 30, "pending", "2025-01-08T10:00:00.001"));
    // The pending sums compare the status exactly and skip "Pending" with its 999, yet the challan
    // still belongs to the recent ones, which do not look at the status.
    seed(challan(6, "January", 2025, 999, "Pending", "2025-01-09T00:00:00"));
    seed(challan(7, "January", 2025, 5, "paid", "2025-01-08T10:00:00"));
    // A single row per page, so sums taken from the list would be far off.
    store.setItemsPerPage(1);
    await(store.loadChallans());
    const FeeChallanProvider::Figures f = store.figures();
    EXPECT_EQ(f.asOf, Clock::now());
    EXPECT_DOUBLE_EQ(f.pendingAmount, 100);
    EXPECT_EQ(f.pendingCount, 2);
    EXPECT_DOUBLE_EQ(f.paidAmount, 150 + 200 + 400 + 5);
    // 150 + 5, both created and paid in January 2025.
    EXPECT_DOUBLE_EQ(f.revenueThisMonth, 155);
    EXPECT_DOUBLE_EQ(f.revenueLastMonth, 200);
    // Created after now minus 7 days, newest first; the challan of exactly
    // 7 days ago is not.
    QList<qint64> recent;
    for (const auto& c : f.recent) recent.append(c->studentId);
    EXPECT_EQ(recent, (QList<qint64>{4, 6, 5}));
    EXPECT_EQ(store.challans().size(), 1);

    // No row changes here, only the clock: January becomes last month with its 155, and February
    // starts at zero. Kept sums must therefore depend on the month as well as on the rows. The
    // filter matches nothing, which leaves the figures untouched.
    clock.set(at("2025-02-01T00:00:00"));
    await(store.loadChallans({{"status", "cancelled"}}));
    EXPECT_DOUBLE_EQ(store.figures().revenueThisMonth, 0);
    EXPECT_DOUBLE_EQ(store.figures().revenueLastMonth, 155);
    EXPECT_TRUE(store.challans().isEmpty());

    // The sums are kept between loads only while no row changed: an added
    // challan counts at once.
    EXPECT_TRUE(
        await(store.addChallan(challan(8, "February", 2025, 40, "paid", "2025-02-01T00:00:00"))));
    EXPECT_DOUBLE_EQ(store.figures().revenueThisMonth, 40);
    EXPECT_DOUBLE_EQ(store.figures().paidAmount, 150 + 200 + 400 + 5 + 40);
}

// A file written by another program may hold amounts no form takes: integers past what a
// sum of integers holds, amounts whose sum is no longer finite. The list still loads, and
// the sums stay finite numbers within the figures' bound (the dashboard shows them so).
TEST_F(FeeChallanProviderTest, SumsOfHugeStoredAmountsStayFiniteAndTheListLoads) {
    seed(challan(1, "January", 2025, 10, "pending", "2025-01-02T00:00:00"));
    seed(challan(2, "January", 2025, 10, "pending", "2025-01-03T00:00:00"));
    seed(challan(3, "January", 2025, 10, "paid", "2025-01-04T00:00:00"));
    seed(challan(4, "January", 2025, 10, "paid", "2025-01-05T00:00:00"));
    // Two of these add up to more than a double can hold, so an unguarded sum would be infinite.
    exec(QStringLiteral("UPDATE fee_challans SET total_amount = 1e308 WHERE status = 'pending'"));
    // The largest 64-bit integer, twice: their sum no longer fits an integer.
    exec(QStringLiteral(
        "UPDATE fee_challans SET total_amount = 9223372036854775807 WHERE status = 'paid'"));
    await(store.loadChallans());
    EXPECT_EQ(store.error(), std::nullopt);
    EXPECT_EQ(store.challans().size(), 4);
    const FeeChallanProvider::Figures f = store.figures();
    // The sum is held at the bound of 1e15, while the count of 2 is not affected.
    EXPECT_DOUBLE_EQ(f.pendingAmount, 1e15);
    EXPECT_EQ(f.pendingCount, 2);
    EXPECT_DOUBLE_EQ(f.paidAmount, 1e15);
    EXPECT_DOUBLE_EQ(f.revenueThisMonth, 1e15);

    // Within the bound a sum is exact, integers and reals alike.
    exec(QStringLiteral("UPDATE fee_challans SET total_amount = 1000000000000 WHERE id = 1"));
    // One integer and one real amount together; a double represents 1000000000000.5 exactly, so no
    // part may get lost.
    exec(QStringLiteral("UPDATE fee_challans SET total_amount = 0.5 WHERE id = 2"));
    await(store.loadChallans());
    EXPECT_DOUBLE_EQ(store.figures().pendingAmount, 1e12 + 0.5);
}

// The challans page's first load is filtered (the preset month): it lists the month's challans
// without scanning every challan for sums it does not show.
TEST_F(FeeChallanProviderTest, AFilteredFirstLoadLeavesTheSumsToAPlainLoad) {
    seed(challan(1, "January", 2025, 150, "paid", "2025-01-02T00:00:00"));
    seed(challan(2, "February", 2025, 70, "pending", "2025-01-14T00:00:00"));
    await(store.loadChallans({{"month", "January"}}));
    EXPECT_EQ(store.challans().size(), 1);
    // An invalid time marks sums that were not read yet, so the pending count of 0 below is a
    // starting value and not a result.
    EXPECT_FALSE(store.figures().asOf.isValid());
    EXPECT_EQ(store.figures().pendingCount, 0);

    await(store.loadChallans());
    EXPECT_TRUE(store.figures().asOf.isValid());
    EXPECT_EQ(store.figures().pendingCount, 1);
    // Once read, a filtered load keeps them current.
    seed(challan(3, "March", 2025, 30, "pending", "2025-01-15T00:00:00"));
    // Figures cover all rows, not only the month shown: 70 for February and 30 for March make 100.
    await(store.loadChallans({{"month", "January"}}));
    EXPECT_EQ(store.figures().pendingCount, 2);
    EXPECT_DOUBLE_EQ(store.figures().pendingAmount, 100);
}

TEST_F(FeeChallanProviderTest, FailuresKeepTheFailuresOwnText) {
    seedMany(2);
    await(store.loadChallans());
    const auto shown = store.challans();
    const FeeChallanModel stored = *shown.first();
    exec("DROP TABLE fee_challans");
    const FeeChallanModel other = challan(9, "May", 2025, 1, "pending", "2025-01-01T00:00:00");
    // A variable of its own, because the last call keeps only a pointer into these bytes and they
    // have to live until the loop is over.
    const QByteArray unopenable = unopenableDatabaseText().toUtf8();
    const StoreCall calls[] = {
        {"load", [&] { return asFalse(store.loadChallans()); }, 2},
        {"filtered load",
         [&] {
             return asFalse(store.loadChallans({{"status", "All"}}));
         },
         2},
        {"add",
         [&] {
             return store.addChallan(other);
         }},
        {"update",
         [&] {
             return store.updateChallan(stored);
         }},
        {"delete",
         [&] {
             return store.deleteChallan(*stored.id);
         }},
        {"used months",
         [&] {
             return anyMonths(store.readUsedMonthsForStudent(100, 2025));
         }},
        // Last: the file stays closed and unopenable.
        {"load of a closed file",
         [&] {
             // Runs inside the call, so the database is broken only when its turn comes and the
             // calls before it still meet an open file without the table.
             breakDatabase();
             return asFalse(store.loadChallans());
         },
         2, nullptr, unopenable.constData()},
    };
    for (const StoreCall& c : calls) {
        SCOPED_TRACE(c.what);
        // Most calls fail with the same text, so an error left over from the call before would
        // make the check pass wrongly.
        store.clearError();
        expectRefused(store, c);
        // A call without a cause of its own expects the text about the missing table.
        EXPECT_EQ(store.error(), c.cause ? c.cause : "no such table: fee_challans");
        EXPECT_EQ(store.challans(), shown);
        EXPECT_EQ(store.totalItems(), 2);
    }
}

TEST_F(FeeChallanProviderTest, OverlappingLoadsKeepTheFlagUntilTheLastEndsAndTheLastWins) {
    seedMany(12);
    // Notes flag and list size at each notification. The sizes tell the loads apart: the page has
    // 10 rows, the filtered list would have 12.
    NotificationLog<std::pair<bool, qsizetype>> log(store, [this] {
        return std::pair{store.isLoading(), store.challans().size()};
    });
    // Held, so that neither load can end before both have started.
    WorkerHold hold(db);
    // The filtered load starts first and is overtaken by the page load, whose result has to win.
    QCoro::Task<> filtered = store.loadChallans({{"month", "January"}});
    QCoro::Task<> page = store.loadChallans();
    hold.release();
    await(std::move(filtered));
    await(std::move(page));
    // A start and an end for each load; this has to hold before the entries are read by index.
    ASSERT_EQ(log.size(), 4u);
    EXPECT_TRUE(log.entries()[1].first);
    // The reads run side by side and either load may end first. The flag stays set until the
    // page load has ended, after its page has come; what the filtered load read was overtaken
    // and never shows, and the page is what shows.
    for (size_t i = 2; i < 4; ++i) {
        const auto [loading, rows] = log.entries()[i];
        EXPECT_TRUE(rows == 0 || rows == 10) << i;
        // The flag may be down only when the ten rows are there, so nobody sees a finished load
        // with an empty list.
        EXPECT_TRUE(loading || rows == 10) << i;
    }
    EXPECT_EQ(log.entries()[3], (std::pair<bool, qsizetype>{false, 10}));
    EXPECT_EQ(store.totalItems(), 12);
    EXPECT_EQ(store.currentPage(), 1);
}

}  // namespace
