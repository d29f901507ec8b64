/*
 * Checks the store of school classes against a database: paging, search, sorting, the refusal of a
 * second class with the same name and section, and what failures leave behind. Tests put rows in
 * through the seed helpers, behind the store's back, then call the store, await it and compare its
 * list, total, error and change notifications with what the table should give. The page list and
 * the list of every class are kept apart: a page load reads the first alone, while a full load or
 * a stored write reads both. Where two calls must overlap, both tasks are created before either is
 * awaited.
 */
#include "providers/class_provider.h"
#include "database/schema.h"
#include "models/class_model.h"
#include "support/seed.h"
#include "support/store_test.h"

#include <limits>

namespace {

// GoogleTest builds a new fixture for each test, so the store's page, error and lists never carry
// over from one test to the next.
class ClassProviderTest : public StoreTest {
protected:
    // The full name is the class name, a hyphen and the section, as in 01-A, so comparing these
    // lists checks the rows and their order at once.
    static QStringList names(const RecordList<ClassModel>& list) {
        QStringList out;
        for (const ClassPtr& c : list) out << c->fullName();
        return out;
    }
    QStringList names() const { return names(store.classes()); }
    // Without an id the model suits an add; an update passes the id of the row to change. Capacity
    // and teacher are left at their defaults, so tests that change one field of a stored class
    // copy the loaded record instead.
    static ClassModel model(const QString& name, const QString& section,
                            std::optional<qint64> id = std::nullopt) {
        return {.id = id, .className = name, .section = section};
    }
    // Classes 01-A, 02-A, ...
    void seedClasses(int n, int from = 1) {
        // Padding to two digits turns 3 into 03. A second call can continue the run:
        // seedClasses(1, 13) adds class 13 alone.
        for (int i = from; i < from + n; ++i)
            seed::schoolClass(db, {.className = QString("%1").arg(i, 2, 10, QChar('0'))});
    }

