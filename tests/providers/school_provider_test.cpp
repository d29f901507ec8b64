/*
 * Runs the store of the single school record against a test database and checks the school it
 * publishes, its error, its log lines and its notification counts. Loading opens the database when
 * needed, saving inserts the first row and afterwards updates it, and a reset starts again from an
 * empty file. Failures are provoked in the database or its file: by a trigger, a dropped table, a
 * spoiled value or a folder in the file's place. Unless a reset succeeds, the school shown before
 * survives.
 */
#include "providers/school_provider.h"
#include "models/school_model.h"
#include "support/seed.h"
#include "support/store_test.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

class SchoolProviderTest : public StoreTest {
protected:
    static SchoolModel school(const QString& name, std::optional<qint64> id = std::nullopt) {
        return {
            .id = id, .name = name, .address = "1 Main Road", .phone = "0300", .email = "a@b.c"};
    }
    // Reads the table itself, not the store, as "id:name" lines. One comparison with "1:Elm" thus
    // proves the number of rows, the id and the name together.
    QStringList schoolNames() {
        QStringList names;
        for (const Row& r : await(db->rawQuery("SELECT id, name FROM schools ORDER BY id")))
            names << r.value("id").toDisplayString() + ':' + r.value("name").text();
        return names;
    }
    // Keeps the store's own lines, so that other lines in the log cannot upset a comparison of the
    // whole sequence.
    QStringList schoolLines(const LogCapture& log) { return log.lines().filter("SCHOOL:"); }

    SchoolProvider store{helper};
};

TEST_F(SchoolProviderTest, FirstLoadOfAnEmptyTableFindsNoSchool) {
    LogCapture log;
    auto spy = notifications(store);
    await(store.loadSchool());
    // Having no school yet is a normal result: a null school together with no error. Callers must
    // check the pointer before using it.
    EXPECT_EQ(store.school(), nullptr);
    EXPECT_FALSE(store.error());
    EXPECT_FALSE(store.isLoading());
    EXPECT_EQ(spy.count(), 2);
    // Compares the complete sequence, so a new, missing or reordered log line of the store fails
    // here.
    EXPECT_EQ(
        schoolLines(log),
        QStringList(
            {"🏫 SCHOOL: Starting to load school data...", "🏫 SCHOOL: Initializing database...",
             "🏫 SCHOOL: Database initialized, getting school data...",
             "🏫 SCHOOL: School data retrieved - Setup: false", "🏫 SCHOOL: Loading complete"}));
}

TEST_F(SchoolProviderTest, LoadOpensTheDatabaseOnFirstUse) {
    // A store given a database owner that has not opened anything yet.
    DatabaseHelper fresh;
    SchoolProvider first(fresh);
    await(first.loadSchool());
    ASSERT_TRUE(fresh.currentHandle());
    // Written straight to the table through the handle that the first load opened, so the store
    // knows of Oak only after the second load.
    seed::exec(fresh.currentHandle(),
               "INSERT INTO schools (name, address, phone, email, created_at, updated_at) VALUES "
               "('Oak', '', '', '', '2024-01-01T00:00:00.000', '2024-01-01T00:00:00.000')");
    LogCapture log;
    await(first.loadSchool());
    ASSERT_NE(first.school(), nullptr);
    EXPECT_EQ(first.school()->name, "Oak");
    EXPECT_TRUE(log.contains("🏫 SCHOOL: School data retrieved - Setup: true"));
    // This database owner belongs to the test and not to the fixture, so it is closed here.
    await(fresh.closeDatabase());
}

