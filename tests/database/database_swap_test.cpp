/*
 * Checks the replacement of the live database by a picked file, and the start that follows one
 * that was interrupted. A picked file is prepared into a temporary beside the live file,
 * replaceDatabase puts it in place, and a seam can stop that at a chosen step. A new
 * DatabaseHelper then plays the next start, which restores a missing database from a copy kept
 * aside and removes leftovers. The tests judge the outcome by the one school stored in the file
 * and by the names left in the folder.
 */
#include "database/database_helper.h"
#include "database/incoming_database.h"
#include "models/parent_model.h"
#include "models/school_model.h"
#include "platform/sqlite_files.h"
#include "support/test_env.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

using SwapStep = DatabaseHelper::SwapStep;

// A file that cannot be opened reads as empty, so comparing with the bytes of a real database also
// catches a file that has vanished.
QByteArray bytesOf(const QString& file) {
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// ASSERT_TRUE needs a function returning void, and its failure leaves only this function, not the
// calling test.
void writeBytes(const QString& file, const QByteArray& bytes) {
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// On a new helper this call is also what opens the database, with any restoring and tidying that
// the open brings. An empty string means there is no school.
QString schoolOf(DatabaseHelper& helper) {
    const auto school = await(helper.getSchool());
    return school ? school->name : QString();
}

// The school in a file, read past the program (no repair, no restore).
QString schoolIn(const QString& file) {
    OpenOptions o;
    // Read-only, so looking at the file cannot alter what the next start will find.
    o.readOnly = true;
    o.singleInstance = false;
    auto db = await(SqliteDatabase::open(file, o));
    const Rows rows = await(db->rawQuery("SELECT name FROM schools"));
    await(db->close());
    return rows.isEmpty() ? QString() : rows.first().valueAt(0).text();
}

class DatabaseSwapTest : public TempDirTest {
protected:
    // A database of the program's own layout holding one school, outside the database folder.
    QString pickedFile(const QString& name, const QString& schoolName) {
        // The file lies beside the Halcyn folder, not in it, so folder() does not list it and
        // clearing that folder leaves it in place.
        const QString file = path(name);
        OpenOptions o = DatabaseHelper::openOptions();
        o.singleInstance = false;
        auto db = await(SqliteDatabase::open(file, o));
        SchoolModel school;
        school.name = schoolName;
        await(db->insert("schools", school.toMap()));
        // Closed before the path is handed out, so that whoever copies the file finds the insert
        // finished and no connection on it.
        await(db->close());
        return file;
    }

    // The database as a run left it: its school, the helper then gone.
    void startWith(const QString& schoolName) {
        DatabaseHelper run;
        SchoolModel school;
        school.name = schoolName;
        await(run.insertSchool(school));
        await(run.closeDatabase());
    }

    // Hidden files are listed too, so a leftover cannot go unseen. The names are sorted so that
    // they can be compared with a fixed list.
    QStringList folder() const {
        QStringList names = QDir(path("Halcyn")).entryList(QDir::Files | QDir::Hidden);
        names.sort();
        return names;
    }
};

TEST_F(DatabaseSwapTest, AReplacementStoppedAtAnyStepLeavesAWholeDatabaseForTheNextStart) {
    const QString picked = pickedFile("picked.db", "New School");
    struct Case {
        // The step at which the seam answers false.
        SwapStep stop;
        const char* school;  // what the next start finds
    };
    // The old school holds up to and including AsideKept, and the new one from Replaced on; no
    // step may leave the name without a database.
    const Case cases[] = {
        {SwapStep::Closed, "Old School"},
        {SwapStep::AsideKept, "Old School"},
        {SwapStep::Replaced, "New School"},
        {SwapStep::Opened, "New School"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.stop));
        // The cases share one folder, so whatever the case before left there is removed first.
        QDir(path("Halcyn")).removeRecursively();
        startWith("Old School");
        {
            DatabaseHelper run;
            const QString live = (await(run.database()))->path();
            // The same picked file serves all four cases, so preparing it has to leave it usable.
            const QString incoming = await(incoming_database::prepare(picked, live));
            // The seam is asked at each step it is told of: true lets the replacement go on, false
            // ends it there, and replaceDatabase then throws.
            run.setSwapSeam([&c](SwapStep s) { return s != c.stop; });
            EXPECT_THROW(await(run.replaceDatabase(incoming)), std::exception);
            // Whatever the moment, the database's name holds a whole database.
            EXPECT_EQ(schoolIn(live), c.school);
            // More than the database itself must be left behind, or the tidying checked below
            // would have nothing to do.
            EXPECT_GT(folder().size(), 1);
        }
        // The interrupted helper ended with the block above, so this one starts from the files
        // alone.
        DatabaseHelper next;
        EXPECT_EQ(schoolOf(next), c.school);
        EXPECT_EQ(folder(), QStringList{"halcyn.db"});
        await(next.closeDatabase());
    }
}

TEST_F(DatabaseSwapTest, AStartWithoutTheDatabaseTakesBackTheNewestCopyKeptAside) {
    // What the two renames of an earlier import left when it stopped between them.
    QDir().mkpath(path("Halcyn"));
    // The database itself is missing and two copies stand aside. The larger number, 1700000000000,
    // marks the newer copy, so "Old School" must come back and not "Older School".
    ASSERT_TRUE(QFile::copy(pickedFile("older.db", "Older School"),
                            databasePath() + ".previous-1600000000000"));
    ASSERT_TRUE(QFile::copy(pickedFile("old.db", "Old School"),
                            databasePath() + ".previous-1700000000000"));
    writeBytes(databasePath() + ".import-Ab12Cd", "half an import");
    writeBytes(databasePath() + ".import-Ab12Cd-journal", "its journal");
    // Files of the user's that merely look alike stay.
    writeBytes(databasePath() + ".import", "kept");
    writeBytes(databasePath() + ".previous-notes", "kept");

    // Started before the first use of the helper, since the restore happens and is logged during
    // that open.
    LogCapture log;
    DatabaseHelper next;
    EXPECT_EQ(schoolOf(next), "Old School");
    EXPECT_TRUE(log.contains("restored the copy kept aside by an unfinished import: " +
                             QDir::toNativeSeparators(databasePath() + ".previous-1700000000000")));
    // Of the six files, the newer copy became halcyn.db, while the older copy, the temporary and
    // its journal were removed. The two look-alikes remain.
    const QStringList expected = {"halcyn.db", "halcyn.db.import", "halcyn.db.previous-notes"};
    EXPECT_EQ(folder(), expected);
}

// Which names beside the database are an import's: its temporaries and the copies kept
// aside, each with its companions; names that merely look alike are the user's.
TEST_F(DatabaseSwapTest, TheNamesOfAnImportsFilesAreToldFromLookAlikes) {
    QDir().mkpath(path("Halcyn"));
    const QString live = databasePath();
    struct Case {
        const char* suffix;
        bool leftover;  // an import's temporary or aside copy, companions included
        bool aside;     // a copy kept aside itself
    };
    // A temporary is ".import-" and exactly six ASCII letters or digits, so "Ab12C" is too short,
    // "Ab12Cde" too long and "Ab-2Cd" has a hyphen. An aside copy is ".previous-", ASCII digits
    // and at most one more "-" and digits. Either may end in -journal, -wal or -shm, but not in
    // -log. Case counts, and the suffix must follow the database's name directly.
    const Case cases[] = {
        {".import-Ab12Cd", true, false},         {".import-Ab12Cd-journal", true, false},
        {".import-000000-wal", true, false},     {".import-Ab12C", false, false},
        {".import-Ab12Cde", false, false},       {".import-Ab-2Cd", false, false},
        {".import-Ab12Cd-log", false, false},    {".previous-17", true, true},
        {".previous-17-3", true, true},          {".previous-18-shm", true, false},
        {".previous-18-2-journal", true, false}, {".previous-", false, false},
        {".previous-x1", false, false},          {".previous-1-", false, false},
        {".previous-1-2-3", false, false},       {".Previous-19", false, false},
        {".previous-١٢", false, false},          {"x.previous-19", false, false},
    };
    // Filled in table order, so asides[0] is ".previous-17" and asides[1] is ".previous-17-3"; the
    // one with a further number counts as newer. The companions of 18 are leftovers but not
    // copies, so they are not among the asides.
    QStringList leftovers, asides;
    for (const Case& c : cases) {
        writeBytes(live + QString::fromUtf8(c.suffix), "x");
        if (c.leftover)
            leftovers << live + QString::fromUtf8(c.suffix);
        if (c.aside)
            asides << live + QString::fromUtf8(c.suffix);
    }
    QStringList found = sqlite_files::importLeftovers(live);
    // Both lists are sorted because the order of the leftovers is not part of the check.
    std::sort(found.begin(), found.end());
    std::sort(leftovers.begin(), leftovers.end());
    EXPECT_EQ(found, leftovers);
    // Newest first: by the milliseconds, then by the number after them.
    EXPECT_EQ(sqlite_files::asideCopies(live), (QStringList{asides[1], asides[0]}));
}

TEST_F(DatabaseSwapTest, ANewFileThatDoesNotOpenIsReplacedByTheOldOneAgain) {
    startWith("Old School");
    DatabaseHelper run;
    const QString live = (await(run.database()))->path();
    const QByteArray before = bytesOf(live);
    const QString incoming = sqlite_files::createImportTemporary(live);
    // The length 16 is given so that the zero byte ending SQLite's header is kept. The file begins
    // like a database but holds junk after that, so the open is what finds it out.
    writeBytes(incoming, QByteArray("SQLite format 3\0", 16) + QByteArray(4096, 'x'));

    EXPECT_THROW(await(run.replaceDatabase(incoming)), SqlError);
    // The old file must return byte for byte, not merely with the same school.
    EXPECT_EQ(bytesOf(live), before);
    // The helper has to be usable again straight after the failure, with no further request needed
    // to open it.
    ASSERT_TRUE(run.currentHandle() && run.currentHandle()->isOpen());
    EXPECT_EQ(schoolOf(run), "Old School");
    EXPECT_EQ(folder(), QStringList{"halcyn.db"});
}

TEST_F(DatabaseSwapTest, UsesDuringTheReplacementReachTheNewFile) {
    startWith("Old School");
    const QString picked = pickedFile("picked.db", "New School");
    DatabaseHelper run;
    const QString live = (await(run.database()))->path();
    const QString incoming = await(incoming_database::prepare(picked, live));

    // A QCoro task starts running when it is called, so the replacement is already under way when
    // the next line asks for the database. Neither is awaited until both have been started.
    QCoro::Task<> replacing = run.replaceDatabase(incoming);
    QCoro::Task<DatabaseHelper::Handle> meanwhile = run.database();
    await(std::move(replacing));
    auto handle = await(std::move(meanwhile));
    ASSERT_TRUE(handle->isOpen());
    ParentModel parent;
    parent.name = "Written Meanwhile";
    await(handle->insert("parents", parent.toMap()));
    await(run.closeDatabase());

    // A second helper reads from the disk: finding both the new school and the parent shows that
    // the write went to the new file and not to the one replaced.
    DatabaseHelper next;
    EXPECT_EQ(schoolOf(next), "New School");
    auto db = await(next.database());
    EXPECT_EQ(await(db->rawQuery("SELECT name FROM parents")).size(), 1);
}

TEST_F(DatabaseSwapTest, TheOpenSaysWhatStandsInTheDatabasesPlace) {
    struct Case {
        const char* name;
        std::function<void()> setUp;
        // Part of the expected message; the folder cases leave out the path that follows it.
        const char* message;
    };
    const Case cases[] = {
        {"a view where a table belongs",
         [&] {
             // A first open creates the whole layout, so that only the one table has to be swapped
             // for a view.
             DatabaseHelper run;
             auto db = await(run.database());
             await(db->run([](SqlSession& s) {
                 s.executeScript(
                     "DROP TABLE teachers; CREATE VIEW teachers AS SELECT * FROM parents");
             }));
             await(run.closeDatabase());
         },
         "The database holds a view \"teachers\" where the table belongs"},
        {"a folder named like the database", [&] { QDir().mkpath(databasePath()); },
         "A folder is in the way of the database file: "},
        {"a folder named like its journal",
         [&] {
             // The database itself is in order here; only the name that SQLite needs for its
             // journal is taken.
             startWith("Old School");
             QDir().mkpath(databasePath() + "-journal");
         },
         "A folder is in the way of the database file: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(path("Halcyn")).removeRecursively();
        c.setUp();
        DatabaseHelper run;
        // Caught by hand because the message is examined, which EXPECT_THROW does not do.
        try {
            await(run.database());
            ADD_FAILURE() << "opened";
        } catch (const SqlError& e) {
            EXPECT_TRUE(e.message().contains(c.message)) << e.message().toStdString();
        }
        // A failed open must not leave a half-usable handle behind for the next caller.
        EXPECT_EQ(run.currentHandle(), nullptr);
    }
}

}  // namespace
