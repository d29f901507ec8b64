/*
 * Checks which indexes the parents, students and classes tables have after an open, and that two
 * of the page reads use them. One test goes through DatabaseHelper, drops the indexes and opens
 * again; the other opens a hand-made old file with the repair function as its onOpen step. Both
 * read the index names back from sqlite_master.
 */
#include "database/database_helper.h"
#include "database/schema.h"
#include "support/seed.h"
#include "support/test_env.h"

namespace {

class ClassAndPeopleIndexesTest : public TempDirTest {
protected:
    // The idx_ prefix leaves out the indexes SQLite makes itself, which are named
    // sqlite_autoindex_. The sort by name lets the tests compare whole lists.
    QStringList indexes(const SqliteDatabase::Handle& db) {
        QStringList names;
        for (const Row& r : await(db->rawQuery(
                 "SELECT name FROM sqlite_master WHERE type = 'index' AND name LIKE 'idx_%' "
                 "AND tbl_name IN ('parents', 'students', 'classes') ORDER BY name")))
            names << r.value("name").text();
        return names;
    }
    // Joins the detail text of the plan's rows into one string, so a test can look for an index
    // name in it.
    QString plan(const SqliteDatabase::Handle& db, const QString& sql) {
        QStringList steps;
        for (const Row& r : await(db->rawQuery("EXPLAIN QUERY PLAN " + sql)))
            steps << r.value("detail").text();
        return steps.join("; ");
    }
};

TEST_F(ClassAndPeopleIndexesTest, EveryOpenAddsThemAndThePageReadsUseThem) {
    const QStringList all{"idx_classes_name_section", "idx_parents_name_phone",
                          "idx_students_class_section", "idx_students_student_id"};
    DatabaseHelper helper;
    auto db = await(helper.database());
    EXPECT_EQ(indexes(db), all);
    EXPECT_TRUE(plan(db, "SELECT * FROM parents ORDER BY name ASC LIMIT 12 OFFSET 24")
                    .contains("idx_parents_name_phone"));
    // A plan that searches by the column names it, while a plain scan of the table does not.
    EXPECT_TRUE(plan(db, "SELECT 1 FROM students WHERE student_id = '1'").contains("student_id"));

    // A file made before them gets them on its next open.
    for (const QString& name : all) seed::exec(db, "DROP INDEX " + name);
    // The test lets go of its own handle before the close, so the next request has to open the
    // file anew.
    db.reset();
    await(helper.closeDatabase());
    db = await(helper.database());
    EXPECT_EQ(indexes(db), all);
    db.reset();
    await(helper.closeDatabase());
}

TEST_F(ClassAndPeopleIndexesTest, ATableWithoutTheColumnsStillOpens) {
    // An early students table without class or section: the repair pass
    // leaves it as it is, so its index is left out rather than failing the open.
    const QString p = path("old.db");
    {
        OpenOptions o;
        o.singleInstance = false;
        auto db = await(SqliteDatabase::open(p, o));
        seed::exec(db, "CREATE TABLE students (id INTEGER PRIMARY KEY, name TEXT)");
        seed::exec(db, "PRAGMA user_version = 15");
        await(db->close());
    }
    OpenOptions o;
    o.version = schema::kVersion;
    o.singleInstance = false;
    o.onOpen = &schema::ensureTablesExist;
    auto db = await(SqliteDatabase::open(p, o));
    // The table was made with id and name only, so the student_id index shows that the pass added
    // that column. The two other tables did not exist before and come with their indexes.
    EXPECT_EQ(indexes(db), QStringList({"idx_classes_name_section", "idx_parents_name_phone",
                                        "idx_students_student_id"}));
    await(db->close());
}

}  // namespace
