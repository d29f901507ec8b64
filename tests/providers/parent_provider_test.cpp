/*
 * Drives a ParentProvider through paging, searching, adding, updating, deleting and export reads
 * against a database the tests fill themselves. A test seeds rows, awaits a call on the store,
 * then compares the list, total, page, error text and number of change notifications with figures
 * worked out from the seed. The store keeps two views that the tests hold apart: the page in
 * parents() and the full list in allParents(), which loadParents fills. Seeded names count from
 * "Parent 00", so row n is named n - 1, and a page holds twelve rows.
 */
#include "providers/parent_provider.h"
#include "models/parent_model.h"
#include "support/seed.h"
#include "support/store_test.h"

namespace {

// googletest builds a fresh fixture for each test, so page, lists and error start anew, and state
// carries over only between the steps of one test.
class ParentProviderTest : public StoreTest {
protected:
    // Keeps the list's own order, so a comparison with the result checks sorting as well as
    // content.
    static QStringList names(const RecordList<ParentModel>& list) {
        QStringList out;
        for (const ParentPtr& p : list) out << p->name;
        return out;
    }
    QStringList names() const { return names(store.parents()); }
    // The loop has no await, so it relies on nextPage raising currentPage at once; the rows are
    // read by the single load after it. It can only move forward: asking for a page below the
    // current one fails the final check. That load passes no query, so a search in force is
    // dropped.
    void goToPage(int page) {
        while (store.currentPage() < page) store.nextPage();
        await(store.loadParents());
        ASSERT_EQ(store.currentPage(), page);
    }

    ParentProvider store{helper};
};

TEST_F(ParentProviderTest, PagesAndSearches) {
    seed::parents(db, 25);
    auto spy = notifications(store);
    await(store.loadParents());
    // One notification for the start of the load and one for its end.
    EXPECT_EQ(spy.count(), 2);
    EXPECT_EQ(store.itemsPerPage(), 12);
    EXPECT_EQ(store.parents().size(), 12);
    EXPECT_EQ(store.totalItems(), 25);
    EXPECT_TRUE(store.hasNextPage());

    goToPage(3);
    // Pages 1 and 2 take 24 of the 25 rows, leaving the 25th, whose name is "Parent 24" because
    // the names count from 00.
    EXPECT_EQ(names(), QStringList{"Parent 24"});
    EXPECT_FALSE(store.hasNextPage());

    // A search lists every match, unpaged, and goes back to page 1.
    await(store.loadParents("Parent 1"));
    // Matches "Parent 10" to "Parent 19"; "Parent 01" does not hold the text, since a 0 follows
    // its space.
    EXPECT_EQ(store.parents().size(), 10);
    EXPECT_EQ(store.totalItems(), 10);
    EXPECT_EQ(store.currentPage(), 1);
    EXPECT_EQ(store.itemsPerPage(), 12);
    await(store.loadParents("0300-02"));  // by phone
    EXPECT_EQ(names(),
              QStringList({"Parent 20", "Parent 21", "Parent 22", "Parent 23", "Parent 24"}));
    EXPECT_FALSE(store.error());
}

TEST_F(ParentProviderTest, AddShowsThePlainPageAndGivesTheRowId) {
    seed::parents(db, 13);
    await(store.loadParents());
    // Leaves the store on page 2 and then in a search, so the add below has to undo the search to
    // show the plain first page.
    goToPage(2);
    await(store.loadParents("Parent 0"));
    ASSERT_EQ(store.currentPage(), 1);

    LogCapture log;
    auto spy = notifications(store);
    const std::optional<qint64> id = await(store.addParentReturningId({.name = "Aaron"}));
    ASSERT_TRUE(id);
    // Looks the row up by the returned id in the table itself, so the id is checked without
    // relying on the store's list.
    EXPECT_EQ(await(db->rawQuery("SELECT name FROM parents WHERE id = ?", {*id}))
                  .first()
                  .value("name")
                  .text(),
              "Aaron");
    // Its own start and end around the reload's.
    EXPECT_EQ(spy.count(), 4);
    EXPECT_EQ(store.totalItems(), 14);
    EXPECT_EQ(names().first(), "Aaron");  // the plain page 1, not the search result
    // The search for "Parent 0" had ten matches (00 to 09), so a full page of twelve out of 14
    // shows that the search is gone.
    EXPECT_EQ(store.parents().size(), 12);
    EXPECT_FALSE(store.isLoading());
    EXPECT_FALSE(store.error());

    EXPECT_TRUE(await(store.addParent({.name = "Zed"})));
    EXPECT_EQ(store.totalItems(), 15);
    EXPECT_FALSE(log.contains("Error"));
}

TEST_F(ParentProviderTest, DeleteStepsBackFromAPageItEmpties) {
    // One run: how many parents to seed, the page to delete from, and the page and row count
    // expected afterwards.
    struct Case {
        int parents;
        int page;
        int expectPage;
        qsizetype expectRows;
    };
    // In the first case 24 rows remain, which fill exactly two pages, so page 3 no longer exists
    // and page 2 shows twelve. Page 1 is the floor: it stays current even with no rows.
    const Case cases[] = {
        {25, 3, 2, 12},  // the only row of page 3
        {1, 1, 1, 0},    // the only row of page 1
        {14, 2, 2, 1},   // two rows on page 2: no step back
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.parents << " parents, page " << c.page);
        seed::exec(db, "DELETE FROM parents");
        seed::parents(db, c.parents);
        // The cases share one store. The first ends on page 2 and goToPage cannot go back, so the
        // store has to be on page 1 again before the second case calls goToPage(1).
        store.setItemsPerPage(12);
        await(store.loadParents());
        goToPage(c.page);
        ASSERT_TRUE(await(store.deleteParent(*store.parents().last()->id)));
        EXPECT_EQ(store.currentPage(), c.expectPage);
        EXPECT_EQ(store.parents().size(), c.expectRows);
        EXPECT_EQ(store.totalItems(), c.parents - 1);
    }
}

