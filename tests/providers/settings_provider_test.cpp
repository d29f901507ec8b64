/*
 * Drives the settings store against an ini file and a SQLite database in a temporary folder, with
 * queued answers in place of file dialogs and a desktop theme that the tests switch. start()
 * builds a store, waits for its load and then records the loading flag and error at every later
 * notification in `seen`, which the tests count. The preference tests compare the values in memory
 * with what a second store reads back. The backup and import tests build on the same fixture: they
 * put one school row in the live database, run an export or import, then compare rows, raw file
 * bytes and the names left in the folders. Cases in a table share one fixture, so what one case
 * leaves behind is the starting point of the next.
 */
#include "providers/settings_provider.h"
#include "database/database_helper.h"
#include "database/schema.h"
#include "models/school_model.h"
#include "platform/preferences.h"
#include "support/fake_file_dialogs.h"
#include "support/fake_system_theme.h"
#include "support/full_disk_vfs.h"
#include "support/switchable_preferences.h"
#include "support/test_env.h"

#include <dbgen/dbgen.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>

#include <sqlite3.h>

#include <map>

namespace {

// What a store reported at the moment of one notification. Both values are copied then, because
// the store has moved on by the time a test looks.
struct Snapshot {
    bool loading;
    std::optional<QString> error;
};

// A test's stores are locals or members of a derived class, so they are destroyed before the
// preferences, theme, dialogs and database declared here that they were built on.
class SettingsProviderTest : public TempDirTest {
protected:
    // `prefs` and writeIni() both use this path, so a test can prepare stored values by writing
    // the file before it calls start().
    QString iniPath() const { return path("prefs.ini"); }

    void writeIni(const QByteArray& text, const QString& file) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // QSettings keeps keys without a group under [General], so the tests pass bare key=value
        // lines.
        f.write("[General]\n" + text);
    }
    QByteArray iniText() const {
        QFile f(iniPath());
        // An absent file reads the same as an empty one; a test that cares about the difference
        // has to ask for the file's existence.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // A store as the program creates it, with its load's notification delivered.
    std::unique_ptr<SettingsProvider> start(Preferences* preferences = nullptr) {
        // Without an argument the store works on the fixture's `prefs`, so a second start() in the
        // same test sees what the first store managed to save.
        auto s = std::make_unique<SettingsProvider>(preferences ? *preferences : prefs, theme,
                                                    dialogs, db);
        // The spy is attached after construction, so the load has to announce itself later, from
        // the event loop that wait() runs. A notification sent inside the constructor would be
        // missed and the wait would run out.
        QSignalSpy spy(s.get(), &Provider::changed);
        EXPECT_TRUE(spy.wait(2000));
        EXPECT_EQ(spy.count(), 1);
        // Connected after the load's own notification, so `seen` starts with the first change a
        // test causes. The raw pointer is good for as long as the connection is, since both end
        // with the store.
        QObject::connect(s.get(), &Provider::changed, [this, p = s.get()] {
            seen.push_back({p->isLoading(), p->error()});
        });
        return s;
    }

    SwitchablePreferences prefs{iniPath()};
    FakeSystemTheme theme;
    FakeFileDialogs dialogs;
    DatabaseHelper db;
    // Shared by the stores that start() makes in one test: a test that has already changed
    // something through an earlier store clears it before counting.
    std::vector<Snapshot> seen;
};

// ---------------------------------------------------------------- loading

TEST_F(SettingsProviderTest, LoadsEachStoredValueAndRefusesWrongKinds) {
    // The body of an ini file and what the store must hold after loading it. Settings the file
    // does not mention are expected at their defaults: 0xFF464EB8, Geist and System.
    struct Case {
        const char* ini;
        quint32 color;
        QString font, mode;
        std::optional<QString> error;
    };
    const std::optional<QString> none;
    // Colours are unsigned decimals: 4278190335 is 0xFF0000FF. The signed row is the default
    // colour, as -12169544 + 4294967296 = 4282797752 = 0xFF464EB8. The last row shows the order of
    // the reads: the colour is taken, QSettings splits the unquoted `a, b` into a list so the font
    // is refused, and the Dark that follows is not reached, leaving System.
    const Case cases[] = {
        {"", 0xFF464EB8, "Geist", "System", none},
        {"primary_color=4278190335\n", 0xFF0000FF, "Geist", "System", none},
        {"primary_color=4282797752\nfont_family=Poppins\ntheme_mode=Dark\n", 0xFF464EB8, "Poppins",
         "Dark", none},
        // A 32-bit signed store of the same colour.
        {"primary_color=-12169544\n", 0xFF464EB8, "Geist", "System", none},
        // Stored words are taken as they are.
        {"font_family=Comic Neue\ntheme_mode=dark\n", 0xFF464EB8, "Comic Neue", "dark", none},
        // The reads stop at the first value of the wrong kind.
        {"primary_color=blue\nfont_family=Poppins\n", 0xFF464EB8, "Geist", "System",
         "Failed to load settings: primary_color is not an integer"},
        {"primary_color=4278190335\nfont_family=a, b\ntheme_mode=Dark\n", 0xFF0000FF, "Geist",
         "System", "Failed to load settings: font_family is not a text"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ini);
        // A file of its own: QSettings caches a file it has read by path.
        const QString file = path(QStringLiteral("load-%1.ini").arg(++n));
        writeIni(c.ini, file);
        SwitchablePreferences preferences(file);
        auto s = start(&preferences);
        EXPECT_EQ(s->primaryColor(), c.color);
        EXPECT_EQ(s->fontFamily(), c.font);
        EXPECT_EQ(s->themeMode(), c.mode);
        EXPECT_EQ(s->error(), c.error);
    }
}

// The defaults stay in memory. A load that saved them back would create the ini file, which is
// what the last check looks for.
TEST_F(SettingsProviderTest, AFirstStartWritesNothing) {
    auto s = start();
    EXPECT_FALSE(s->error());
    EXPECT_FALSE(QFile::exists(iniPath()));
}

TEST_F(SettingsProviderTest, DarkModeFollowsTheModeAndOnlySystemFollowsTheDesktop) {
    struct Case {
        const char* mode;
        bool darkWhenDesktopLight, darkWhenDesktopDark, notifiesOnDesktopChange;
    };
    // The mode is compared exactly. Lower-case `dark`, which loading and the setter accept as it
    // stands, is neither Dark nor System, so the store stays light and ignores the desktop.
    const Case cases[] = {
        {"System", false, true, true},
        {"Light", false, false, false},
        {"Dark", true, true, false},
        {"dark", false, false, false},
    };
    auto s = start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        await(s->setThemeMode(c.mode));
        // The previous case left the desktop dark. Going back to light before the spy exists keeps
        // that change out of the count.
        theme.setDark(false);
        EXPECT_EQ(s->isDarkMode(), c.darkWhenDesktopLight);
        QSignalSpy spy(s.get(), &Provider::changed);
        theme.setDark(true);
        EXPECT_EQ(s->isDarkMode(), c.darkWhenDesktopDark);
        // No event loop runs after setDark(), so the notification has to arrive within that call.
        EXPECT_EQ(spy.count(), c.notifiesOnDesktopChange ? 1 : 0);
    }
}

