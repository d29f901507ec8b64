/*
 * Runs the subject store against a database and checks its memory and the stored rows together.
 * Rows are seeded directly through SQL, so the store sees them only after loadSubjects(), which
 * counts all rows and reads one page of ten in name order. A write that succeeds is followed by a
 * reload, while a failed one sets error() and leaves the held page alone. Filters and searches
 * return their own lists and never replace the page.
 */
#include "providers/subject_provider.h"
#include "models/subject_model.h"
#include "support/seed.h"
#include "support/store_test.h"

namespace {

class SubjectProviderTest : public StoreTest {
protected:
    static QStringList names(const RecordList<SubjectModel>& list) {
        QStringList out;
        for (const SubjectPtr& s : list) out << s->name;
        return out;
    }
    // Subject 01 .. Subject NN; the even ones inactive.
    void seedSubjects(int n) {
        // Two padded digits make text order equal number order: "Subject 02" sorts before "Subject
        // 10", as the page checks need.
        for (int i = 1; i <= n; ++i)
            seed::subject(db, {.name = QString("Subject %1").arg(i, 2, 10, QChar('0')),
                               .active = i % 2 == 1});
    }
    // Reads the table itself, past the store. The id must have a row, because first() is taken
    // without a check.
    bool storedActive(qint64 id) {
        return await(db->rawQuery("SELECT is_active FROM subjects WHERE id = ?", {id}))
                   .first()
                   .value("is_active")
                   .toInteger() == 1;
    }

