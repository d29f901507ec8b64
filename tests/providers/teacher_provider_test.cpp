/*
 * Checks that the teacher store patches its held list after each write instead of reading it
 * again, and fills in an employee id when the form gives none. Each test seeds rows, loads them,
 * then compares the list, the table and error(). A failed write or load keeps the list and leaves
 * the failure's text in error().
 */
#include "providers/teacher_provider.h"
#include "models/teacher_model.h"
#include "support/seed.h"
#include "support/store_test.h"

#include <QRegularExpression>

namespace {

class TeacherProviderTest : public StoreTest {
protected:
    TeacherProvider store{helper};
};

TEST_F(TeacherProviderTest, BlankEmployeeIdsAreGeneratedOthersKeptAsEntered) {
    struct Case {
        const char* name;
        std::optional<QString> given;
        // The expected column value; when it is empty, only the form of the generated id is
        // checked, since its digits vary with the clock.
        std::optional<QString> stored;  // none: a generated six-digit id
    };
    // Blanks decide only whether an id counts as missing. An id with other characters is stored
    // untrimmed, so " 42 " keeps both spaces.
    const Case cases[] = {
        {"none", std::nullopt, std::nullopt},
        {"empty", QString(""), std::nullopt},
        {"blanks only", QString("   "), std::nullopt},
        {"blanks around", QString(" 42 "), QString(" 42 ")},
        {"plain", QString("T-7"), QString("T-7")},
    };
    seed::teacher(db, {.name = "Existing", .employeeId = "123456"});
    await(store.loadTeachers());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto spy = notifications(store);
        ASSERT_TRUE(await(store.addTeacher({.name = c.name, .employeeId = c.given})));
        EXPECT_EQ(spy.count(), 2);
        // New teachers are appended, so the last entry is the one just added.
        const TeacherPtr added = store.teachers().last();
        ASSERT_TRUE(added->id);
        const QString stored =
            await(db->rawQuery("SELECT employee_id FROM teachers WHERE id = ?", {*added->id}))
                .first()
                .value("employee_id")
                .text();
        // The held record must carry the generated id as well, not the blank value that was passed
        // in.
        EXPECT_EQ(added->employeeId, stored);
        if (c.stored) {
            EXPECT_EQ(stored, *c.stored);
        } else {
            EXPECT_TRUE(QRegularExpression("^[0-9]{6}$").match(stored).hasMatch())
                << stored.toStdString();
            EXPECT_NE(stored, "123456");
        }
    }
}

TEST_F(TeacherProviderTest, ChangesPatchTheListAndVanishedRowsFail) {
    const qint64 ann = seed::teacher(db, {.name = "Ann"});
    seed::teacher(db, {.name = "Bob"});
    await(store.loadTeachers());
    // The lookup returns the very object in the list, not a copy.
    EXPECT_EQ(store.getTeacherById(ann), store.teachers().first());
    EXPECT_EQ(store.getTeacherById(99), nullptr);

    TeacherModel renamed = *store.teachers().first();
    renamed.name = "Zoe";
    ASSERT_TRUE(await(store.updateTeacher(renamed)));
    // The renamed record keeps its place: "Zoe" stays ahead of "Bob", since the list is not sorted
    // again.
    EXPECT_EQ(store.teachers().first()->name, "Zoe");
    ASSERT_TRUE(await(store.deleteTeacher(ann)));
    EXPECT_EQ(store.getTeacherById(ann), nullptr);
    EXPECT_EQ(store.teachers().size(), 1);

    auto spy = notifications(store);
    // `renamed` still carries the id of the row deleted above, so the update matches no row and
    // must report that instead of succeeding silently.
    EXPECT_FALSE(await(store.updateTeacher(renamed)));
    EXPECT_EQ(store.error(), "Record no longer exists");
    EXPECT_FALSE(await(store.deleteTeacher(ann)));
    EXPECT_EQ(store.error(), "Record no longer exists");
    // Two failed writes with two notifications each.
    EXPECT_EQ(spy.count(), 4);
    EXPECT_EQ(store.teachers().size(), 1);
}

TEST_F(TeacherProviderTest, DatabaseFailuresKeepTheListAndTheirText) {
    seed::teacher(db, {.name = "Ann"});
    await(store.loadTeachers());
    seed::exec(db, "DROP TABLE teachers");
    await(store.loadTeachers());
    EXPECT_EQ(store.error(), "no such table: teachers");
    EXPECT_EQ(store.teachers().size(), 1);
    // An id is given here, so the insert itself is what meets the missing table.
    EXPECT_FALSE(await(store.addTeacher({.name = "Bob", .employeeId = "1"})));
    EXPECT_EQ(store.error(), "no such table: teachers");
    EXPECT_FALSE(store.isLoading());

    // Without a database even the generated id comes from the clock, and the
    // insert fails with the open's text.
    breakDatabase();
    EXPECT_FALSE(await(store.addTeacher({.name = "Bob"})));
    EXPECT_EQ(store.error(), unopenableDatabaseText());
    EXPECT_EQ(store.teachers().size(), 1);

    store.clearError();
    EXPECT_FALSE(store.error());
}

}  // namespace