// ---------------------------------------------------------------- setters and reset

TEST_F(SettingsProviderTest, SettersTakeEffectNotifyAndPersist) {
    auto s = start();
    QList<quint32> announced;
    QObject::connect(s.get(), &SettingsProvider::primaryColorChanged,
                     [&](quint32 c) { announced.append(c); });

    // As an unsigned number 0xFF059669 is 4278556265, the text looked for in the ini file below; a
    // signed 32-bit store would have written -16411031.
    await(s->setPrimaryColor(0xFF059669));
    await(s->setFontFamily("Poppins"));
    await(s->setThemeMode("Dark"));
    // One general notification per setter, while the separate colour signal fires for the colour
    // setter alone and carries the new value.
    EXPECT_EQ(seen.size(), 3u);
    EXPECT_EQ(announced, QList<quint32>{0xFF059669});
    EXPECT_EQ(s->primaryColor(), 0xFF059669u);

    // The colour is stored as its unsigned 32-bit value.
    EXPECT_TRUE(iniText().contains("primary_color=4278556265")) << iniText().constData();
    // A second store on the same preferences stands for the next run: its values can come from
    // nowhere but the saved ones.
    auto next = start();
    EXPECT_EQ(next->primaryColor(), 0xFF059669u);
    EXPECT_EQ(next->fontFamily(), "Poppins");
    EXPECT_EQ(next->themeMode(), "Dark");
}

TEST_F(SettingsProviderTest, AFailedWriteKeepsTheValueForThisRunOnly) {
    // The temporary store lives until the end of the full expression, so it outlasts the await. It
    // leaves Poppins saved as the value that the failing write further down must not disturb.
    await(start()->setFontFamily("Poppins"));
    auto s = start();
    // The setter of the first store has already added an entry.
    seen.clear();
    prefs.failWrites = true;

    await(s->setPrimaryColor(0xFFDC2626));
    EXPECT_EQ(s->error(), "Failed to save color setting: disk full");
    await(s->setFontFamily("Geist"));
    EXPECT_EQ(s->error(), "Failed to save font setting: disk full");
    await(s->setThemeMode("Light"));
    EXPECT_EQ(s->error(), "Failed to save theme mode setting: disk full");
    // A setter whose write fails still takes effect and still notifies once; the three errors
    // differ by the setting they name.
    EXPECT_EQ(seen.size(), 3u);
    EXPECT_EQ(s->primaryColor(), 0xFFDC2626u);
    EXPECT_EQ(s->fontFamily(), "Geist");

    // A successful setter leaves the earlier error.
    prefs.failWrites = false;
    await(s->setThemeMode("Dark"));
    EXPECT_EQ(s->error(), "Failed to save theme mode setting: disk full");

    // The new store shows what reached the preferences: the default colour, since 0xFFDC2626 was
    // refused, and Poppins from the first store, since Geist was refused.
    auto next = start();
    EXPECT_EQ(next->primaryColor(), 0xFF464EB8u);
    EXPECT_EQ(next->fontFamily(), "Poppins");
}

