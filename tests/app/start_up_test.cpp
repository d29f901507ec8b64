/*
 * Drives the whole application through its start and checks which view the user sees at each
 * point. A test first puts a database on disk, or none, then starts the root and waits for a view.
 * Along the way the fixture records each view change, and comparing that record with an exact list
 * also catches a page that flashes up briefly. The later tests change the school store or the
 * settings under a running window and check that the page survives and that restyling happens no
 * more often than needed.
 */
#include "app/app_initializer.h"
#include "app/halcyn_app.h"
#include "database/database_helper.h"
#include "fluent/button.h"
#include "fluent/text_box.h"
#include "fluent/theme.h"
#include "models/school_model.h"
#include "providers/school_provider.h"
#include "providers/settings_provider.h"
#include "screens/shell/dashboard_screen.h"
#include "screens/shell/school_setup_screen.h"
#include "support/app_test.h"
#include "utilities/custom_theme.h"

#include <QFile>
#include <QLabel>
#include <QTest>

namespace {

using View = AppInitializer::View;

// Whatever a test stores must be on disk before startRecording, because the started root goes on
// to load it.
class StartUpTest : public AppTest {
protected:
    // Starts the root and records every view the home view shows, the first included.
    AppInitializer& startRecording() {
        startApp();
        AppInitializer* home = app->initializer();
        // The signal reports only later changes, so the view already showing is added by hand;
        // that is why the expected lists begin with Loading.
        views.append(home->currentView());
        QObject::connect(home, &AppInitializer::viewChanged, [this](View v) { views.append(v); });
        return *home;
    }
    // Looks only at the view of the moment, so a view that comes and goes between two looks is
    // missed here but still lands in the recorded list.
    bool waitForView(View v) {
        return waitUntil([&] { return app->initializer()->currentView() == v; });
    }
    void storeSchool(const QString& name) {
        DatabaseHelper helper;
        SchoolModel school;
        school.name = name;
        await(helper.insertSchool(school));
        // This helper is separate from the application's own database object, so its connection is
        // closed before the application opens the file.
        await(helper.closeDatabase());
    }
    // A database only a newer program could open.
    void storeNewerDatabase() {
        // SQLite creates a missing file but not a missing folder.
        QDir().mkpath(path("Halcyn"));
        auto h = await(SqliteDatabase::open(databasePath(), OpenOptions{}));
        // The open is refused because of this number in the file's header; no tables are needed
        // for that.
        await(h->execute("PRAGMA user_version = 16"));
        await(h->close());
    }