TEST_F(SchoolProviderTest, SaveInsertsOnceThenUpdatesTheStoredRow) {
    await(store.loadSchool());
    LogCapture log;
    auto spy = notifications(store);
    ASSERT_TRUE(await(store.saveSchool(school("Oak"))));
    EXPECT_EQ(spy.count(), 2);
    ASSERT_NE(store.school(), nullptr);
    // The given model had no id; the published one carries the id of the inserted row.
    EXPECT_EQ(store.school()->id, 1);
    EXPECT_TRUE(log.contains("🏫 SCHOOL: Starting to save school: Oak"));
    EXPECT_TRUE(log.contains("🏫 SCHOOL: Creating new school record..."));
    EXPECT_TRUE(log.contains("🟢 SCHOOL: New school created with ID: 1"));

    // The given model's id plays no part: the stored row is updated.
    ASSERT_TRUE(await(store.saveSchool(school("Elm", 7))));
    // Were the given id 7 used, the update would miss row 1 or a second row would appear.
    EXPECT_EQ(store.school()->id, 1);
    EXPECT_EQ(store.school()->name, "Elm");
    EXPECT_EQ(schoolNames(), QStringList{"1:Elm"});
    EXPECT_TRUE(log.contains("🏫 SCHOOL: Updating existing school record..."));
    EXPECT_TRUE(log.contains("🟢 SCHOOL: School updated successfully"));
    EXPECT_FALSE(store.error());
}

TEST_F(SchoolProviderTest, SaveFailureTextsFollowTheCause) {
    struct Case {
        const char* failure;  // raised by the database while inserting
        const char* error;
    };
    // The cause is recognised by a part of its text, and letter case counts: "Readonly Database"
    // misses the permission text and falls to the general one, which adds the cause at its end.
    // "no such table" is recognised whichever table is named.
    const Case cases[] = {
        {"attempt to write a readonly database",
         "Database permission error. Please run the application as administrator or check file "
         "permissions."},
        {"database is locked",
         "Database is currently locked. Please close any other instances of the application and "
         "try again."},
        {"no such table: x", "Database structure error. Please restart the application."},
        {"Readonly Database", "Failed to save school information: Readonly Database"},
        {"disk I/O error", "Failed to save school information: disk I/O error"},
    };
    await(store.loadSchool());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.failure);
        // The trigger of the case before has the same name and must go first, or creating the next
        // one would fail.
        seed::exec(db, "DROP TRIGGER IF EXISTS refuse");
        // The trigger fires on inserts only. Each save does insert, because the failed ones before
        // it left the table empty, and ABORT undoes the statement and hands over the given text as
        // the error.
        seed::exec(db, QString("CREATE TRIGGER refuse BEFORE INSERT ON schools BEGIN SELECT "
                               "RAISE(ABORT, '%1'); END")
                           .arg(c.failure));
        LogCapture log;
        auto spy = notifications(store);
        EXPECT_FALSE(await(store.saveSchool(school("Oak"))));
        EXPECT_EQ(store.error(), c.error);
        EXPECT_EQ(store.school(), nullptr);
        EXPECT_FALSE(store.isLoading());
        EXPECT_EQ(spy.count(), 2);
        EXPECT_TRUE(log.contains(QString("🔴 SCHOOL: Error saving school: ") + c.failure));
    }
}

TEST_F(SchoolProviderTest, SaveAfterADroppedTableReportsTheStructureError) {
    await(store.loadSchool());
    // Here the database raises the error itself, which shows that the text tried with a trigger
    // above matches a real failure.
    seed::exec(db, "DROP TABLE schools");
    EXPECT_FALSE(await(store.saveSchool(school("Oak"))));
    EXPECT_EQ(store.error(), "Database structure error. Please restart the application.");
}