TEST_F(SettingsProviderTest, ResetEmptiesThePreferencesAndRestoresTheDefaults) {
    // window_width is not one of the store's settings. It is there to show that a reset empties
    // the preferences instead of removing the three known keys.
    writeIni("primary_color=4278190335\nfont_family=Poppins\ntheme_mode=Dark\nwindow_width=900\n",
             iniPath());
    auto s = start();
    prefs.failWrites = true;
    // Leaves Light in memory and Dark in the preferences, so the check after the failed reset can
    // tell a kept value from one that was loaded again.
    await(s->setThemeMode("Light"));
    await(s->resetSettings());
    // A reset that cannot write changes no value: the colour is still the one from the file and
    // the mode still the unsaved Light. Its error replaces the setter's.
    EXPECT_EQ(s->error(), "Failed to reset settings: disk full");
    EXPECT_EQ(s->primaryColor(), 0xFF0000FFu);
    EXPECT_EQ(s->themeMode(), "Light");

    prefs.failWrites = false;
    await(s->resetSettings());
    // Unlike a successful setter, a successful reset clears the earlier error.
    EXPECT_FALSE(s->error());
    EXPECT_EQ(s->primaryColor(), 0xFF464EB8u);
    EXPECT_EQ(s->fontFamily(), "Geist");
    EXPECT_EQ(s->themeMode(), "System");
    // The failed setter, the failed reset and the successful reset notify once each.
    EXPECT_EQ(seen.size(), 3u);
    for (const char* key : {"primary_color", "font_family", "theme_mode", "window_width"})
        EXPECT_FALSE(prefs.value(key)) << key;
}

// ---------------------------------------------------------------- export and import

// A database file with a school row, at any schema version (no other tables).
void makeDatabase(const QString& file, int version, const QString& school) {
    auto h = await(SqliteDatabase::open(file, OpenOptions{}));
    await(h->execute(
        "CREATE TABLE schools (id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT NOT NULL, "
        "address TEXT NOT NULL, phone TEXT NOT NULL, email TEXT NOT NULL, website TEXT, "
        "principal_name TEXT, established_year TEXT, logo_path TEXT, created_at TEXT NOT NULL, "
        "updated_at TEXT NOT NULL)"));
    await(
        h->execute("INSERT INTO schools (name, address, phone, email, created_at, updated_at) "
                   "VALUES (?, 'Road 1', '0300', 'a@b.cd', '2024-01-01T00:00:00.000', "
                   "'2024-01-01T00:00:00.000')",
                   {school}));
    await(h->execute(QStringLiteral("PRAGMA user_version = %1").arg(version)));
    // Closed here so that the test holds no connection of its own on the file when it is picked
    // for an import.
    await(h->close());
}

QString schoolName(DatabaseHelper& db) {
    const auto school = await(db.getSchool());
    // Without a school row the name is empty, which differs from the names the tests insert.
    return school ? school->name : QString();
}

class DatabaseBackupTest : public SettingsProviderTest {
protected:
    // The base class goes first, as the database needs the temporary folder. Inserting the school
    // gives the live file a recognisable name, so later checks can tell the original from a
    // replacement.
    void SetUp() override {
        SettingsProviderTest::SetUp();
        SchoolModel school;
        school.name = "Old School";
        await(db.insertSchool(school));
        store = start();
    }

    // Only the database file itself is left in its folder.
    QStringList leftovers() const {
        // Whatever else turns up in the database's folder, such as a journal, a temporary copy or
        // an export note, is returned by name, so a failing comparison shows what was left.
        QStringList names = QDir(path("Halcyn")).entryList(QDir::Files);
        names.removeAll("halcyn.db");
        return names;
    }

    // A member of the derived class, so it is destroyed before the database and dialogs in the
    // base. Tests may also reset it earlier to act out the end of the program.
    std::unique_ptr<SettingsProvider> store;
};