    SubjectProvider store{helper};
};

TEST_F(SubjectProviderTest, LoadsAPageAndCountsEverySubject) {
    seedSubjects(25);
    auto spy = notifications(store);
    await(store.loadSubjects());
    EXPECT_EQ(spy.count(), 2);
    EXPECT_EQ(store.subjects().size(), 10);
    EXPECT_EQ(store.totalItems(), 25);
    EXPECT_EQ(store.aggregates().totalSubjects, 25);
    // Covers only the held page: five of its ten rows are odd, though 13 of the 25 stored subjects
    // are active.
    EXPECT_EQ(names(store.activeSubjects()),
              QStringList({"Subject 01", "Subject 03", "Subject 05", "Subject 07", "Subject 09"}));
    // Two steps from page 1 lead to page 3, which skips 20 rows, so the next load begins with
    // "Subject 21".
    store.nextPage();
    store.nextPage();
    await(store.loadSubjects());
    EXPECT_EQ(names(store.subjects()).first(), "Subject 21");
}

TEST_F(SubjectProviderTest, WritesReloadAndReportFailuresThroughTheError) {
    seedSubjects(2);
    await(store.loadSubjects());
    auto spy = notifications(store);
    await(store.addSubject({.name = "Art", .isActive = true}));
    // The reload puts "Art" at its place in name order; an append would have left it last.
    EXPECT_EQ(names(store.subjects()).first(), "Art");
    EXPECT_EQ(spy.count(), 2);  // the reload's

    spy.clear();
    await(store.addSubject({.name = "Art", .isActive = true}));
    EXPECT_EQ(store.error(), "UNIQUE constraint failed: subjects.name");
    // A refused write is not followed by a reload, so the error is the only notification.
    EXPECT_EQ(spy.count(), 1);
    EXPECT_EQ(store.totalItems(), 3);

    SubjectModel renamed = *store.subjects().first();
    renamed.name = "Zoology";
    await(store.updateSubject(renamed));
    EXPECT_FALSE(store.error());
    // The successful update cleared the earlier error, and its reload sorted the renamed row to
    // the end.
    EXPECT_EQ(names(store.subjects()).last(), "Zoology");

    await(store.deleteSubject(*renamed.id));
    EXPECT_EQ(store.totalItems(), 2);

    seed::exec(db, "DROP TABLE subjects");
    spy.clear();
    await(store.deleteSubject(1));
    EXPECT_EQ(store.error(), "no such table: subjects");
    EXPECT_EQ(spy.count(), 1);
    EXPECT_EQ(store.subjects().size(), 2);

    // A closed file that cannot be opened again fails the load with the open's text.
    breakDatabase();
    spy.clear();
    // The open failure must be caught inside the store and end up in error(), not reach the
    // awaiting caller.
    EXPECT_NO_THROW(await(store.loadSubjects()));
    EXPECT_EQ(store.error(), unopenableDatabaseText());
    // A failed load still notifies at its start and its end, and the last good page stays.
    EXPECT_EQ(spy.count(), 2);
    EXPECT_EQ(store.subjects().size(), 2);
    EXPECT_FALSE(store.isLoading());
}

TEST_F(SubjectProviderTest, DeletingTheLastSubjectOfAPageStaysOnThatPage) {
    // 21 rows fill two pages and leave one subject alone on page 3.
    seedSubjects(21);
    await(store.loadSubjects());
    store.nextPage();
    store.nextPage();
    await(store.loadSubjects());
    ASSERT_EQ(store.subjects().size(), 1);
    await(store.deleteSubject(*store.subjects().first()->id));
    // The reload after the delete does not step back a page: page 3 is now empty although 20
    // subjects remain.
    EXPECT_EQ(store.currentPage(), 3);
    EXPECT_TRUE(store.subjects().isEmpty());
    EXPECT_EQ(store.totalItems(), 20);
}

TEST_F(SubjectProviderTest, ToggleFlipsTheStoredRowAlsoOffThePage) {
    seedSubjects(12);
    await(store.loadSubjects());
    // Relies on ids counting from 1 in a fresh table, so the twelfth seeded row has id 12.
    const qint64 offPage = 12;  // "Subject 12", inactive, on page 2
    ASSERT_EQ(firstWithId(store.subjects(), offPage), nullptr);
    await(store.toggleSubjectStatus(offPage));
    EXPECT_TRUE(storedActive(offPage));
    EXPECT_FALSE(store.error());

    // Holding the pointer keeps the record as it was before the toggle, so its updatedAt can be
    // compared with the reloaded one.
    const SubjectPtr first = store.subjects().first();
    await(store.toggleSubjectStatus(*first->id));
    EXPECT_FALSE(storedActive(*first->id));
    EXPECT_FALSE(store.subjects().first()->isActive);
    EXPECT_GT(store.subjects().first()->updatedAt, first->updatedAt);

    auto spy = notifications(store);
    await(store.toggleSubjectStatus(999));
    EXPECT_EQ(store.error(), "Subject not found");
    EXPECT_EQ(spy.count(), 1);
}

TEST_F(SubjectProviderTest, FiltersAndSearchesReturnListsWithoutKeepingThem) {
    seedSubjects(4);
    seed::subject(db, {.name = "Physics", .code = "PHY-1", .description = "Forces"});
    await(store.loadSubjects());
    const RecordList<SubjectModel> page = store.subjects();
    // The searches below reuse this type, with the search text in `status`.
    struct Case {
        const char* status;
        QStringList expect;
    };
    // Matching is by exact case: "active" is not taken as "Active" and gives the inactive
    // subjects.
    const Case filters[] = {
        {"All", {"Physics", "Subject 01", "Subject 02", "Subject 03", "Subject 04"}},
        {"Active", {"Physics", "Subject 01", "Subject 03"}},
        {"Inactive", {"Subject 02", "Subject 04"}},
        {"active", {"Subject 02", "Subject 04"}},
    };
    for (const Case& c : filters)
        EXPECT_EQ(names(await(store.filterSubjects(c.status))), c.expect) << c.status;
    const Case searches[] = {
        {"phy", {"Physics"}},    // name, any letter case
        {"Y-1", {"Physics"}},    // code
        {"orces", {"Physics"}},  // description
        {"ject 0_", {"Subject 01", "Subject 02", "Subject 03", "Subject 04"}},  // "_" is a wildcard
        {"zz", {}},
    };
    for (const Case& c : searches)
        EXPECT_EQ(names(await(store.searchSubjects(c.status))), c.expect) << c.status;
    EXPECT_EQ(store.subjects(), page);
    EXPECT_FALSE(store.error());

    seed::exec(db, "DROP TABLE subjects");
    auto spy = notifications(store);
    // A failed query gives an empty list and sets the error; each of the two calls notifies once.
    EXPECT_TRUE(await(store.filterSubjects("All")).isEmpty());
    EXPECT_TRUE(await(store.searchSubjects("a")).isEmpty());
    EXPECT_EQ(store.error(), "no such table: subjects");
    EXPECT_EQ(spy.count(), 2);
}

TEST_F(SubjectProviderTest, LoadFailureAfterTheCountKeepsTheNewCountAndTheOldPage) {
    seedSubjects(3);
    await(store.loadSubjects());
    // A row no record can be read from fails the page read, not the count.
    seed::exec(db, "INSERT INTO subjects (name, created_at, updated_at) VALUES ('Bad', 'x', 'x')");
    // The count runs first and includes the bad row, giving 4; the page read then fails on its
    // created_at, so the three records held before stay.
    await(store.loadSubjects());
    ASSERT_TRUE(store.error());
    EXPECT_TRUE(store.error()->contains("created_at"));
    EXPECT_EQ(store.totalItems(), 4);
    EXPECT_EQ(store.subjects().size(), 3);
    EXPECT_FALSE(store.isLoading());
}

}  // namespace