TEST_F(ParentProviderTest, UpdateReloadsAndVanishedRowsFail) {
    seed::parents(db, 3);
    await(store.loadParents());
    // A copy, so the edit does not touch the store's own object; it also serves below as a stale
    // record once its row is gone.
    ParentModel changed = *store.parents().first();
    changed.name = "Zed";
    ASSERT_TRUE(await(store.updateParent(changed)));
    // The renamed row was "Parent 00"; it moves to the end because the list is sorted by name.
    EXPECT_EQ(names(), QStringList({"Parent 01", "Parent 02", "Zed"}));

    // Removed behind the store's back, so the store still lists the row when it tries to change
    // it.
    seed::exec(db, "DELETE FROM parents WHERE name = 'Zed'");
    LogCapture log;
    auto spy = notifications(store);
    EXPECT_FALSE(await(store.updateParent(changed)));
    EXPECT_EQ(store.error(), "Record no longer exists");
    EXPECT_FALSE(await(store.deleteParent(*changed.id)));
    EXPECT_EQ(store.error(), "Record no longer exists");
    // Two failed calls with a start and an end each; a reload would have added its own pair.
    EXPECT_EQ(spy.count(), 4);  // no reload
    // The table now holds two rows, but with no reload and no successful delete the store's count
    // stays at 3.
    EXPECT_EQ(store.totalItems(), 3);
    EXPECT_TRUE(log.contains("Error updating parent: Record no longer exists"));
    EXPECT_TRUE(log.contains("Error deleting parent: Record no longer exists"));
}

TEST_F(ParentProviderTest, AMutationKeepsTheErrorOfAFailedReload) {
    seed::parents(db, 2);
    await(store.loadParents());
    // Adding "Trigger" also stores a row no record can be read from, so the
    // reload after the insert fails.
    seed::exec(db,
               "CREATE TRIGGER spoil AFTER INSERT ON parents WHEN NEW.name = 'Trigger' BEGIN "
               "INSERT INTO parents (name, created_at, updated_at) VALUES ('Bad', 'not a date', "
               "'x'); END");
    // True because the insert itself succeeded; the failure of the reload is reported through
    // error() alone.
    EXPECT_TRUE(await(store.addParent({.name = "Trigger"})));
    ASSERT_TRUE(store.error());
    EXPECT_TRUE(store.error()->contains("created_at"));
    // The table holds four rows by now, two seeded plus "Trigger" and "Bad", so a 4 here would
    // mean the failed reload's count was taken.
    EXPECT_EQ(store.totalItems(), 3);  // the + 1 stands, the reload failed
    EXPECT_EQ(store.parents().size(), 2);
    EXPECT_FALSE(store.isLoading());
}

TEST_F(ParentProviderTest, DatabaseFailuresKeepTheListAndTheirText) {
    seed::parents(db, 2);
    await(store.loadParents());
    seed::exec(db, "DROP TABLE parents");
    LogCapture log;
    await(store.loadParents());
    EXPECT_EQ(store.error(), "no such table: parents");
    EXPECT_TRUE(log.contains("Error loading parents: no such table: parents"));
    EXPECT_EQ(store.parents().size(), 2);
    EXPECT_EQ(store.allParents().size(), 2);

    EXPECT_FALSE(await(store.addParent({.name = "Ann"})));
    EXPECT_EQ(store.error(), "no such table: parents");
    EXPECT_TRUE(log.contains("Error adding parent: no such table: parents"));
    // A failed insert must not raise the count, unlike the one above whose reload failed.
    EXPECT_EQ(store.totalItems(), 2);

    // From here the failure has a different text, so the check of error() below cannot pass on the
    // message left by the dropped table.
    breakDatabase();
    auto spy = notifications(store);
    // These reads return an optional, empty on failure, so a caller can tell a failed read from
    // one that found no rows.
    EXPECT_FALSE(await(store.readAllParents()));
    EXPECT_FALSE(await(store.readAllParents("P")));
    EXPECT_FALSE(await(store.readParentsByIds({1})));
    await(store.refreshAllParents());
    // Four failed calls give four notifications in all, where a load gives two by itself.
    EXPECT_EQ(spy.count(), 4);
    EXPECT_EQ(store.error(), unopenableDatabaseText());
    EXPECT_EQ(store.allParents().size(), 2);
    EXPECT_FALSE(store.isLoading());
}