TEST_F(DatabaseBackupTest, ExportWritesABackupThatReplacesAFileAtThePickedPlace) {
    // Fixes the time, because the suggested file name ends in the clock's milliseconds.
    ScopedClock clock(Timestamp(QDateTime::fromMSecsSinceEpoch(1718000000123)));
    const QString target = path("backup.db");
    {
        // The old file is not a database, so the copy can be opened below only if the export
        // replaced its content entirely.
        QFile old(target);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("an older backup");
    }
    dialogs.queueSave(target);

    EXPECT_TRUE(await(store->exportDatabase()));
    ASSERT_EQ(dialogs.calls().size(), 1);
    EXPECT_EQ(dialogs.calls()[0].title, "Export Database");
    EXPECT_EQ(dialogs.calls()[0].suggestedName, "halcyn_backup_1718000000123.db");
    EXPECT_EQ(dialogs.calls()[0].extension, "db");
    // Loading on, then loading off, with no notification in between.
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_TRUE(seen[0].loading);
    EXPECT_FALSE(seen[1].loading);
    EXPECT_FALSE(store->error());

    // Opened read-only so that looking at the backup cannot change it or add files beside it
    // before the folder is listed.
    auto copy = await(SqliteDatabase::open(target, OpenOptions{.readOnly = true}));
    const Rows rows = await(copy->rawQuery("SELECT name FROM schools"));
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].value("name").text(), "Old School");
    // The pattern also catches names that continue after `.db`, so a journal or temporary copy
    // left beside the backup would fail this.
    EXPECT_EQ(QDir(path()).entryList({"backup.db*"}, QDir::Files), QStringList{"backup.db"});
}

TEST_F(DatabaseBackupTest, ExportRefusesTheLiveFileAndCancelLeavesTheErrorAlone) {
    // Picking the database's own path would replace the file that is being exported. The store has
    // to answer with an error and leave the rows readable.
    dialogs.queueSave(databasePath());
    EXPECT_FALSE(await(store->exportDatabase()));
    ASSERT_TRUE(store->error());
    EXPECT_TRUE(store->error()->startsWith("Failed to export database: "))
        << store->error()->toStdString();
    EXPECT_EQ(schoolName(db), "Old School");

    // The refusal's error serves as a marker: a cancelled dialog that cleared or replaced it would
    // show in the comparisons below.
    const auto before = store->error();
    EXPECT_FALSE(await(store->exportDatabase()));  // the dialog answers none: cancelled
    EXPECT_EQ(store->error(), before);
    EXPECT_FALSE(store->isLoading());

    // A cancelled import likewise: no error change, not loading, the database untouched.
    EXPECT_FALSE(await(store->importDatabase()));
    EXPECT_EQ(store->error(), before);
    EXPECT_FALSE(store->isLoading());
    EXPECT_EQ(schoolName(db), "Old School");
}