TEST_F(SchoolProviderTest, UpdateNeedsAStoredSchool) {
    auto spy = notifications(store);
    EXPECT_FALSE(await(store.updateSchool(school("Oak"))));
    // With no school to update, the call is refused without any notification, unlike a failed
    // save, which notifies twice.
    EXPECT_EQ(spy.count(), 0);
    EXPECT_EQ(schoolNames(), QStringList());

    ASSERT_TRUE(await(store.saveSchool(school("Oak"))));
    const SchoolPtr before = store.school();
    spy.clear();
    ASSERT_TRUE(await(store.updateSchool(school("Elm", 9))));
    EXPECT_EQ(spy.count(), 2);
    // An update publishes a new object and does not change the one handed out earlier, so a holder
    // of the old pointer keeps seeing Oak.
    EXPECT_NE(store.school(), before);
    EXPECT_EQ(store.school()->id, 1);
    EXPECT_EQ(schoolNames(), QStringList{"1:Elm"});

    seed::exec(db, "DROP TABLE schools");
    EXPECT_FALSE(await(store.updateSchool(school("Ash"))));
    // An update passes on the database's own text, where a save turns the same cause into the
    // structure error.
    EXPECT_EQ(store.error(), "no such table: schools");
    EXPECT_EQ(store.school()->name, "Elm");
}

TEST_F(SchoolProviderTest, LoadFailureKeepsTheSchool) {
    ASSERT_TRUE(await(store.saveSchool(school("Oak"))));
    breakDatabase();
    LogCapture log;
    await(store.loadSchool());
    // Has to stop the test on failure, since the log check below reads the error's text.
    ASSERT_TRUE(store.error());
    EXPECT_EQ(store.school()->name, "Oak");
    EXPECT_FALSE(store.isLoading());
    EXPECT_TRUE(log.contains("🏫 SCHOOL: Error loading school: " + *store.error()));
    EXPECT_TRUE(log.contains("🏫 SCHOOL: Loading complete"));
}

// A stored row that cannot be read fails the start's load; the failure says which table and
// row, not only which column, as the import's check does.
TEST_F(SchoolProviderTest, AnUnreadableRowNamesItsTableAndRow) {
    ASSERT_TRUE(await(store.saveSchool(school("Oak"))));
    // Spoils the stored row past the store. The school in memory is unaffected, so the fault shows
    // up only when the row is read again.
    seed::exec(db, "UPDATE schools SET created_at = 'not a date'");
    await(store.loadSchool());
    EXPECT_EQ(store.error(),
              "row 1 of table \"schools\" cannot be read: Invalid record value in column "
              "\"created_at\": not an ISO-8601 date");
}

TEST_F(SchoolProviderTest, ResetForgetsTheSchoolAndStartsAnEmptyFile) {
    ASSERT_TRUE(await(store.saveSchool(school("Oak"))));
    LogCapture log;
    ASSERT_TRUE(await(store.resetDatabaseAndRetry()));
    EXPECT_EQ(store.school(), nullptr);
    EXPECT_FALSE(store.error());
    EXPECT_TRUE(log.contains("🔄 SCHOOL: Attempting database reset..."));
    EXPECT_TRUE(log.contains("🟢 SCHOOL: Database reset successful"));
    // Asks the helper for its present handle, as the reset replaced the file that the earlier
    // handle was opened on. A count of 0, and not an error, shows that the table was created
    // again.
    EXPECT_EQ(seed::count(helper.currentHandle(), "schools"), 0);
}

TEST_F(SchoolProviderTest, ResetThatCannotDeleteTheFileKeepsTheSchool) {
    ASSERT_TRUE(await(store.saveSchool(school("Oak"))));
    // With no connection open, a folder where the file belongs cannot be deleted.
    breakDatabase();
    ASSERT_TRUE(QFile::remove(databasePath()));
    // A folder with something in it cannot be removed as a file can, so the reset fails at
    // deleting. The file inside, created next, keeps it from being empty.
    ASSERT_TRUE(QDir().mkpath(databasePath() + "/blocked"));
    ASSERT_TRUE(QFile(databasePath() + "/blocked/keep").open(QIODevice::WriteOnly));
    auto spy = notifications(store);
    EXPECT_FALSE(await(store.resetDatabaseAndRetry()));
    EXPECT_EQ(store.error(), "Failed to reset database. Please restart the application.");
    EXPECT_EQ(store.school()->name, "Oak");
    EXPECT_EQ(spy.count(), 2);
}

}  // namespace
