/*
 * Checks where the database file is placed and what happens when that place fails. The first
 * fixture sets LOCALAPPDATA, APPDATA and USERPROFILE, then asks for the chosen path or opens a
 * helper and compares the path and the log lines. The second fixture resets the database, or lets
 * an open fail, and looks at the file, the handle and the log afterwards. The environment belongs
 * to the whole process, so it has to be set before the path is chosen.
 */
#include "database/database_helper.h"
#include "support/test_env.h"

#include <QDir>
#include <QFile>

namespace {

class DatabasePlaceTest : public TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        // Runs after the base SetUp, so whatever value that left is gone and a test starts with
        // the variable unset.
        qunsetenv("LOCALAPPDATA");
    }
    void TearDown() override {
        qunsetenv("APPDATA");
        qunsetenv("USERPROFILE");
        // One test points this variable into its temporary folder; later tests need the earlier
        // value back.
        qputenv("XDG_DATA_HOME", m_dataHome);
        TempDirTest::TearDown();
    }
    static QString native(const QString& p) { return QDir::toNativeSeparators(p); }
    // Worked out on each call, because the folder depends on the environment at that moment.
    QString defaultFile() const {
        return native(SqliteDatabase::defaultDatabasesPath() + "/halcyn.db");
    }

private:
    // Read while the fixture is constructed, which comes before SetUp and the test body, so it
    // holds the value from before the test changed it.
    const QByteArray m_dataHome = qgetenv("XDG_DATA_HOME");
};