// An export that the window's close cuts short is stopped and waited for: its temporary copy
// goes, and no copy the user never asked for stays beside the chosen file. What a kill at that
// moment leaves (the copy, its journal and the note that names them) the next start removes;
// files of the user's that merely look alike stay.
TEST_F(DatabaseBackupTest, AnExportCutShortLeavesNoCopyBehind) {
    {
        // Some 96 MB of padding make the export last long enough for the loop below to catch it
        // half done. The handle is released at the end of the block, before the export starts.
        auto h = await(db.database());
        await(h->execute("CREATE TABLE pad (b BLOB)"));
        await(h->execute("INSERT INTO pad VALUES (zeroblob(96000000))"));
    }
    const auto write = [](const QString& file, const QByteArray& bytes) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    };
    // Both names come close to the program's own. This one has the target's name, a dot and six
    // characters; the next ends in `notes`, five letters, where an export note has six characters
    // after the hyphen.
    write(path("backup.db.Qq11Qq"), "the user's own");
    write(databasePath() + ".export-notes", "the user's own");
    // Just the first lookalike sits where besideTarget() looks. The other is in the database's
    // folder and is checked by itself at the end.
    const QStringList usersOwn = {"backup.db.Qq11Qq"};
    const auto besideTarget = [this] {
        return QDir(path()).entryList({"backup.db*"}, QDir::Files);
    };
    // Six question marks match exactly six characters, so the user's `.export-notes` file is not
    // listed.
    const auto notes = [this] {
        return QDir(QFileInfo(databasePath()).path())
            .entryList({"halcyn.db.export-??????"}, QDir::Files);
    };

    dialogs.queueSave(path("backup.db"));
    // Kept without awaiting it: a QCoro task runs at once up to its first suspension, and the loop
    // below moves it on by processing events.
    QCoro::Task<bool> exporting = store->exportDatabase();
    // The copy under way: its temporary file and the note beside the database.
    QString temporary;
    QString noteName;
    QByteArray note;
    QElapsedTimer waited;
    waited.start();
    // Waits for both files, for at most 20 seconds. A note that has been created but not yet
    // filled reads as empty, so the loop goes round again until it has content.
    while (waited.elapsed() < 20000 && (temporary.isEmpty() || note.isEmpty())) {
        QCoreApplication::processEvents();
        // The user's file and the copy's journal are skipped, which leaves the temporary copy
        // itself.
        for (const QString& name : besideTarget())
            if (!usersOwn.contains(name) && !name.endsWith("-journal"))
                temporary = name;
        if (!notes().isEmpty()) {
            noteName = notes().first();
            QFile f(QFileInfo(databasePath()).dir().filePath(noteName));
            if (f.open(QIODevice::ReadOnly))
                note = f.readAll();
        }
    }
    ASSERT_FALSE(temporary.isEmpty());
    ASSERT_FALSE(note.isEmpty());
    // The note holds the full path of the copy. The user may have picked a folder far from the
    // database, so the next start could not find the copy without it.
    EXPECT_EQ(QString::fromUtf8(note), path(temporary));

    // Destroying the store has to stop the export and wait for it: the files are checked right
    // after, with no event loop in between that could finish a late cleanup.
    store.reset();  // as the window's close ends the program
    EXPECT_EQ(besideTarget(), usersOwn);
    EXPECT_EQ(notes(), QStringList());
    // The task outlives the store and must still complete, as not exported. It is moved because a
    // QCoro task cannot be copied.
    EXPECT_FALSE(await(std::move(exporting)));

    // A kill at that moment leaves the copy, its journal and the note; the next start
    // removes them.
    write(path(temporary), QByteArray(4096, 'x'));
    write(path(temporary + "-journal"), QByteArray(512, 'j'));
    write(QFileInfo(databasePath()).dir().filePath(noteName), note);
    // The first connection is closed so that the second helper opens the database afresh, as a new
    // start of the program would. The cleanup must be done by the time its first query is
    // answered.
    await(db.closeDatabase());
    DatabaseHelper next;
    EXPECT_EQ(schoolName(next), "Old School");
    EXPECT_EQ(besideTarget(), usersOwn);
    EXPECT_EQ(notes(), QStringList());
    // This one stayed out of the listings above, so it needs its own check that the cleanup passed
    // it by.
    EXPECT_TRUE(QFile::exists(databasePath() + ".export-notes"));
    await(next.closeDatabase());
}

// ---------------------------------------------------------------- import

QByteArray bytesOf(const QString& file) {
    // An unreadable file gives an empty array, not an error, so a comparison with non-empty bytes
    // fails on it.
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A file and every companion SQLite may keep beside it, byte for byte.
std::map<QString, QByteArray> withCompanions(const QString& file) {
    // Keyed by full name and holding existing files alone, so comparing two maps finds a companion
    // that appeared or vanished as well as one whose bytes changed.
    std::map<QString, QByteArray> found;
    for (const char* suffix : {"", "-journal", "-wal", "-shm"})
        if (QFileInfo::exists(file + suffix))
            found[file + suffix] = bytesOf(file + suffix);
    return found;
}

// A plain SQLite connection, for fixtures the program would never write.
class RawConnection {
public:
    // sqlite3_open creates a missing file once something is written, which the case of another
    // program's database uses.
    explicit RawConnection(const QString& file) {
        EXPECT_EQ(sqlite3_open(QFile::encodeName(file).constData(), &m_db), SQLITE_OK);
    }
    // Closing the last connection to a WAL database folds the log into the file and deletes it. A
    // case that needs the -wal file therefore copies it while the connection is open.
    ~RawConnection() { sqlite3_close(m_db); }
    void exec(const QString& sql) {
        char* error = nullptr;
        EXPECT_EQ(sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, &error), SQLITE_OK)
            << (error ? error : "");
        sqlite3_free(error);
    }

private:
    sqlite3* m_db = nullptr;
};

qint64 countOf(DatabaseHelper& db, const QString& sql) {
    auto h = await(db.database());
    return await(h->rawQuery(sql))[0].valueAt(0).toInteger();
}

class DatabaseImportTest : public DatabaseBackupTest {
protected:
    // A whole generated school of 300 students at `name`, changed by `sql` when given.
    QString school(const QString& name, const QString& sql = {}) {
        const QString file = path(name);
        dbgen::GenerateOptions options;
        options.students = 300;
        options.months = 2;
        await(dbgen::generateFile(file, options));
        // The temporary connection closes at the end of the statement, so the change is complete
        // in the file before the path is handed out.
        if (!sql.isEmpty())
            RawConnection(file).exec(sql);
        return file;
    }

    // What an import leaves beside the database, the picked files that live there aside.
    QStringList importLeftovers() const {
        QStringList names = leftovers();
        // One case places its picked file under this name in the database's folder and it stays
        // there for the cases after it, so it does not count as a leftover.
        names.removeAll("halcyn.db.import");
        return names;
    }
};