    ClassProvider store{helper};
};

// The missing table comes first so that the store holds an error when the good load starts; only
// then can the test see when that error is cleared.
TEST_F(ClassProviderTest, PagesAndSearches) {
    seed::exec(db, "DROP TABLE classes");
    await(store.loadClasses());
    EXPECT_EQ(store.error(), "Failed to load classes: no such table: classes");

    seed::exec(db, schema::createStatement("classes"));
    seedClasses(12);
    const qint64 khan = seed::teacher(db, {.name = "Mrs Khan"});
    seed::exec(db, "UPDATE classes SET teacher_id = ? WHERE class_name = '05'", {khan});
    // The flag is set and the old error cleared in one notification.
    QList<std::pair<bool, bool>> states;  // loading, has error
    // Connected after the failed load, so the list holds the notifications of the good load alone.
    // Clearing the error in a step of its own would show up as an extra pair or as one with both
    // values true.
    QObject::connect(&store, &Provider::changed,
                     [&] { states << std::pair(store.isLoading(), bool(store.error())); });
    await(store.loadClasses());
    EXPECT_EQ(states, (QList<std::pair<bool, bool>>{{true, false}, {false, false}}));
    // Twelve classes fill a page of 10, while the total still counts all 12.
    EXPECT_EQ(store.classes().size(), 10);
    EXPECT_EQ(store.totalItems(), 12);
    EXPECT_EQ(names().first(), "01-A");

    // Moving to page 2 first shows that a search goes back to page 1. Of 01 to 12, the names
    // holding a 1 are 01, 10, 11 and 12, and the total becomes those 4 instead of 12.
    store.nextPage();
    await(store.loadClasses("1"));
    EXPECT_EQ(names(), QStringList({"01-A", "10-A", "11-A", "12-A"}));
    EXPECT_EQ(store.totalItems(), 4);
    EXPECT_EQ(store.currentPage(), 1);
    await(store.loadClasses("KHAN"));  // by the class teacher's name
    EXPECT_EQ(names(), QStringList{"05-A"});
}

// The search for 12 would list 12-A alone and the plain load lists ten classes, so the names seen
// at each notification tell whose result was shown.
TEST_F(ClassProviderTest, AnOvertakenLoadDropsItsResult) {
    seedClasses(12);
    QList<QStringList> shown;
    QList<bool> loading;
    QObject::connect(&store, &Provider::changed, [&] {
        shown << names();
        loading << store.isLoading();
    });
    // The hold keeps the database work back until both loads have started; otherwise the search
    // could finish first and rightly show its row.
    WorkerHold hold(db);
    auto search = store.loadClasses("12");
    auto plain = store.loadClasses();
    hold.release();
    // Both tasks are awaited, the overtaken one too, so that its end is among the recorded
    // notifications.
    await(std::move(search));
    await(std::move(plain));
    EXPECT_FALSE(shown.contains(QStringList{"12-A"}));
    EXPECT_EQ(store.classes().size(), 10);
    // The search's end leaves the flag set while the page still loads.
    EXPECT_EQ(loading, (QList<bool>{true, true, true, false}));
}

// The comparison is exact: a change of case in the name or in the section makes a different class.
// The cases share one table and build on each other, so their order matters.
TEST_F(ClassProviderTest, AddRefusesAClassSectionThatExists) {
    seed::schoolClass(db, {.className = "Grade 1", .section = "A"});
    await(store.loadClasses());
    struct Case {
        const char* name;
        const char* section;
        std::optional<QString> error;  // none: added
    };
    const Case cases[] = {
        {"Grade 1", "A", QString("Class Grade 1-A already exists")},
        {"grade 1", "A", std::nullopt},
        {"Grade 1", "a", std::nullopt},
        {"Grade 1", "B", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.name << "-" << c.section);
        // Counted anew for each case because every accepted case leaves a row behind, which takes
        // the table from 1 row to 4.
        const qint64 before = seed::count(db, "classes");
        auto spy = notifications(store);
        const std::optional<qint64> id = await(store.addClassReturningId(model(c.name, c.section)));
        EXPECT_EQ(store.error(), c.error);
        if (c.error) {
            EXPECT_FALSE(id);
            // A refusal notifies once, for the error, and starts no reload.
            EXPECT_EQ(spy.count(), 1);
            EXPECT_EQ(seed::count(db, "classes"), before);
        } else {
            ASSERT_TRUE(id);
            EXPECT_EQ(spy.count(), 2);  // the reload's
            EXPECT_EQ(store.totalItems(), before + 1);
            // At most four classes exist here, so the new one is sure to be on the first page of
            // ten.
            EXPECT_NE(firstWithId(store.classes(), *id), nullptr);
        }
    }
    // The form that returns a bool follows the same rule: Grade 1-B was stored by the last case
    // and is refused, while section B under another name is free.
    EXPECT_FALSE(await(store.addClass(model("Grade 1", "B"))));
    EXPECT_TRUE(await(store.addClass(model("Grade 2", "B"))));
}

TEST_F(ClassProviderTest, UpdateLeavesTheClassItselfOutOfTheTest) {
    const qint64 a = seed::schoolClass(db, {.className = "5", .section = "A"});
    seed::schoolClass(db, {.className = "5", .section = "B"});
    await(store.loadClasses());

    // A copy of the loaded record, so the edit reaches the store's list only through the update
    // and its reload.
    ClassModel same = *firstWithId(store.classes(), a);
    same.capacity = 40;
    EXPECT_TRUE(await(store.updateClass(same)));
    EXPECT_EQ(firstWithId(store.classes(), a)->capacity, 40);
    EXPECT_FALSE(store.error());

    // Row a would take the pair that the second class holds, so this is refused where the edit
    // above, which kept its own pair, was not.
    EXPECT_FALSE(await(store.updateClass(model("5", "B", a))));
    EXPECT_EQ(store.error(), "Class 5-B already exists");

    auto spy = notifications(store);
    // No row has id 99. An update that finds no row returns false without an error or a
    // notification, and the text of the refusal before it is gone.
    EXPECT_FALSE(await(store.updateClass(model("9", "Z", 99))));
    EXPECT_FALSE(store.error());
    EXPECT_EQ(spy.count(), 0);
}

// Two windows adding one class-section at once, or an edit that renames a class to the pair
// an add is taking: only one of them may store it, or the class counts its students twice and
// neither row can be edited again.
TEST_F(ClassProviderTest, OverlappingWritesOfOneClassSectionStoreItOnce) {
    const qint64 other = seed::schoolClass(db, {.className = "OV", .section = "B"});
    struct Case {
        const char* what;
        bool renames;  // the second write is an edit of the other class to the same pair
    };
    for (const Case c : {Case{"two adds", false}, Case{"an add and a rename", true}}) {
        SCOPED_TRACE(c.what);
        // Each round must start from the single class OV-B. The delete takes away the OV-A stored
        // by the round before, and the update puts the other class back in section B.
        seed::exec(db, "DELETE FROM classes WHERE class_name = 'OV' AND section = 'A'");
        seed::exec(db, "UPDATE classes SET section = 'B' WHERE id = ?", {other});
        // A second store over the same helper stands for the second window: it shares the database
        // but has its own error and list.
        ClassProvider second(helper);
        // A QCoro task starts running when it is created, so both writes are under way before the
        // first await. The one started first is expected to win.
        QCoro::Task<bool> first = store.addClass(model("OV", "A"));
        QCoro::Task<bool> racing = c.renames ? second.updateClass(model("OV", "A", other))
                                             : second.addClass(model("OV", "A"));
        const bool firstStored = await(std::move(first));
        const bool racingStored = await(std::move(racing));
        EXPECT_TRUE(firstStored);
        EXPECT_FALSE(racingStored);
        EXPECT_EQ(second.error(), "Class OV-A already exists");
        // Two rows in either round: the other class, still in section B, and the one OV-A that the
        // first store added.
        EXPECT_EQ(seed::count(db, "classes"), 2);
        const Rows pairs =
            await(db->rawQuery("SELECT id FROM classes WHERE class_name = 'OV' AND section = 'A'"));
        EXPECT_EQ(pairs.size(), 1);
    }
}

// A file may already hold one class-section twice. An edit of either row that keeps its name
// and section still saves; only a change of the pair to one another row holds is refused.
TEST_F(ClassProviderTest, AnEditThatKeepsAStoredDuplicatePairSaves) {
    const qint64 a = seed::schoolClass(db, {.className = "OV", .section = "A"});
    const qint64 twin = seed::schoolClass(db, {.className = "OV", .section = "A"});
    const qint64 b = seed::schoolClass(db, {.className = "OV", .section = "B"});
    await(store.loadClasses());
    // Both twins are tried, since a check that looked at just the first matching row could let one
    // through and refuse the other.
    for (const qint64 id : {a, twin}) {
        ClassModel edited = *firstWithId(store.classes(), id);
        edited.capacity = 45;
        EXPECT_TRUE(await(store.updateClass(edited))) << id;
        EXPECT_FALSE(store.error());
        EXPECT_EQ(firstWithId(store.classes(), id)->capacity, 45);
    }
    // Row b does change its pair, from OV-B to OV-A, so the pair's being held twice already does
    // not let it in.
    EXPECT_FALSE(await(store.updateClass(model("OV", "A", b))));
    EXPECT_EQ(store.error(), "Class OV-A already exists");
    // Moving one twin to a free section is allowed, which is how a stored duplicate can be
    // resolved. The table keeps its 3 rows.
    ClassModel moved = *firstWithId(store.classes(), twin);
    moved.section = "C";
    EXPECT_TRUE(await(store.updateClass(moved)));
    EXPECT_EQ(seed::count(db, "classes"), 3);
}

TEST_F(ClassProviderTest, DeleteStepsBackAndIgnoresRowsThatAreGone) {
    seedClasses(21);
    await(store.loadClasses());
    // With 21 classes at ten a page, two steps lead to page 3, which holds 21-A alone.
    store.nextPage();
    store.nextPage();
    await(store.loadClasses());
    ASSERT_EQ(names(), QStringList{"21-A"});
    // Deleting that row leaves 20 classes and no page 3, so the store steps back to page 2, whose
    // first class is 11-A.
    ASSERT_TRUE(await(store.deleteClass(*store.classes().first()->id)));
    EXPECT_EQ(store.currentPage(), 2);
    EXPECT_EQ(names().first(), "11-A");
    EXPECT_EQ(store.totalItems(), 20);

    auto spy = notifications(store);
    // A delete that finds no row is no failure: it returns false, sets no error, notifies nobody
    // and leaves the total alone.
    EXPECT_FALSE(await(store.deleteClass(999)));
    EXPECT_FALSE(store.error());
    EXPECT_EQ(spy.count(), 0);
    EXPECT_EQ(store.totalItems(), 20);
}

// The table is dropped after a good load, so each write fails in the database and the list and
// total from that load can be seen to survive.
TEST_F(ClassProviderTest, MutationFailuresNameTheirAction) {
    const qint64 id = seed::schoolClass(db, {.className = "5"});
    await(store.loadClasses());
    seed::exec(db, "DROP TABLE classes");
    struct Case {
        const char* text;
        // Held as functions because a task starts when it is created; ready-made tasks would all
        // run before the first spy existed.
        std::function<QCoro::Task<bool>()> run;
    };
    const Case cases[] = {
        {"Failed to add class: no such table: classes",
         [&] {
             return store.addClass(model("6", "A"));
         }},
        {"Failed to update class: no such table: classes",
         [&] {
             return store.updateClass(model("6", "A", id));
         }},
        {"Failed to delete class: no such table: classes",
         [&] {
             return store.deleteClass(id);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto spy = notifications(store);
        EXPECT_FALSE(await(c.run()));
        EXPECT_EQ(store.error(), c.text);
        EXPECT_EQ(spy.count(), 1);
    }
    EXPECT_EQ(store.totalItems(), 1);
    EXPECT_EQ(store.classes().size(), 1);
}

// A stored write and the reload after it are judged apart: the add returns true although the
// reload leaves an error.
TEST_F(ClassProviderTest, AnAddStandsWhenTheReloadAfterItFails) {
    seedClasses(2);
    await(store.loadClasses());
    const RecordList<ClassModel> before = store.classes();
    // Adding class "T" also stores a row no record can be read from.
    seed::exec(db,
               "CREATE TRIGGER spoil AFTER INSERT ON classes WHEN NEW.class_name = 'T' BEGIN "
               "INSERT INTO classes (class_name, section, created_at) VALUES ('U', 'A', 'x'); END");
    EXPECT_TRUE(await(store.addClass(model("T", "A"))));
    ASSERT_TRUE(store.error());
    EXPECT_TRUE(store.error()->startsWith("Failed to load classes: "));
    // The table now holds 4 rows, but the store counts just its own add: 2 + 1 = 3. The list stays
    // as the last good load left it.
    EXPECT_EQ(store.totalItems(), 3);
    EXPECT_EQ(store.classes(), before);
}

TEST_F(ClassProviderTest, EveryClassAndTheFiguresCoverAllPages) {
    seedClasses(11);
    seed::schoolClass(db, {.className = "03", .section = "B", .capacity = std::nullopt});
    seed::schoolClass(db, {.className = "03", .section = "0", .capacity = 12});
    await(store.loadClasses());
    EXPECT_EQ(store.classes().size(), 10);
    EXPECT_EQ(store.allClasses().size(), 13);
    // Ahead of these three come 01-A and 02-A. Section 0 sorts before A, and A before B.
    EXPECT_EQ(names(store.allClasses()).mid(2, 3), QStringList({"03-0", "03-A", "03-B"}));
    // A missing capacity counts as the default 30.
    EXPECT_EQ(store.aggregates(), (ClassProvider::Aggregates{13, 11 * 30 + 30 + 12}));

    const std::optional<qint64> added = await(store.addClassReturningId(model("99", "A")));
    ASSERT_TRUE(added);
    EXPECT_EQ(store.aggregates().classCount, 14);
    EXPECT_EQ(store.allClasses().last()->id, added);
    // The first of every class is 01-A, so the count falls from 14 to 13 and 02-A moves up.
    ASSERT_TRUE(await(store.deleteClass(*store.allClasses().first()->id)));
    EXPECT_EQ(store.aggregates().classCount, 13);
    EXPECT_EQ(names(store.allClasses()).first(), "02-A");

    auto spy = notifications(store);
    // A refresh that reads what is already held notifies nobody. Once the capacities differ it
    // notifies once, and 13 classes of capacity 1 sum to 13.
    await(store.refreshAllClasses());
    EXPECT_EQ(spy.count(), 0);
    seed::exec(db, "UPDATE classes SET capacity = 1");
    await(store.refreshAllClasses());
    EXPECT_EQ(spy.count(), 1);
    EXPECT_EQ(store.aggregates().totalCapacity, 13);

    // A failed refresh sets the error but keeps the 13 classes read before.
    breakDatabase();
    await(store.refreshAllClasses());
    EXPECT_EQ(store.error(), "Failed to load classes: " + unopenableDatabaseText());
    EXPECT_EQ(store.allClasses().size(), 13);
}

// An older file may hold a capacity no form takes, even one whose sum with the others passes
// the largest integer. Every class still loads and can be changed; the capacity figure stays
// within the figures' bound.
TEST_F(ClassProviderTest, CapacitiesWhoseSumPassesTheLargestIntegerStillLoad) {
    seedClasses(3);
    // Classes 01 and 02 get the largest value a qint64 holds and 03 keeps 30, so a plain sum would
    // overflow. The figure stops at 1,000,000,000,000,000, while each class keeps its own stored
    // value.
    seed::exec(db, "UPDATE classes SET capacity = 9223372036854775807 WHERE class_name != '03'");
    await(store.loadClasses());
    EXPECT_EQ(store.error(), std::nullopt);
    ASSERT_EQ(store.allClasses().size(), 3);
    EXPECT_EQ(store.allClasses().first()->capacity, std::numeric_limits<qint64>::max());
    EXPECT_EQ(store.aggregates(), (ClassProvider::Aggregates{3, 1'000'000'000'000'000}));

    ClassModel edited = *store.allClasses().first();
    edited.capacity = 40;
    ASSERT_TRUE(await(store.updateClass(edited)));
    EXPECT_EQ(store.aggregates().totalCapacity, 1'000'000'000'000'000) << "one huge one left";
    // At index 1 is class 02, the last with a huge capacity. Without it the true sum shows again,
    // 40 + 30, so the bound is worked out anew at each read.
    ASSERT_TRUE(await(store.deleteClass(*store.allClasses().at(1)->id)));
    EXPECT_EQ(store.error(), std::nullopt);
    EXPECT_EQ(store.aggregates(), (ClassProvider::Aggregates{2, 40 + 30}));
}

// The classes page reads its list alone, each class with its teacher's name as the read found
// it; every class and the figures are read by a full load (the other pages' and the writes').
TEST_F(ClassProviderTest, APageLoadReadsTheListWithItsTeacherNamesAlone) {
    seedClasses(12);
    const qint64 khan = seed::teacher(db, {.name = "Mrs Khan"});
    const qint64 gone = seed::teacher(db, {.name = "Gone"});
    seed::exec(db, "UPDATE classes SET teacher_id = ? WHERE class_name = '01'", {khan});
    seed::exec(db, "UPDATE classes SET teacher_id = ? WHERE class_name = '02'", {gone});
    seed::exec(db, "DELETE FROM teachers WHERE id = ?", {gone});
    // The plain read and the search must both bring teacher names. Classes 01 to 03 all hold a 0,
    // so the same three rows lead both lists.
    for (const QString& query : {QString(), QStringLiteral("0")}) {
        SCOPED_TRACE(query.toStdString());
        await(store.loadPage(query));
        ASSERT_EQ(names().mid(0, 3), (QStringList{"01-A", "02-A", "03-A"}));
        EXPECT_EQ(store.listedTeacherName(*store.classes()[0]), "Mrs Khan");
        EXPECT_EQ(store.listedTeacherName(*store.classes()[1]), std::nullopt) << "teacher gone";
        EXPECT_EQ(store.listedTeacherName(*store.classes()[2]), std::nullopt) << "no teacher";
        EXPECT_FALSE(store.allClassesRead());
        EXPECT_TRUE(store.allClasses().isEmpty());
    }
    // This class is on no page and names a teacher id that no listed row had; the lookup then
    // gives no name.
    ClassModel unlisted = model("99", "A", 99);
    unlisted.teacherId = khan + 100;
    EXPECT_EQ(store.listedTeacherName(unlisted), std::nullopt) << "a teacher no row named";

    await(store.loadClasses());
    EXPECT_EQ(store.allClasses().size(), 12);
    // Class 13 goes in behind the store's back, so the page load's total of 13 and the older list
    // of 12 can be told apart.
    seedClasses(1, 13);
    await(store.loadPage());
    EXPECT_EQ(store.totalItems(), 13);
    EXPECT_EQ(store.allClasses().size(), 12) << "left as the full load read them";
    EXPECT_EQ(store.aggregates().classCount, 12);
    // A write's reload reads them all again.
    ASSERT_TRUE(await(store.addClass(model("99", "A"))));
    EXPECT_EQ(store.allClasses().size(), 14);
    EXPECT_EQ(store.aggregates().classCount, 14);

    // A full load that a page load overtakes still reads every class after its page.
    seedClasses(1, 20);
    // The page load starts second and so decides the list, the three classes holding a 2. Every
    // class must still be read, or the full load's caller would be left with 14 instead of 15.
    QCoro::Task<> full = store.loadClasses();
    QCoro::Task<> page = store.loadPage("2");
    await(std::move(full));
    await(std::move(page));
    EXPECT_EQ(store.allClasses().size(), 15);
    EXPECT_EQ(store.aggregates().classCount, 15);
    EXPECT_EQ(names(), (QStringList{"02-A", "12-A", "20-A"}));
}

// Digits compare as numbers, so 2 comes before 10 and Grade 2 before Grade 10, where plain text
// order would reverse both. The names are seeded out of order so that insertion order cannot pass
// for sorting.
TEST_F(ClassProviderTest, ClassNamesSortByTheirNumbersInThePageAndInEveryClass) {
    for (const char* name : {"12", "Grade 10", "1", "10", "Grade 2", "2", "11"})
        seed::schoolClass(db, {.className = QString::fromLatin1(name)});
    // Of one name, the sections in their order.
    seed::schoolClass(db, {.className = "2", .section = "B"});
    const QStringList expected{"1-A",  "2-A",  "2-B",       "10-A",
                               "11-A", "12-A", "Grade 2-A", "Grade 10-A"};
    await(store.loadClasses());
    EXPECT_EQ(names(), expected);
    EXPECT_EQ(names(store.allClasses()), expected);
    // A search keeps the order.
    await(store.loadClasses("1"));
    EXPECT_EQ(names(), (QStringList{"1-A", "10-A", "11-A", "12-A", "Grade 10-A"}));
}

}  // namespace