TEST_F(DatabasePlaceTest, ChoosesPlaceFromEnvironment) {
    struct Case {
        const char* name;
        const char* local;  // nullptr: unset; "": set but empty; "./x": relative as given
        const char* appdata;
        const char* profile;
        bool blockWriteTest;   // a folder named test_write.tmp where the file goes
        const char* expected;  // relative to the temp dir; "default" for the binding's folder
        QStringList lines;
    };
    const Case cases[] = {
        {"local", "L", nullptr, nullptr, false, "L/Halcyn/halcyn.db", {}},
        {"appdata", nullptr, "A", nullptr, false, "A/Halcyn/halcyn.db", {}},
        {"local wins", "L", "A", nullptr, false, "L/Halcyn/halcyn.db", {}},
        {"empty local counts as unset", "", "A", nullptr, false, "A/Halcyn/halcyn.db", {}},
        {"relative local counts as unset", "./rel", "A", nullptr, false, "A/Halcyn/halcyn.db", {}},
        {"neither", nullptr, nullptr, nullptr, false, "default", {}},
        {"write test fails, profile set",
         "L",
         nullptr,
         "U",
         true,
         "U/Documents/Halcyn/halcyn.db",
         {"🔴 DATABASE: No write permission to %L/Halcyn, trying alternative location...",
          "🟡 DATABASE: Using fallback location: %U/Documents/Halcyn/halcyn.db"}},
        {"write test fails, no profile",
         "L",
         nullptr,
         nullptr,
         true,
         "L/Halcyn/halcyn.db",
         {"🔴 DATABASE: No write permission to %L/Halcyn, trying alternative location..."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString root = dir.path();
        // Turns a case's entry into a variable: "L" becomes the folder L under the case's
        // temporary folder, "./rel" becomes the bare relative path "rel", "" is set as an empty
        // value and nullptr unsets it.
        auto setVar = [&](const char* var, const char* v) {
            if (!v) {
                // The unset is needed even when the case does not use the variable, since the case
                // before may have set it.
                qunsetenv(var);
            } else if (QByteArray(v).startsWith("./")) {
                qputenv(var, QByteArray(v).mid(2));
            } else {
                qputenv(var, *v ? (root + "/" + v).toUtf8() : QByteArray());
            }
        };
        setVar("LOCALAPPDATA", c.local);
        setVar("APPDATA", c.appdata);
        setVar("USERPROFILE", c.profile);
        // A folder already bearing the test file's name cannot be opened as a file, so the write
        // test fails without any change of permissions.
        if (c.blockWriteTest)
            QDir().mkpath(root + "/L/Halcyn/test_write.tmp");

        LogCapture log;
        const QString chosen = DatabaseHelper::chooseDatabasePath();
        // The default folder lies outside the case's temporary folder, so it is asked for instead
        // of being joined to root.
        const QString expected =
            QString(c.expected) == "default" ? defaultFile() : native(root + "/" + c.expected);
        EXPECT_EQ(chosen, expected);
        QStringList want;
        // Each line is taken by value because replace changes the string in place, and the table
        // is const.
        for (QString l : c.lines)
            want.append(l.replace("%L", native(root + "/L")).replace("%U", native(root + "/U")));
        EXPECT_EQ(log.lines(), want);
        // The write test leaves nothing behind.
        EXPECT_FALSE(QFile::exists(QFileInfo(chosen).absolutePath() + "/test_write.tmp") &&
                     !c.blockWriteTest);
    }
}

TEST_F(DatabasePlaceTest, FailureWhileChoosingFallsBackToDefaultFolder) {
    // LOCALAPPDATA names a folder under a plain file: the folder cannot be made.
    QFile blocker(path("blocker"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    qputenv("LOCALAPPDATA", path("blocker/inner").toUtf8());
    LogCapture log;
    EXPECT_EQ(DatabaseHelper::chooseDatabasePath(), defaultFile());
    // The size is asserted first, as the next line reads element 0.
    ASSERT_EQ(log.lines().size(), 1);
    EXPECT_TRUE(log.lines()[0].startsWith("🔴 DATABASE: Error setting up database path: "));
}

// The last resort is a folder of the profile that a fresh profile does not have yet: the open
// makes it and the database opens there, on the first try.
TEST_F(DatabasePlaceTest, LastResortFolderIsMadeAndOpens) {
    // Set before the default folder is first asked for, so that the folder falls inside the test's
    // temporary folder.
    qputenv("XDG_DATA_HOME", path("fresh-profile").toUtf8());
    QFile blocker(path("blocker"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    qputenv("LOCALAPPDATA", path("blocker/inner").toUtf8());
    // Without this the test could pass on a folder that was there already, and would show nothing
    // about making it.
    ASSERT_FALSE(QDir(SqliteDatabase::defaultDatabasesPath()).exists());
    {
        // The block ends the helper before TearDown puts the environment back.
        DatabaseHelper helper;
        const auto db = await(helper.database());
        EXPECT_EQ(native(db->path()), defaultFile());
        EXPECT_TRUE(QFile::exists(db->path()));
        await(
            db->execute("INSERT INTO parents (name, created_at, updated_at) VALUES ('P', 'x', "
                        "'x')"));
        // The row is read back to show that the tables were made too and that the file takes
        // writes.
        EXPECT_EQ(await(db->rawQuery("SELECT * FROM parents")).size(), 1);
        await(helper.closeDatabase());
    }
}

TEST_F(DatabasePlaceTest, OpenLogsPathAndCreatesFolder) {
    qputenv("LOCALAPPDATA", path("fresh").toUtf8());
    // Capturing starts before the helper opens, since the path is logged during the open.
    LogCapture log;
    DatabaseHelper helper;
    auto db = await(helper.database());
    EXPECT_TRUE(QFile::exists(path("fresh/Halcyn/halcyn.db")));
    EXPECT_TRUE(log.contains("🟢 DATABASE: Using database path: " +
                             native(path("fresh/Halcyn/halcyn.db"))));
}

class DatabaseResetTest : public TempDirTest {};

TEST_F(DatabaseResetTest, ResetDeletesTheOpenFileAndReopensEmpty) {
    DatabaseHelper helper;
    auto db = await(helper.database());
    await(db->execute("INSERT INTO parents (name, created_at, updated_at) VALUES ('P', 'x', 'x')"));
    LogCapture log;
    EXPECT_TRUE(await(helper.resetDatabase()));
    auto fresh = await(helper.database());
    // The test still holds the old handle, so the old object lives on and its address cannot be
    // reused; two different pointers therefore mean two different connections.
    EXPECT_NE(fresh.get(), db.get());
    // The reset has to close the connection even though another holder remains, or that holder
    // would go on using a deleted file.
    EXPECT_FALSE(db->isOpen());
    EXPECT_TRUE(await(fresh->rawQuery("SELECT * FROM parents")).isEmpty());
    const QStringList lines = log.lines();
    // The capture began after the insert, so the reset's own first line must lead. The lines are
    // read after the database was asked for again, so the check on the last one also shows that
    // this request logged nothing more.
    EXPECT_EQ(lines.first(), "🔄 DATABASE: Starting database reset...");
    EXPECT_TRUE(lines.contains("🗑️ DATABASE: Deleted existing database file"));
    EXPECT_EQ(lines.last(), "🟢 DATABASE: Database reset completed successfully");
}

TEST_F(DatabaseResetTest, ResetDeletesFallbackFileToo) {
    // The database lives in the USERPROFILE fallback because the first place
    // cannot be written; the reset still deletes the file that was in use.
    QDir().mkpath(path("Halcyn/test_write.tmp"));
    qputenv("USERPROFILE", path("U").toUtf8());
    DatabaseHelper helper;
    auto db = await(helper.database());
    // Makes sure the fallback is really in use; otherwise the test would only repeat the ordinary
    // reset.
    ASSERT_EQ(db->path(), path("U/Documents/Halcyn/halcyn.db"));
    await(db->execute("INSERT INTO parents (name, created_at, updated_at) VALUES ('P', 'x', 'x')"));
    EXPECT_TRUE(await(helper.resetDatabase()));
    auto fresh = await(helper.database());
    // The environment has not changed, so the path is the same, and the empty table below shows
    // that this very file was deleted.
    EXPECT_EQ(fresh->path(), db->path());
    EXPECT_TRUE(await(fresh->rawQuery("SELECT * FROM parents")).isEmpty());
}

TEST_F(DatabaseResetTest, ResetFailsWhenFileCannotBeDeleted) {
    // Nothing open, and at the database place a folder that cannot be removed as a file.
    QDir().mkpath(path("Halcyn/halcyn.db/inside"));
    DatabaseHelper helper;
    LogCapture log;
    // A failed delete is reported as false and a log line, not as an exception.
    EXPECT_FALSE(await(helper.resetDatabase()));
    EXPECT_TRUE(log.lines().last().startsWith("🔴 DATABASE: Error resetting database: "));
    EXPECT_EQ(helper.currentHandle(), nullptr);
}

TEST_F(DatabaseResetTest, FailedOpenLeavesNoHandleAndNextUseRetries) {
    QDir().mkpath(path("Halcyn"));
    QFile f(databasePath());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Bytes that do not begin with SQLite's header, so the open fails with an error instead of
    // treating the file as a new, empty database.
    f.write(QByteArray(2048, 'z'));
    f.close();
    DatabaseHelper helper;
    EXPECT_THROW(await(helper.database()), SqlError);
    EXPECT_EQ(helper.currentHandle(), nullptr);
    // Once the bad file is gone the same helper must succeed, which it could not if it had kept
    // the failed open as its result.
    ASSERT_TRUE(QFile::remove(databasePath()));
    EXPECT_NE(await(helper.database()), nullptr);
}

}  // namespace