// The name occurs nowhere else in the fixtures' own text, so the tests search for it in raw file
// bytes as well as in rows.
const char* const kLateStudent =
    "INSERT INTO students (student_id, name, class_name, section, roll_number, created_at, "
    "updated_at) VALUES ('999999', 'Late Arrival', '1', 'A', '99', '2024-05-01T08:00:00.000', "
    "'2024-05-01T08:00:00.000')";

TEST_F(DatabaseImportTest, EachPickedFileIsImportedWholeOrRefusedLeavingTheDatabaseAsItWas) {
    struct Case {
        const char* name;
        // Called right before the case's import, so the fixture is built against the state that
        // the earlier cases left.
        std::function<QString()> make;  // the picked path
        // The null pointer alone stands for a successful import; any other value means a refusal
        // whose message must contain the text.
        const char* refusal;            // part of the error; none: imported
        std::function<void()> check = [] {
        };
    };
    const Case cases[] = {
        {"WAL with its last transaction only in -wal",
         [&] {
             const QString source = school("wal-source.db");
             RawConnection writer(source);
             // With automatic checkpoints off, the insert below stays in the log and is not moved
             // into the main file.
             writer.exec("PRAGMA journal_mode=WAL; PRAGMA wal_autocheckpoint=0;");
             writer.exec(kLateStudent);
             // Copied while the writer is open, as a file taken from a running program.
             QFile::copy(source, path("wal.db"));
             // SQLite finds the log by the database's name plus `-wal`, so the copy has to be
             // renamed along with its database.
             QFile::copy(source + "-wal", path("wal.db-wal"));
             // Confirms the fixture before it is used: the row is in the log and not in the main
             // file, so an import that read the main file alone would lose it.
             EXPECT_FALSE(bytesOf(path("wal.db")).contains("Late Arrival"));
             EXPECT_TRUE(bytesOf(path("wal.db-wal")).contains("Late Arrival"));
             return path("wal.db");
         },
         nullptr,
         [&] {
             // The 300 generated students and the one from the log.
             EXPECT_EQ(countOf(db, "SELECT COUNT(*) FROM students"), 301);
             EXPECT_EQ(countOf(db, "SELECT COUNT(*) FROM students WHERE name = 'Late Arrival'"), 1);
             auto h = await(db.database());
             // WAL mode is recorded in the database file itself, so the imported copy has to be
             // switched back to a rollback journal.
             EXPECT_EQ(await(h->rawQuery("PRAGMA journal_mode"))[0].valueAt(0).text(), "delete");
             EXPECT_FALSE(QFileInfo::exists(databasePath() + "-wal"));
         }},
        {"beside a hot journal",
         [&] {
             const QString source = school("hot-source.db");
             const QByteArray before = bytesOf(source);
             RawConnection writer(source);
             // A cache of one page spills the unfinished change into the file itself.
             writer.exec("PRAGMA cache_size=1; BEGIN; UPDATE students SET name = 'Changed';");
             // Taken in the middle of the transaction: the main file already holds changed pages,
             // and the journal holds the originals needed to undo them.
             QFile::copy(source, path("hot.db"));
             QFile::copy(source + "-journal", path("hot.db-journal"));
             writer.exec("ROLLBACK");
             // Without these two checks a change that stayed in the cache would make the case pass
             // for the wrong reason.
             EXPECT_NE(bytesOf(path("hot.db")), before);
             EXPECT_TRUE(bytesOf(path("hot.db")).contains("Changed"));
             return path("hot.db");
         },
         nullptr,
         [&] {
             // The unfinished update has to be rolled back for the import, yet the loop also
             // requires the picked file and its journal to be unchanged, so the recovery cannot
             // happen in place.
             EXPECT_EQ(countOf(db, "SELECT COUNT(*) FROM students"), 300);
             EXPECT_EQ(countOf(db, "SELECT COUNT(*) FROM students WHERE name = 'Changed'"), 0);
         }},
        {"a trigger",
         [&] {
             // Once imported, this would delete the parents at the next insert into schools.
             return school("trigger.db",
                           "CREATE TRIGGER wipe_parents AFTER INSERT ON schools BEGIN DELETE "
                           "FROM parents; END;");
         },
         "The file holds database objects that Halcyn does not use (trigger \"wipe_parents\")"},
        {"a view in place of teachers",
         [&] {
             // A query on teachers would still work through the view, so a check that merely tries
             // the name would not notice the swap.
             return school("view.db",
                           "DROP TABLE teachers; CREATE VIEW teachers AS SELECT * FROM parents;");
         },
         "The file holds database objects that Halcyn does not use (view \"teachers\")"},
        {"a view in place of subjects",
         [&] {
             // SQLite compares table names without regard to case, so the capital must not hide
             // the view. The message keeps the file's spelling.
             return school("view-subjects.db",
                           "DROP TABLE subjects; CREATE VIEW Subjects AS SELECT 1 AS id;");
         },
         "(view \"Subjects\")"},
        {"a row the student list cannot read",
         [&] {
             // To SQLite this is an ordinary text value, so its own integrity check passes.
             // Finding it takes reading the rows as the program does.
             return school("bad-row.db",
                           "UPDATE students SET created_at = 'not a date' WHERE id = 17");
         },
         "row 17 of table \"students\" cannot be read: Invalid record value in column "
         "\"created_at\": not an ISO-8601 date"},
        {"named like the import's temporary file",
         [&] {
             // The picked file lives in the database's own folder, so the import's temporary files
             // must neither overwrite it nor be cleaned up together with it.
             makeDatabase(path("Halcyn/halcyn.db.import"), 15, "Import Named");
             return path("Halcyn/halcyn.db.import");
         },
         nullptr,
         [&] {
             EXPECT_EQ(schoolName(db), "Import Named");
         }},
        {"a good version 5 file",
         [&] {
             OpenOptions o;
             o.version = 5;
             o.singleInstance = false;
             // Runs while the file is being opened. The students table is spelled out in its
             // version 5 form; the other tables use statements from the current schema.
             o.onCreate = [](SqlSession& s, int) {
                 s.executeScript(
                     schema::createStatement("schools") + ";" + schema::createStatement("parents") +
                     ";" +
                     "CREATE TABLE students (id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT NOT "
                     "NULL, email TEXT, phone TEXT, address TEXT, class_name TEXT NOT NULL, "
                     "section TEXT NOT NULL, roll_number TEXT NOT NULL, date_of_birth TEXT, "
                     "gender TEXT, created_at TEXT NOT NULL, updated_at TEXT NOT NULL, student_id "
                     "TEXT, parent_id INTEGER, photo_path TEXT, registration_fee REAL, "
                     "monthly_fee REAL, registration_remarks TEXT, fee_remarks TEXT);" +
                     schema::createStatement("teachers") + ";" +
                     schema::createStatement("classes") + ";" +
                     "INSERT INTO schools (name, address, phone, email, created_at, updated_at) "
                     "VALUES ('Version Five', 'Road 5', '0305', 'five@b.cd', "
                     "'2019-01-01T00:00:00.000', '2019-01-01T00:00:00.000');"
                     "INSERT INTO students (name, class_name, section, roll_number, created_at, "
                     "updated_at, student_id, monthly_fee) VALUES ('Old Timer', '5', 'A', '1', "
                     "'2019-02-01T00:00:00.000', '2019-02-01T00:00:00.000', '123456', 1500);");
             };
             // The inner await creates the file and fills it, the outer one waits for it to close,
             // so the import finds a finished database.
             await(await(SqliteDatabase::open(path("v5.db"), o))->close());
             return path("v5.db");
         },
         nullptr,
         [&] {
             EXPECT_EQ(schoolName(db), "Version Five");
             EXPECT_EQ(countOf(db, "SELECT COUNT(*) FROM students WHERE name = 'Old Timer'"), 1);
             EXPECT_EQ(countOf(db, "PRAGMA user_version"), 15);
             // The version 5 file has no such table, so a count of zero instead of an error shows
             // that the upgrade created it.
             EXPECT_EQ(countOf(db, "SELECT COUNT(*) FROM fee_challans"), 0);
         }},
        {"an older layout",
         [&] {
             makeDatabase(path("old-layout.db"), 12, "New School");
             return path("old-layout.db");
         },
         nullptr,
         [&] {
             EXPECT_EQ(schoolName(db), "New School");
             EXPECT_EQ(countOf(db, "PRAGMA user_version"), 15);
             // The file held nothing but schools, so this query works only because the upgrade
             // added the table.
             EXPECT_EQ(countOf(db, "SELECT COUNT(*) FROM expenses"), 0);
         }},
        {"not a database",
         [&] {
             QFile f(path("notes.db"));
             f.open(QIODevice::WriteOnly);
             f.write("just some text, not a database at all");
             // The file is flushed and closed as the lambda returns, before the import opens it.
             return f.fileName();
         },
         "the chosen file is not a SQLite database"},
        {"truncated",
         [&] {
             const QByteArray whole = bytesOf(school("whole.db"));
             QFile f(path("truncated.db"));
             f.open(QIODevice::WriteOnly);
             // The first half keeps the SQLite header, so the file passes for a database until its
             // missing pages are needed.
             f.write(whole.left(whole.size() / 2));
             return f.fileName();
         },
         ""},
        {"an index that disagrees with its table",
         [&] {
             // Sound pages, so only the full check sees it; reads through the index would
             // find the wrong salaries.
             return school("index.db",
                           "PRAGMA writable_schema = ON; UPDATE sqlite_master SET sql = 'CREATE "
                           "INDEX idx_salaries_month_year ON salaries(year, month)' WHERE name = "
                           "'idx_salaries_month_year'; PRAGMA writable_schema = OFF;");
         },
         "the file is damaged: "},
        {"a table without some of its columns",
         [&] {
             // The tables are present and sound, so a comparison of table names would accept the
             // file. The refusal must list the missing columns from both tables.
             return school("columns.db",
                           "ALTER TABLE classes DROP COLUMN capacity; ALTER TABLE expenses DROP "
                           "COLUMN vendor_name");
         },
         "the chosen file lacks columns of Halcyn's tables: classes.capacity, "
         "expenses.vendor_name"},
        {"a database of another program",
         [&] {
             RawConnection(path("other.db")).exec("CREATE TABLE notes (text TEXT)");
             return path("other.db");
         },
         "the chosen file is not a Halcyn database"},
        {"a newer version",
         [&] {
             // One above 15, the version that imported files are upgraded to.
             makeDatabase(path("future.db"), 16, "Future School");
             return path("future.db");
         },
         "This database was created by a newer version of Halcyn"},
        {"the live file itself", [&] { return databasePath(); },
         "the chosen file is the open database"},
        {"fails to upgrade",
         [&] {
             // The upgrade from version 1 needs tables that this file lacks. It fails halfway, and
             // the loop then checks that the live database was not touched.
             makeDatabase(path("v1.db"), 1, "Broken School");
             return path("v1.db");
         },
         "no such table"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString picked = c.make();
        // Taken after the fixture is complete and before the import. The live file is read again
        // for each case too, since an earlier successful import has replaced it.
        const auto pickedBefore = withCompanions(picked);
        const QByteArray liveBefore = bytesOf(databasePath());
        const QString schoolBefore = schoolName(db);
        dialogs.queueOpen(picked);
        seen.clear();

        const bool imported = await(store->importDatabase());
        // Two notifications whether the import succeeds or is refused: loading on, then loading
        // off together with the outcome.
        ASSERT_EQ(seen.size(), 2u);
        EXPECT_TRUE(seen[0].loading);
        EXPECT_FALSE(store->isLoading());
        // An import may close the live database to replace it, so the helper must hold an open
        // handle again on either outcome.
        EXPECT_TRUE(db.currentHandle() && db.currentHandle()->isOpen());
        EXPECT_EQ(importLeftovers(), QStringList());
        // The picked file is the user's: neither an upgrade, a log nor a recovery may show in it
        // or beside it.
        EXPECT_EQ(withCompanions(picked), pickedBefore);
        if (c.refusal) {
            EXPECT_FALSE(imported);
            ASSERT_TRUE(store->error());
            EXPECT_TRUE(store->error()->startsWith("Failed to import database: "))
                << store->error()->toStdString();
            EXPECT_TRUE(store->error()->contains(c.refusal)) << store->error()->toStdString();
            // Stricter than comparing rows: a refused import must not have written to the live
            // file at all.
            EXPECT_EQ(bytesOf(databasePath()), liveBefore);
            EXPECT_EQ(schoolName(db), schoolBefore);
        } else {
            EXPECT_TRUE(imported) << store->error().value_or("").toStdString();
            EXPECT_FALSE(store->error());
            c.check();
        }
    }
    EXPECT_EQ(dialogs.calls()[0].title, "Import Database");
    EXPECT_EQ(dialogs.calls()[0].extension, "db");
}

TEST_F(DatabaseImportTest, AFullDiskDuringTheCopySaysSoAndKeepsTheDatabase) {
    const QString picked = school("picked.db");
    const QByteArray liveBefore = bytesOf(databasePath());
    dialogs.queueOpen(picked);
    // Starts as true so that the later check cannot pass unless the import itself returned false.
    bool imported = true;
    {
        // Refuses writes for files selected by this part of the name, which spares the live
        // database. The block ends before the checks, so they run with normal writes.
        FullDiskVfs full(".import-");
        imported = await(store->importDatabase());
        // Shows that a write was really refused, so the failure below comes from the full disk and
        // not from something earlier.
        EXPECT_GT(FullDiskVfs::refusedWrites(), 0);
    }
    EXPECT_FALSE(imported);
    EXPECT_EQ(store->error(),
              "Failed to import database: Not enough disk space to import the database");
    EXPECT_EQ(bytesOf(databasePath()), liveBefore);
    EXPECT_EQ(schoolName(db), "Old School");
    EXPECT_EQ(importLeftovers(), QStringList());
}

}  // namespace