    QList<View> views;
};

TEST_F(StartUpTest, AFirstRunShowsLoadingThenTheSetUpPage) {
    AppInitializer& home = startRecording();
    EXPECT_EQ(app->window()->windowTitle(), "Halcyn - School Management");
    // The loading view, with the logo in its ring, is what the first frame shows.
    auto* loading = home.findChild<QWidget*>("loadingView");
    // Checked before any wait, while the loading view is still up.
    ASSERT_TRUE(loading);
    auto* logo = loading->findChild<QLabel*>("loadingLogo");
    ASSERT_TRUE(logo);
    // A label whose image failed to load would hold a null pixmap.
    EXPECT_FALSE(logo->pixmap().isNull());
    bool text = false;
    for (auto* l : loading->findChildren<QLabel*>()) text |= l->text() == "Loading Halcyn...";
    EXPECT_TRUE(text);

    ASSERT_TRUE(waitForView(View::Setup));
    EXPECT_EQ(views, (QList<View>{View::Loading, View::Setup}));
    EXPECT_TRUE(qobject_cast<SchoolSetupScreen*>(home.currentWidget()));
}

TEST_F(StartUpTest, AStoredSchoolOpensTheMainWindow) {
    storeSchool("Green Valley School");
    AppInitializer& home = startRecording();
    ASSERT_TRUE(waitForView(View::Main));
    EXPECT_EQ(views, (QList<View>{View::Loading, View::Main}));
    // Searched inside the current page, so a label of another page cannot satisfy the test.
    auto* name = home.currentWidget()->findChild<QLabel*>("schoolName");
    ASSERT_TRUE(name);
    EXPECT_EQ(name->text(), "Green Valley School");
}

TEST_F(StartUpTest, AFailedOpenShowsTheErrorAndRetryOpensAgain) {
    storeNewerDatabase();
    AppInitializer& home = startRecording();
    ASSERT_TRUE(waitForView(View::Error));
    auto* text = home.currentWidget()->findChild<QLabel*>("errorText");
    ASSERT_TRUE(text);
    EXPECT_EQ(text->text(), "Error: This database was created by a newer version of Halcyn");

    // The cause goes away; Retry opens the whole database again.
    ASSERT_TRUE(QFile::remove(databasePath()));
    home.currentWidget()->findChild<fluent::FilledButton*>("retryButton")->click();
    ASSERT_TRUE(waitForView(View::Setup));
    // clearError and the load's start notify separately: no set-up page in between.
    EXPECT_EQ(views, (QList<View>{View::Loading, View::Error, View::Loading, View::Setup}));
}

TEST_F(StartUpTest, ASuccessfulSetUpSwitchesToTheMainWindow) {
    AppInitializer& home = startRecording();
    ASSERT_TRUE(waitForView(View::Setup));
    QWidget* setup = home.currentWidget();
    const std::pair<const char*, const char*> fields[] = {
        {"schoolNameBox", "Green Valley School"},
        {"emailBox", "office@greenvalley.edu.pk"},
        {"addressBox", "12 Canal Road, Lahore"},
        {"phoneBox", "042-35761234"},
    };
    for (const auto& [box, value] : fields) {
        // The box wraps an inner editor, and the key events go to that editor, as typing would.
        auto* b = setup->findChild<fluent::TextFormBox*>(box);
        QTest::keyClicks(b->editor(), value);
    }
    setup->findChild<fluent::FilledButton*>("completeSetupButton")->click();

    // The main window comes only after this dialog is answered, so the wait for it has to follow.
    ASSERT_TRUE(answerDialog("Success", "Continue"));
    ASSERT_TRUE(waitForView(View::Main));
    // The save's own loading does not take the page away.
    EXPECT_EQ(views, (QList<View>{View::Loading, View::Setup, View::Main}));
    EXPECT_EQ(home.currentWidget()->findChild<QLabel*>("schoolName")->text(),
              "Green Valley School");
    // Read back through the application's own database, to show that the typed values were stored
    // and not just displayed.
    const auto stored = await(context->database().getSchool());
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->email, "office@greenvalley.edu.pk");
}

TEST_F(StartUpTest, SchoolStoreWorkOfOtherPagesKeepsTheMainWindow) {
    storeSchool("Green Valley School");
    AppInitializer& home = startRecording();
    ASSERT_TRUE(waitForView(View::Main));
    // A QPointer turns null when its widget is destroyed, so the test can tell a kept page from a
    // rebuilt one.
    QPointer<QWidget> main = home.currentWidget();
    SchoolProvider& school = context->schoolProvider();
    // The main window's first loads run to their end before the file is swapped below.
    waitForQuiet();

    // A reload (as after an import) and a failed one leave the main window as it is.
    await(school.loadSchool());
    // An open connection could go on using the removed file; after the close, the next load has to
    // open the newer one and fail.
    await(context->database().closeDatabase());
    ASSERT_TRUE(QFile::remove(databasePath()));
    storeNewerDatabase();
    await(school.loadSchool());
    ASSERT_TRUE(school.error());
    // The condition is never true: this just gives a late view change 50 ms to show up before the
    // checks.
    waitUntil([] { return false; }, 50);
    EXPECT_EQ(home.currentWidget(), main.data());
    EXPECT_EQ(views, (QList<View>{View::Loading, View::Main}));

    // The school goes: the set-up page.
    ASSERT_TRUE(await(school.resetDatabaseAndRetry()));
    ASSERT_TRUE(waitForView(View::Setup));
    // The old page may be destroyed a little after the switch, so its end is waited for.
    EXPECT_TRUE(waitUntil([&] { return main.isNull(); }));
}