TEST_F(ParentProviderTest, ThePagesOwnLoadReadsEveryParentOnlyWhileTheStoreHoldsThem) {
    seed::parents(db, 20);
    auto spy = notifications(store);
    await(store.loadPage());
    EXPECT_EQ(store.parents().size(), 12);
    EXPECT_EQ(store.totalItems(), 20);
    EXPECT_TRUE(store.allParents().isEmpty()) << "a page shows none of the others";
    EXPECT_EQ(spy.count(), 2);

    // This load fills allParents(); from then on loadPage refreshes it along with the page.
    await(store.loadParents());
    ASSERT_EQ(store.allParents().size(), 20);
    // Held, they follow what is stored at each of the page's loads.
    seed::parent(db, {.name = "Aa First"});
    await(store.loadPage());
    EXPECT_EQ(store.allParents().size(), 21);
    EXPECT_EQ(store.allParents().first()->name, "Aa First");
    EXPECT_EQ(store.parents().first()->name, "Aa First");
}

TEST_F(ParentProviderTest, AnOvertakenLoadDropsItsResult) {
    // A search typed and cleared at once: the search's result, arriving
    // first, must not show before the page.
    seed::parents(db, 25);
    const QStringList matches{"Parent 20", "Parent 21", "Parent 22", "Parent 23", "Parent 24"};
    // Filled at each notification, so a result shown briefly and then replaced is still caught.
    QList<QStringList> shown;
    QList<bool> loading;
    QObject::connect(&store, &Provider::changed, [&] {
        shown << names();
        loading << store.isLoading();
    });
    // Both loads must be started while the worker is held; otherwise the search could finish
    // before the plain load overtakes it.
    WorkerHold hold(db);
    auto search = store.loadParents("Parent 2");
    auto plain = store.loadParents();
    hold.release();
    await(std::move(search));
    await(std::move(plain));
    EXPECT_FALSE(shown.contains(matches));
    EXPECT_EQ(names().size(), 12);
    EXPECT_EQ(store.totalItems(), 25);
    EXPECT_FALSE(store.isLoading());
    // A start and an end for each of the two loads, the overtaken one included.
    ASSERT_EQ(shown.size(), 4);
    // The reads run side by side and either load may end first: the flag stays set until the
    // page load has ended, after its page has come.
    for (qsizetype i = 0; i < shown.size(); ++i)
        EXPECT_TRUE(loading[i] || shown[i].size() == 12) << i;
    EXPECT_FALSE(loading.last());
}

// A parent is offered when its name lower-cased holds the query lower-cased, for every
// letter of the names the school writes (Latin-1) and for others.
TEST_F(ParentProviderTest, TheNamesMatchedAreThoseHoldingTheQueryLowerCased) {
    // Every Latin-1 letter in capitals where its capital is Latin-1 too.
    QString capitals;
    for (char16_t c = 0x20; c < 0x100; ++c) {
        if (!QChar(c).isLetter())
            continue;
        // Some capitals lie outside Latin-1: ÿ (U+00FF) becomes U+0178, for example. Such letters
        // go in as they are, so the name stays within Latin-1.
        const QChar capital = QChar(c).toUpper();
        capitals += capital.unicode() < 0x100 ? capital : QChar(c);
    }
    seed::parent(db, {.name = capitals, .phone = "0300-1"});
    seed::parent(db, {.name = QString::fromUtf16(u"Σίσυφος Ἀθηναῖος"), .phone = "0300-2"});
    seed::parent(db, {.name = "Plain Name", .phone = "0300-3"});
    await(store.loadParents());
    ASSERT_EQ(store.allParents().size(), 3);
    QStringList queries;
    // Covers digits and punctuation too, which can match the phones as well as the names.
    for (char16_t c = 0x20; c < 0x100; ++c) queries << QString(QChar(c));
    queries << QString::fromUtf16(u"σί") << QString::fromUtf16(u"ΣΊΣ") << "PLAIN"
            << QString::fromUtf16(u"ἀθ") << "0300";
    // Works out the expected names with Qt's own lower-casing. The phone is compared as stored,
    // while the query is lower-cased for both.
    for (const QString& query : queries) {
        QStringList lowered;
        for (const ParentPtr& p : store.allParents())
            if (p->name.toLower().contains(query.toLower()) ||
                (p->phone && p->phone->contains(query.toLower())))
                lowered << p->name;
        EXPECT_EQ(names(store.parentsMatching(query)), lowered) << query.toStdString();
    }
    // A fixed answer beside the computed ones: it matches only if the last capital sigma lowers to
    // σ and not to the word-final ς.
    EXPECT_EQ(names(store.parentsMatching(QString::fromUtf16(u"ΣΊΣ"))),
              QStringList{QString::fromUtf16(u"Σίσυφος Ἀθηναῖος")});
}

TEST_F(ParentProviderTest, EveryParentStaysAvailableBesideThePage) {
    seed::parents(db, 20);
    seed::parent(db, {.name = "Émile Zola", .phone = "0311-ABC", .relationship = "Father"});
    await(store.loadParents());
    ASSERT_EQ(store.parents().size(), 12);
    ASSERT_EQ(store.allParents().size(), 21);

    const ParentPtr last = store.allParents().last();
    EXPECT_EQ(store.getParentById(*last->id), nullptr);  // not on the page
    EXPECT_EQ(store.findParentById(*last->id), last);

    EXPECT_EQ(names(store.parentsMatching("émile")), QStringList{"Émile Zola"});
    EXPECT_EQ(names(store.parentsMatching("0311")), QStringList{"Émile Zola"});
    EXPECT_EQ(names(store.parentsMatching("abc")), QStringList());  // phones are not lower-cased
    EXPECT_EQ(store.parentsMatching("").size(), 21);
    // Regardless of case, in the store's order; with a count, only the first that many.
    EXPECT_EQ(store.parentsMatching("PARENT 1").size(), 10);
    EXPECT_EQ(names(store.parentsMatching("PARENT 1")), names(store.parentsMatching("parent 1")));
    EXPECT_EQ(names(store.parentsMatching("ZOLA")), QStringList{"Émile Zola"});
    EXPECT_EQ(names(store.parentsMatching("ÉMILE")), QStringList{"Émile Zola"});
    EXPECT_EQ(names(store.parentsMatching("", 5)), names(store.allParents().mid(0, 5)));
    EXPECT_EQ(names(store.parentsMatching("parent", 3)),
              names(store.parentsMatching("parent").mid(0, 3)));
    // A count of 0 means no results, not no limit.
    EXPECT_EQ(store.parentsMatching("Zola", 0).size(), 0);

    // Changes refresh it, also for parents off the page.
    const std::optional<qint64> added = await(store.addParentReturningId({.name = "Zz Last"}));
    ASSERT_TRUE(added);
    ASSERT_NE(store.findParentById(*added), nullptr);
    // "Zz Last" sorts behind the twelve rows of page 1, so only the full list has it.
    EXPECT_EQ(store.getParentById(*added), nullptr);
    ASSERT_TRUE(await(store.deleteParent(*last->id)));
    EXPECT_EQ(store.findParentById(*last->id), nullptr);

    // A refresh with nothing new keeps the objects and does not notify.
    const RecordList<ParentModel> before = store.allParents();
    auto spy = notifications(store);
    await(store.refreshAllParents());
    EXPECT_EQ(spy.count(), 0);
    EXPECT_EQ(store.allParents(), before);
    seed::parent(db, {.name = "Aa First"});
    await(store.refreshAllParents());
    // A refresh that finds a change notifies once, without the separate start notification of a
    // load.
    EXPECT_EQ(spy.count(), 1);
    EXPECT_EQ(store.allParents().first()->name, "Aa First");
}

TEST_F(ParentProviderTest, ExportReadsGoBeyondThePage) {
    seed::parents(db, 30);
    await(store.loadParents());
    const auto all = await(store.readAllParents());
    ASSERT_TRUE(all);
    EXPECT_EQ(all->size(), 30);
    const auto matches = await(store.readAllParents("Parent 1"));
    ASSERT_TRUE(matches);
    EXPECT_EQ(matches->size(), 10);

    // Ids start at 1 and names at 00, so id 29 is "Parent 28". The unknown 999 is skipped without
    // an error, and the result is in name order, not in the order asked.
    const auto chosen = await(store.readParentsByIds({29, 2, 999, 14}));
    ASSERT_TRUE(chosen);
    EXPECT_EQ(names(*chosen), QStringList({"Parent 01", "Parent 13", "Parent 28"}));
    // No ids gives a present but empty list, not the empty optional that stands for failure.
    EXPECT_TRUE(await(store.readParentsByIds({}))->isEmpty());
    EXPECT_FALSE(store.error());
}

}  // namespace