TEST_F(StartUpTest, AThemeChangeKeepsTheShownPageAndItsText) {
    AppInitializer& home = startRecording();
    ASSERT_TRUE(waitForView(View::Setup));
    QPointer<QWidget> page = home.currentWidget();
    auto* name = page->findChild<fluent::TextFormBox*>("schoolNameBox");
    // Half a name, never saved: it exists only in this box and would be lost if the page were
    // rebuilt.
    QTest::keyClicks(name->editor(), "Green Val");
    const QColor before = app->window()->palette().color(QPalette::Window);

    SettingsProvider& settings = context->settingsProvider();
    await(settings.setPrimaryColor(0xFF059669));
    // The accent is the new one at once, before the theme is applied again.
    EXPECT_EQ(primaryColor().rgba(), 0xFF059669u);
    await(settings.setThemeMode("Dark"));
    ASSERT_TRUE(waitUntil([] { return fluent::Theme::instance().isDark(); }));
    // This reads the rebuilt theme data, while primaryColor() above reads the live accent, so both
    // paths are covered.
    EXPECT_EQ(fluent::Theme::instance().data().accent.normal.rgba(), 0xFF059669u);
    EXPECT_NE(app->window()->palette().color(QPalette::Window), before);

    // The desktop going light changes nothing in "Dark"; in "System" it does.
    systemTheme->setDark(false);
    EXPECT_TRUE(fluent::Theme::instance().isDark());
    // The desktop went light while "Dark" was set, so switching to "System" has to pick up that
    // state without a new signal from the desktop.
    await(settings.setThemeMode("System"));
    EXPECT_TRUE(waitUntil([] { return !fluent::Theme::instance().isDark(); }));
    systemTheme->setDark(true);
    EXPECT_TRUE(waitUntil([] { return fluent::Theme::instance().isDark(); }));

    EXPECT_EQ(home.currentWidget(), page.data());
    EXPECT_EQ(name->text(), "Green Val");
}

TEST_F(StartUpTest, EachSettingsChangeRestylesTheWindowOnce) {
    struct Case {
        const char* name;
        quint32 accent;
        const char* mode;
        int restyles, announcements;
    };
    // The rows run in order, each starting from the settings the one before left. The first
    // changes only the accent, the second nothing, the third only the mode, the fourth only the
    // accent again, so a mode change must restyle without announcing an accent.
    const Case cases[] = {
        {"another accent", 0xFF059669, "Light", 1, 1},
        {"the same accent", 0xFF059669, "Light", 0, 0},
        {"dark mode", 0xFF059669, "Dark", 1, 0},
        {"back to the first accent", SettingsProvider::defaultPrimaryColor, "Dark", 1, 1},
    };
    startRecording();
    ASSERT_TRUE(waitForView(View::Setup));
    SettingsProvider& settings = context->settingsProvider();
    // Sets the mode the first row expects, so that row counts its accent change alone; the wait
    // lets this restyle finish before counting starts.
    await(settings.setThemeMode("Light"));
    waitForQuiet();
    fluent::Theme& kit = fluent::Theme::instance();
    for (const Case& c : cases) {
        int restyles = 0;
        int announcements = 0;
        const auto a = QObject::connect(&kit, &fluent::Theme::changed, [&] { ++restyles; });
        const auto b =
            QObject::connect(&kit, &fluent::Theme::accentChanged, [&] { ++announcements; });
        await(settings.setPrimaryColor(c.accent));
        await(settings.setThemeMode(QString::fromLatin1(c.mode)));
        // A restyle may arrive after the setters return; without this wait it would be missed or
        // counted in the next row.
        waitForQuiet();
        // The lambdas hold references to this row's counters, so they must be disconnected before
        // the counters go out of scope.
        QObject::disconnect(a);
        QObject::disconnect(b);
        EXPECT_EQ(restyles, c.restyles) << c.name;
        EXPECT_EQ(announcements, c.announcements) << c.name;
        // Holds for the row with no signals too: staying silent must not mean a wrong accent.
        EXPECT_EQ(kit.accent().rgba(), c.accent) << c.name;
    }
}

}  // namespace
