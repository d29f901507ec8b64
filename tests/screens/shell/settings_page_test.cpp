// The settings page over a test app context: the school card and its update, the accent,
// mode and font choices, the reset, the tutorials and update entries, and the database
// export and import through the scripted file dialogs, with the reload of every store.
#include "screens/shell/settings.h"

#include "app/app_initializer.h"
#include "app/halcyn_app.h"
#include "components/logo_picker.h"
#include "components/tutorials_dialog.h"
#include "database/database_helper.h"
#include "fluent/button.h"
#include "fluent/combo_box.h"
#include "fluent/content_dialog.h"
#include "fluent/info_bar.h"
#include "fluent/navigation_view.h"
#include "fluent/text_box.h"
#include "platform/clock.h"
#include "providers/class_provider.h"
#include "providers/event_provider.h"
#include "providers/exam_provider.h"
#include "providers/expense_provider.h"
#include "providers/fee_challan_provider.h"
#include "providers/parent_provider.h"
#include "providers/salary_provider.h"
#include "providers/school_provider.h"
#include "providers/settings_provider.h"
#include "providers/student_provider.h"
#include "providers/subject_provider.h"
#include "providers/teacher_provider.h"
#include "providers/timetable_provider.h"
#include "screens/shell/dashboard_screen.h"
#include "support/app_test.h"
#include "support/fake_file_dialogs.h"
#include "support/screen_test.h"
#include "support/scripted_update_ui.h"
#include "support/switchable_preferences.h"
#include "support/ui_test_helpers.h"
#include "support/worker_hold.h"
#include "utilities/custom_theme.h"

#include <dbgen/dbgen.h>

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

namespace {

// Two moments for the pinned clock. The fixture saves the school at kStored and the update test
// runs at kLater, so a created_at that still reads kStored proves the update left it alone while
// updated_at moved on.
const Timestamp kStored(QDate(2024, 3, 1), QTime(9, 0));
const Timestamp kLater(QDate(2025, 1, 15), QTime(10, 30));

// Each test starts with one saved school and no page. It calls showPage() itself when ready,
// drives the page through widgets found by object name, and then compares what the page shows with
// what lies behind it: the providers, the preferences or the database row. Most changes reach the
// page a little after the store has them, so the tests call settle() or waitUntil() between acting
// and reading the page.
class SettingsPageTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        applyTestTheme(false);
        m_app = std::make_unique<TestAppContext>(
            path(), QStringLiteral("http://127.0.0.1:9"), [this](AppContext::Services& s) {
                // The raw pointer has to be taken before the move, since `p` is null afterwards.
                // The context's services own the preferences; `prefs` only looks at them, to count
                // writes and to make them fail.
                auto p = std::make_unique<SwitchablePreferences>(s.preferencesFile);
                prefs = p.get();
                s.preferences = std::move(p);
                // Hands out the fixture's own shared object each time, so whatever an update check
                // reports ends up in `updates->events`, where the test can read it.
                s.updateUi = [this](QWidget*) {
                    return updates;
                };
            });
        // The clock stays pinned until SetUp returns, which dates the saved school at kStored. A
        // test that needs another time opens its own ScopedClock.
        ScopedClock at(kStored);
        SchoolModel school;
        school.name = QStringLiteral("Green Valley School");
        school.address = QStringLiteral("12 Canal Road, Lahore");
        school.phone = QStringLiteral("042-1234567");
        school.email = QStringLiteral("office@greenvalley.edu.pk");
        school.website = QStringLiteral("www.greenvalley.edu.pk");
        school.establishedYear = QStringLiteral("1995");
        // The school must be stored before any page is built. If the save fails, the fatal
        // assertion in SetUp keeps the test body from running at all.
        ASSERT_TRUE(await(ctx().schoolProvider().saveSchool(school)));
        m_window->resize(1100, 1400);
    }
    void TearDown() override {
        // The page was built on the context and sits in the window, so it goes before the base
        // class tears down. Qt takes a deleted child off its parent, so the window will not delete
        // it a second time, and deleting null does no harm when a test never made a page.
        delete page;
        // The theme's colour is set through a free function, not through this test's context, so
        // an accent chosen by one test is put back here before the next one runs.
        setPrimaryColor(QColor::fromRgba(SettingsProvider::defaultPrimaryColor));
        ScreenTest::TearDown();
    }

    AppContext& ctx() { return *m_app->context; }
    SettingsProvider& settings() { return ctx().settingsProvider(); }

    // Builds the page on the current state of the stores and remembers it in `page`. A test that
    // wants a second page deletes the first one before calling this again, because only the newest
    // pointer is kept.
    Settings* showPage() {
        page = new Settings(ctx(), m_window.get());
        m_window->layout()->addWidget(page);
        m_window->show();
        return page;
    }
    // Finds a widget by object name and type; a button with the right name but another class does
    // not match. A failed lookup is reported by name and null is returned, because EXPECT does not
    // end the test.
    template <typename T = QAbstractButton>
    T* child(const QString& name) const {
        T* w = page->findChild<T*>(name);
        EXPECT_NE(w, nullptr) << name.toStdString();
        return w;
    }
    fluent::TextFormBox* box(const QString& name) const { return child<fluent::TextFormBox>(name); }
    QString label(const QString& name) const {
        // isVisibleTo(page) also takes hidden containers between the label and the page into
        // account, so a label inside a collapsed section reads "<hidden>" too. It does not depend
        // on whether the window itself is on screen.
        auto* l = child<QLabel>(name);
        return l && l->isVisibleTo(page) ? l->text() : QStringLiteral("<hidden>");
    }
    // A file in the test's folder that holds text, not a database.
    QString textFile(const QString& name) const {
        // The QFile closes when the function returns, so the text is flushed to disk before the
        // caller passes the name on.
        QFile f(path(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("just some text");
        return f.fileName();
    }
    // The floating bars shown; the page's own error notification is not one of them.
    QStringList shownBars() const {
        // A bar is listed as its title, a colon and its message. "Success: Database exported
        // successfully" is kept, while anything that starts with "Error: " is dropped, so an empty
        // result speaks only for bars with another title.
        QStringList out;
        for (const QString& b : bars())
            if (!b.startsWith("Error: "))
                out << b;
        return out;
    }
    // One refresh of the page after the stores' notifications.
    static void settle() {
        // The condition never holds, so the wait always runs to its limit and gives a deferred
        // refresh time to happen.
        waitUntil([] { return false; }, 20);
    }
    // Reads the row with plain SQL instead of asking the provider, so the checks see what was
    // really written, nulls included.
    Row storedSchool() {
        return await(db()->rawQuery(QStringLiteral(
                         "SELECT name, website, principal_name, created_at, updated_at "
                         "FROM schools")))
            .value(0);
    }
    // Returns every marked swatch rather than the first, so a comparison with a one-element list
    // also fails when two are marked at once. The object names carry the colour as eight hex
    // digits, alpha first.
    QStringList markedSwatches() const {
        QStringList out;
        for (QAbstractButton* s : page->findChildren<QAbstractButton*>()) {
            if (s->objectName().startsWith("swatch:") && s->property("selected").toBool())
                out << s->objectName();
        }
        return out;
    }
    // The open dialog titled so, or null.
    static fluent::ContentDialog* openDialogTitled(const QString& title) {
        // Dialogs are windows of their own, so they are looked for among the application's
        // top-level widgets and not below the page. The visibility check passes over one that is
        // closed but not yet deleted.
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* d = qobject_cast<fluent::ContentDialog*>(w);
            auto* t = d && d->isVisible() ? d->findChild<QLabel*>("dialogTitle") : nullptr;
            if (t && t->text() == title)
                return d;
        }
        return nullptr;
    }
    // Waits for such a dialog; null when none came.
    static fluent::ContentDialog* dialogTitled(const QString& title) {
        fluent::ContentDialog* found = nullptr;
        // The lambda stores each lookup in `found`, so after a timeout it holds the null of the
        // last try and callers can assert on it.
        waitUntil([&] { return (found = openDialogTitled(title)) != nullptr; });
        return found;
    }
    static QStringList dialogTexts(fluent::ContentDialog* d) {
        QStringList out;
        // The title is left out because the dialog was found by it. Comparing the result with a
        // single string also shows that no other label carries text.
        for (QLabel* l : d->findChildren<QLabel*>())
            if (l->objectName() != "dialogTitle" && !l->text().isEmpty())
                out << l->text();
        return out;
    }

    // Owned by the context's services, valid once SetUp has built the context.
    SwitchablePreferences* prefs = nullptr;
    std::shared_ptr<ScriptedUpdateUi> updates = std::make_shared<ScriptedUpdateUi>();
    // Deleted by TearDown, although it is also a child of the window. Null until showPage() runs.
    Settings* page = nullptr;
};

}  // namespace

// The clock is pinned for the whole test, so updated_at can be compared with kLater exactly. The
// edits cover three ways a field changes: typed text added to the old value, a value blanked out,
// and a value with spaces around it.
TEST_F(SettingsPageTest, UpdatingTheSchoolKeepsItsCreationTimeAndClosesTheForm) {
    ScopedClock clock(kLater);
    showPage();
    EXPECT_EQ(label("summaryName"), "Green Valley School");
    EXPECT_EQ(label("summaryEmail"), "office@greenvalley.edu.pk");
    EXPECT_EQ(label("summaryPhone"), "Phone: 042-1234567");
    EXPECT_FALSE(child<QWidget>("schoolForm")->isVisibleTo(page));

    auto* toggle = child<fluent::Button>("schoolFormToggle");
    toggle->click();
    EXPECT_EQ(toggle->text(), "Collapse");
    EXPECT_FALSE(child<QWidget>("schoolSummary")->isVisibleTo(page));
    EXPECT_EQ(box("schoolNameBox")->text(), "Green Valley School");
    EXPECT_EQ(box("websiteBox")->text(), "www.greenvalley.edu.pk");
    EXPECT_EQ(box("establishedYearBox")->text(), "1995");
    EXPECT_EQ(box("principalNameBox")->text(), "");

    // Real key events go to the inner editor. They land behind the existing text, which gives
    // "Green Valley School Campus" below.
    QTest::keyClicks(box("schoolNameBox")->editor(), " Campus");
    // Three blanks count as no website and end up as null in the row; the spaces around "Mr. Khan"
    // are trimmed before it is stored.
    box("websiteBox")->setText("   ");
    box("principalNameBox")->setText("  Mr. Khan  ");

    // While the store writes, the button is disabled and busy.
    auto* update = child<fluent::FilledButton>("updateSchoolButton");
    {
        // Holds the database worker until the closing brace, so the update cannot finish while the
        // busy state is being checked. Without it the write could be over before the first look at
        // the button.
        WorkerHold hold(db());
        update->click();
        ASSERT_TRUE(waitUntil([&] { return update->isBusy(); }));
        EXPECT_FALSE(update->isEnabled());
        EXPECT_EQ(update->busyText(), "Updating...");
    }
    // The bar marks the end of the update, so the form, the button and the row are read only after
    // it has appeared.
    ASSERT_TRUE(waitUntil([&] { return !shownBars().isEmpty(); }));
    EXPECT_EQ(shownBars(), QStringList{"Success: School information updated successfully!"});
    EXPECT_FALSE(child<QWidget>("schoolForm")->isVisibleTo(page));
    EXPECT_EQ(toggle->text(), "Update School");
    EXPECT_TRUE(update->isEnabled());
    EXPECT_EQ(label("summaryName"), "Green Valley School Campus");

    const Row row = storedSchool();
    EXPECT_EQ(row.value("name").toDisplayString(), "Green Valley School Campus");
    // Tests for null and not for empty text, since a blank website has to be stored as no value.
    EXPECT_TRUE(row.value("website").isNull());
    EXPECT_EQ(row.value("principal_name").toDisplayString(), "Mr. Khan");
    EXPECT_EQ(row.value("created_at").toDisplayString(), kStored.toIsoString());
    EXPECT_EQ(row.value("updated_at").toDisplayString(), kLater.toIsoString());
}

// First an edit is cancelled: the summary keeps the stored name, and reopening the form fills it
// from the store again instead of keeping the dropped text. Then a form with three bad fields is
// submitted, which must leave the row, the bars and the open form as they were.
TEST_F(SettingsPageTest, CancelDropsEditsAndFailedChecksStopTheUpdate) {
    showPage();
    auto* toggle = child<fluent::Button>("schoolFormToggle");
    toggle->click();
    box("schoolNameBox")->setText("Something Else");
    child("cancelSchoolButton")->click();
    EXPECT_EQ(label("summaryName"), "Green Valley School");
    toggle->click();
    EXPECT_EQ(box("schoolNameBox")->text(), "Green Valley School");

    // Two blanks fail the required check just as an empty name does, and "office@school" fails
    // because its domain has no dot. All three messages appear after one click, so the checks do
    // not stop at the first failure, and the untouched address gets none.
    box("schoolNameBox")->setText("  ");
    box("emailBox")->setText("office@school");
    box("phoneBox")->setText("");
    child("updateSchoolButton")->click();
    settle();
    EXPECT_EQ(box("schoolNameBox")->message(), "School name is required");
    EXPECT_EQ(box("emailBox")->message(), "Enter a valid email address");
    EXPECT_EQ(box("phoneBox")->message(), "Phone number is required");
    EXPECT_EQ(box("addressBox")->message(), "");
    EXPECT_TRUE(shownBars().isEmpty());
    EXPECT_EQ(storedSchool().value("name").toDisplayString(), "Green Valley School");
    EXPECT_TRUE(child<QWidget>("schoolForm")->isVisibleTo(page));
}

TEST_F(SettingsPageTest, AFailedUpdateAnswersWithAnErrorDialog) {
    showPage();
    child<fluent::Button>("schoolFormToggle")->click();
    // The file's place becomes a folder: the next open of the database fails.
    await(ctx().database().closeDatabase());
    ASSERT_TRUE(QFile::remove(databasePath()));
    ASSERT_TRUE(QDir().mkpath(databasePath()));

    // No field was edited, so the stored values pass the form's checks and the failure comes from
    // the store itself.
    child("updateSchoolButton")->click();
    fluent::ContentDialog* dialog = dialogTitled("Error");
    ASSERT_TRUE(dialog);
    // The tail of the message comes from the database layer, so it is taken from the provider
    // instead of being spelled out here.
    const std::optional<QString> error = ctx().schoolProvider().error();
    ASSERT_TRUE(error);
    EXPECT_EQ(dialogTexts(dialog), QStringList{"Failed to update school details: " + *error});
    dialog->findChild<fluent::Button*>("OK")->click();
    EXPECT_TRUE(waitUntil([&] { return !openDialogTitled("Error"); }));
    // A failed update leaves the form open, unlike a successful one, which collapses it.
    EXPECT_TRUE(child<QWidget>("schoolForm")->isVisibleTo(page));
    EXPECT_TRUE(shownBars().isEmpty());
}

TEST_F(SettingsPageTest, TheSummaryShowsThePhoneAndLogoOnlyWhenThereAreSome) {
    const QString logo = writeImage("logo.png", QSize(80, 50));
    // A few hundred bytes that once cost a gigabyte on their way to the boxes.
    const QString wide = writeImage("wide.png", QSize(100'000, 1));
    // `phoneLine` is what label() should return, so "<hidden>" stands for a line that is not shown
    // at all. The first case clears the phone the fixture saved; the other two add a logo of
    // ordinary and of extreme shape.
    const struct {
        const char* phone;
        std::optional<QString> logo;
        const char* phoneLine;
        bool logoShown;
    } cases[] = {
        {"", std::nullopt, "<hidden>", false},
        {"0300-1112223", logo, "Phone: 0300-1112223", true},
        {"0300-1112223", wide, "Phone: 0300-1112223", true},
    };
    showPage();
    for (const auto& c : cases) {
        // Works on a copy of the current school, so the fields not under test keep their values.
        // The update goes through the provider while the page is open, which also shows that the
        // summary follows the store.
        SchoolModel school = *ctx().schoolProvider().school();
        school.phone = QString::fromLatin1(c.phone);
        school.logoPath = c.logo;
        ASSERT_TRUE(await(ctx().schoolProvider().updateSchool(school)));
        settle();
        EXPECT_EQ(label("summaryPhone"), c.phoneLine);
        auto* box = child<LogoBox>("summaryLogo");
        // The image may arrive later than the text. The result of this wait is not asserted,
        // because the checks that follow report a timeout with the actual values.
        waitUntil([&] { return box->showsImage() == c.logoShown; });
        EXPECT_EQ(box->isVisibleTo(page), c.logoShown);
        EXPECT_EQ(box->showsImage(), c.logoShown);
    }
    // The last case left the very wide logo stored, so the pictures show how the open form and the
    // page layout cope with it at both sizes and in both modes.
    child<QAbstractButton>("schoolFormToggle")->click();
    settle();
    for (const QSize size : {QSize(1024, 640), QSize(1280, 800)})
        for (const bool dark : {false, true}) {
            applyTestTheme(dark);
            m_window->resize(size);
            settle();
            screenshot(page, QStringLiteral("settings_wide_logo_%1_%2")
                                 .arg(size.width())
                                 .arg(dark ? "dark" : "light"));
        }
    applyTestTheme(false);
}

// Follows one colour through the whole chain: the click, the provider's value, the stored
// preference, the change notification and, after a refresh, the mark on the swatch.
TEST_F(SettingsPageTest, ASwatchWritesItsColourAndOnlyTheMatchingOneIsMarked) {
    showPage();
    settle();
    EXPECT_EQ(page->findChildren<QAbstractButton*>(QRegularExpression("^swatch:")).size(), 40);
    EXPECT_EQ(markedSwatches(), QStringList{"swatch:FF464EB8"});

    QSignalSpy notified(&settings(), &Provider::changed);
    child("swatch:FF059669")->click();
    EXPECT_EQ(settings().primaryColor(), 0xFF059669u);
    // 0xFF059669 is 4278190080 for the alpha byte plus 366185 for the rest, 4278556265 in all.
    // That is above the largest signed 32-bit number, hence the 64-bit read.
    EXPECT_EQ(prefs->value(SettingsProvider::primaryColorKey)->toLongLong(), 4278556265LL);
    settle();
    EXPECT_EQ(markedSwatches(), QStringList{"swatch:FF059669"});

    // The chosen one again writes the same value again.
    const int writes = prefs->writes;
    child("swatch:FF059669")->click();
    EXPECT_EQ(prefs->writes, writes + 1);
    EXPECT_EQ(notified.size(), 2);
    settle();
    EXPECT_EQ(markedSwatches(), QStringList{"swatch:FF059669"});

    // Matched on all 32 bits: the same colour at another alpha is not in the palette.
    await(settings().setPrimaryColor(0x80059669));
    settle();
    EXPECT_TRUE(markedSwatches().isEmpty());
}

// The boxes both show the store's values and change them. If showing a value counted as a choice,
// each refresh would write the setting back, so the test compares write counts on both paths.
TEST_F(SettingsPageTest, ModeAndFontBoxesWriteOnlyOnAUsersChoice) {
    showPage();
    settle();
    auto* mode = child<fluent::ComboBox>("themeModeBox");
    auto* font = child<fluent::ComboBox>("fontFamilyBox");
    EXPECT_EQ(mode->currentText(), "System");
    EXPECT_EQ(font->currentText(), "Geist");

    // The store's own changes only show.
    await(settings().setThemeMode("Dark"));
    await(settings().setFontFamily("Poppins"));
    // Counted before settle(), so a write caused by the boxes taking over "Dark" and "Poppins"
    // would show up in the later comparison.
    const int writes = prefs->writes;
    settle();
    EXPECT_EQ(mode->currentText(), "Dark");
    EXPECT_EQ(font->currentText(), "Poppins");
    await(settings().setThemeMode("dark"));  // no such entry: the placeholder, the word kept
    settle();
    EXPECT_EQ(mode->currentIndex(), -1);
    EXPECT_EQ(settings().themeMode(), "dark");
    // The one extra write is the setThemeMode call above; the box's change to no selection added
    // none.
    EXPECT_EQ(prefs->writes, writes + 1);

    // A user's choice writes.
    mode->choose(1);
    EXPECT_EQ(settings().themeMode(), "Light");
    font->choose(0);
    EXPECT_EQ(settings().fontFamily(), "Geist");
    // Three writes since the count was taken: "dark" from the store, then one for each of the two
    // choices.
    EXPECT_EQ(prefs->writes, writes + 3);
    EXPECT_EQ(prefs->value(SettingsProvider::themeModeKey)->toString(), "Light");

    // Each entry carries a font of its own family, so the list previews the fonts by their names.
    for (int i = 0; i < font->count(); ++i)
        EXPECT_EQ(font->itemData(i, Qt::FontRole).value<QFont>().family(), font->itemText(i));
    // "Sepia" is no known mode and gets the same icon as "System", which shows the fallback for
    // unknown words.
    const std::pair<const char*, Icon> icons[] = {{"System", Icon::Settings},
                                                  {"Light", Icon::WeatherSunny},
                                                  {"Dark", Icon::WeatherMoon},
                                                  {"Sepia", Icon::Settings}};
    for (const auto& [word, glyph] : icons)
        EXPECT_EQ(Settings::getThemeIcon(word).icon(), glyph) << word;
}

// Runs the same steps twice, once with working preferences and once with failing ones. The reset
// has to wait for the result before it reports: success gives a floating bar, failure only the
// notification inside the page.
TEST_F(SettingsPageTest, ResetIsAwaitedAndOnlyASuccessShowsItsBar) {
    for (const bool fails : {false, true}) {
        SCOPED_TRACE(fails ? "failing" : "succeeding");
        // Bars of the first round would satisfy the checks of the second, so the list is emptied,
        // and the old page is deleted before showPage() overwrites the pointer.
        m_bars->shown.clear();
        delete page;
        showPage();
        // A colour other than the default makes the effect of the reset visible. It is set before
        // failures are switched on, because this write has to succeed in both rounds.
        await(settings().setPrimaryColor(0xFF059669));
        prefs->failWrites = fails;
        child("resetSettingsButton")->click();
        fluent::ContentDialog* dialog = dialogTitled("Reset Settings");
        ASSERT_TRUE(dialog);
        EXPECT_EQ(dialogTexts(dialog),
                  QStringList{"Are you sure you want to reset all settings to default values? "
                              "This action cannot be undone."});
        dialog->findChild<fluent::Button*>("Reset")->click();
        auto* errorBar = child<fluent::InfoBar>("settingsErrorBar");
        if (!fails) {
            ASSERT_TRUE(waitUntil([&] { return !shownBars().isEmpty(); }));
            EXPECT_EQ(
                shownBars(),
                QStringList{"Settings Reset: All settings have been reset to default values"});
            EXPECT_EQ(settings().primaryColor(), SettingsProvider::defaultPrimaryColor);
            EXPECT_FALSE(errorBar->isVisibleTo(page));
        } else {
            ASSERT_TRUE(waitUntil([&] { return errorBar->isVisibleTo(page); }));
            EXPECT_EQ(errorBar->message(), "Failed to reset settings: disk full");
            // Gives a wrongly shown success bar time to appear before its absence is checked.
            settle();
            EXPECT_TRUE(shownBars().isEmpty());
            // When the write fails, the accent in memory stays at the chosen value too, so the
            // provider and the preferences do not drift apart.
            EXPECT_EQ(settings().primaryColor(), 0xFF059669u);
        }
        prefs->failWrites = false;
    }
}

TEST_F(SettingsPageTest, TutorialsAndTheManualUpdateCheck) {
    showPage();
    EXPECT_EQ(label("currentVersion"), "Current Version: 1.0.0");

    child("checkForUpdatesButton")->click();
    // The check reports its progress step by step. At least three events mean it has got past its
    // start; only the first and the last are compared, so the steps between them may vary.
    ASSERT_TRUE(waitUntil([&] { return updates->events.size() >= 3; }));
    EXPECT_EQ(updates->events.first(), "checking");
    EXPECT_TRUE(updates->events.last().startsWith("error: "))
        << updates->events.last().toStdString();

    child("watchTutorialsButton")->click();
    // click() has to return before the dialog can be looked for, so the page must open this modal
    // dialog without blocking inside the click.
    auto* tutorials = waitForWindow<TutorialsDialog>("tutorialsDialog");
    ASSERT_TRUE(tutorials);
    EXPECT_TRUE(tutorials->isModal());
    // Closes the dialog again, so that no modal window is left open when the test ends.
    pressEscape(tutorials);
}

TEST_F(SettingsPageTest, CancelledExportOrImportIsSilent) {
    showPage();
    auto* exportButton = child<fluent::FilledButton>("exportDatabaseButton");
    auto* importButton = child<fluent::Button>("importDatabaseButton");
    for (QAbstractButton* button : {static_cast<QAbstractButton*>(exportButton),
                                    static_cast<QAbstractButton*>(importButton)}) {
        // Both kinds of dialog get a cancelled answer, so the loop does not need to know which one
        // a button opens. The answer left over is a cancel as well and cannot disturb the next
        // round.
        m_app->fileDialogs->queueSave(std::nullopt);
        m_app->fileDialogs->queueOpen(std::nullopt);
        button->click();
        // Cancelling must also end the loading state; otherwise both buttons would stay disabled.
        ASSERT_TRUE(waitUntil([&] { return !settings().isLoading(); }));
        settle();
        EXPECT_TRUE(exportButton->isEnabled());
        EXPECT_TRUE(importButton->isEnabled());
        EXPECT_FALSE(exportButton->isBusy());
    }
    EXPECT_TRUE(shownBars().isEmpty());
    // A cancel is not an error, so the provider must not hold one either; the page's notification
    // would show it.
    EXPECT_EQ(settings().error(), std::nullopt);
    EXPECT_FALSE(child<fluent::InfoBar>("settingsErrorBar")->isVisibleTo(page));
}

TEST_F(SettingsPageTest, ExportWritesABackupWhileBothButtonsWait) {
    showPage();
    auto* exportButton = child<fluent::FilledButton>("exportDatabaseButton");
    auto* importButton = child<fluent::Button>("importDatabaseButton");
    const QString backup = path("backup.db");
    m_app->fileDialogs->queueSave(backup);
    {
        // With the worker held, the export stays under way long enough to check that it blocks the
        // import button as well. The brace releases it and the export runs to its end.
        WorkerHold hold(db());
        exportButton->click();
        ASSERT_TRUE(waitUntil([&] { return exportButton->isBusy(); }));
        EXPECT_FALSE(exportButton->isEnabled());
        EXPECT_FALSE(importButton->isEnabled());
        EXPECT_EQ(exportButton->busyText(), "");  // the ring alone
    }
    ASSERT_TRUE(waitUntil([&] { return !shownBars().isEmpty(); }));
    EXPECT_EQ(shownBars(), QStringList{"Success: Database exported successfully"});
    // The bar can come before the page has refreshed its buttons, so they are read one refresh
    // later.
    settle();
    EXPECT_TRUE(exportButton->isEnabled());
    EXPECT_FALSE(exportButton->isBusy());

    // Opens the backup as a database in its own right and reads the fixture's school from it,
    // which shows more than the mere existence of a file.
    auto copy = await(SqliteDatabase::open(backup, OpenOptions{}));
    EXPECT_EQ(
        await(copy->rawQuery("SELECT name FROM schools")).value(0).value("name").toDisplayString(),
        "Green Valley School");
    await(copy->close());
}

// The success bar must come last: by then the file has been replaced and all twelve stores have
// loaded from the new one. The test therefore records the stores at the very moment the bar is
// shown, not when the wait below happens to notice it.
TEST_F(SettingsPageTest, ImportReplacesTheDatabaseAndReloadsEveryStoreBeforeItsBar) {
    const QString incoming = path("incoming.db");
    // Small numbers keep the file quick to make, yet each of the eleven lists checked below must
    // come out with at least one entry.
    dbgen::GenerateOptions options;
    options.students = 40;
    options.teachers = 6;
    options.classes = 3;
    options.sections = 2;
    options.months = 2;
    options.expenses = 12;
    options.events = 6;
    options.now = kLater;
    await(dbgen::generateFile(incoming, options));

    showPage();
    AppContext& c = ctx();
    // What every store holds at the moment the bar appears.
    QStringList atBar;
    // Describes all the stores as a list of words: one "loading" for each store still at work,
    // then "filled" or "empty" for the eleven lists, then the school's name. When all is done
    // there are exactly twelve entries, so a single store still loading makes the list too long
    // and the comparison fails.
    auto snapshot = [&] {
        QStringList s;
        const Provider* stores[] = {
            &c.schoolProvider(), &c.studentProvider(),   &c.teacherProvider(),
            &c.parentProvider(), &c.classProvider(),     &c.feeChallanProvider(),
            &c.salaryProvider(), &c.timetableProvider(), &c.subjectProvider(),
            &c.examProvider(),   &c.eventProvider(),     &c.expenseProvider()};
        for (const Provider* p : stores)
            if (p->isLoading())
                s << "loading";
        const qsizetype sizes[] = {
            c.studentProvider().students().size(),     c.teacherProvider().teachers().size(),
            c.parentProvider().parents().size(),       c.classProvider().classes().size(),
            c.feeChallanProvider().challans().size(),  c.salaryProvider().salaries().size(),
            c.timetableProvider().timetables().size(), c.subjectProvider().subjects().size(),
            c.examProvider().exams().size(),           c.eventProvider().events().size(),
            c.expenseProvider().expenses().size()};
        for (qsizetype n : sizes) s << (n > 0 ? "filled" : "empty");
        s << (c.schoolProvider().school() ? c.schoolProvider().school()->name : "no school");
        return s;
    };
    // An application-wide filter sees the Show event while it is being delivered, before any later
    // step can change the stores. The page's own error notification is passed over by name, and
    // returning false lets every event go on to its receiver. The callback is a std::function
    // because a local class cannot use the test's local variables directly.
    struct BarWatch : QObject {
        std::function<void()> onShow;
        bool eventFilter(QObject* o, QEvent* e) override {
            if (e->type() == QEvent::Show && qobject_cast<fluent::InfoBar*>(o) &&
                o->objectName() != "settingsErrorBar")
                onShow();
            return false;
        }
    } watch;
    watch.onShow = [&] {
        atBar = snapshot();
    };
    // Installed before the click, so the bar cannot slip by, and removed once it has been seen,
    // since later bars would overwrite the snapshot.
    qApp->installEventFilter(&watch);

    m_app->fileDialogs->queueOpen(incoming);
    child("importDatabaseButton")->click();
    // An import together with the reload of every store takes longer than a single action, hence
    // the explicit, larger limit.
    ASSERT_TRUE(waitUntil([&] { return !shownBars().isEmpty(); }, 20000));
    qApp->removeEventFilter(&watch);
    EXPECT_EQ(shownBars(), QStringList{"Success: Database imported successfully"});

    // Eleven times "filled" plus the name of the generated school; the fixture's "Green Valley
    // School" here would mean the school was not reloaded.
    QStringList expected(11, "filled");
    expected << "Crescent Valley School";
    EXPECT_EQ(atBar, expected);
    // Matches options.students, so the list holds the whole imported set and not only a part of
    // it.
    EXPECT_EQ(c.studentProvider().students().size(), 40);
    settle();
    EXPECT_EQ(label("summaryName"), "Crescent Valley School");
}

TEST_F(SettingsPageTest, AFailedImportShowsInThePageUntilClosed) {
    showPage();
    m_app->fileDialogs->queueOpen(textFile("notes.db"));
    child("importDatabaseButton")->click();
    auto* errorBar = child<fluent::InfoBar>("settingsErrorBar");
    ASSERT_TRUE(waitUntil([&] { return errorBar->isVisibleTo(page); }));
    EXPECT_EQ(errorBar->title(), "Error");
    // Only the start is fixed; the rest is the reason given from further down.
    EXPECT_TRUE(errorBar->message().startsWith("Failed to import database: "))
        << errorBar->message().toStdString();
    EXPECT_TRUE(shownBars().isEmpty());
    // A file that is no database must not take the place of the current one, so the old school can
    // still be read.
    EXPECT_EQ(storedSchool().value("name").toDisplayString(), "Green Valley School");

    // The error belongs to the provider, so closing the notification clears it there at once; the
    // bar itself goes with the next refresh.
    errorBar->findChild<fluent::IconButton*>()->click();
    EXPECT_EQ(settings().error(), std::nullopt);
    settle();
    EXPECT_FALSE(errorBar->isVisibleTo(page));
}

TEST_F(SettingsPageTest, Screenshots) {
    if (!screenshotsWanted())
        GTEST_SKIP() << "HALCYN_SCREENSHOT_DIR not set";
    showPage();
    m_window->resize(1100, 1150);
    for (const bool dark : {false, true}) {
        applyTestTheme(dark);
        settle();
        screenshot(page, dark ? "settings_dark" : "settings_light");
    }
    // Another accent, as the settings store sets it before the theme follows.
    await(settings().setPrimaryColor(0xFF059669));
    // The store and the theme are set separately here, as nothing in this fixture passes the
    // colour from one to the other. Both are put back below for the last picture.
    setPrimaryColor(QColor::fromRgba(0xFF059669));
    for (const bool dark : {false, true}) {
        applyTestTheme(dark);
        settle();
        screenshot(page, dark ? "settings_accent_dark" : "settings_accent_light");
    }
    await(settings().setPrimaryColor(SettingsProvider::defaultPrimaryColor));
    setPrimaryColor(QColor::fromRgba(SettingsProvider::defaultPrimaryColor));
    applyTestTheme(false);
    m_app->fileDialogs->queueOpen(textFile("notes.db"));
    child("importDatabaseButton")->click();
    // The failed import must have brought up its notification before the form is opened, as the
    // last picture shows the two together.
    waitUntil([&] { return child<fluent::InfoBar>("settingsErrorBar")->isVisibleTo(page); });
    child<fluent::Button>("schoolFormToggle")->click();
    m_window->resize(1100, 1700);
    settle();
    screenshot(page, "settings_form_and_error_light");
}

namespace {

// The settings page in the program's window, at the sizes a clerk's screen gives it.
class SettingsInWindowTest : public AppTest {
protected:
    // The order matters: the context first, then the school in it, and only then the program,
    // which is expected to go to its main view with a school present. waitForQuiet() comes last,
    // so the tests begin after the start-up work.
    void SetUp() override {
        AppTest::SetUp();
        makeContext();
        SchoolModel school;
        school.name = QStringLiteral("Green Valley School");
        school.address = QStringLiteral("12 Canal Road, Lahore");
        school.phone = QStringLiteral("042-1234567");
        school.email = QStringLiteral("office@greenvalley.edu.pk");
        ASSERT_TRUE(await(context->schoolProvider().saveSchool(school)));
        startApp();
        ASSERT_TRUE(waitUntil(
            [&] { return app->initializer()->currentView() == AppInitializer::View::Main; }));
        waitForQuiet();
    }
    fluent::NavigationView* navigation() const {
        // The cast holds only while the dashboard is the current widget, which SetUp has waited
        // for.
        return qobject_cast<DashboardScreen*>(app->initializer()->currentWidget())
            ->navigationView();
    }
    // A settings page made anew, as each choice of its item makes it, at its top.
    Settings* openSettings() {
        // Goes by way of item 0 so that choosing item 12 is a real change and builds a new page.
        // Widgets found on the page of an earlier call must not be used after this.
        navigation()->setSelectedIndex(0);
        navigation()->setSelectedIndex(12);
        auto* page = qobject_cast<Settings*>(navigation()->currentPage());
        settle();
        return page;
    }
    static void settle() {
        waitUntil([] { return false; }, 60);
    }
    // The part of `w` inside the page's scrolled view.
    static QRect shownPart(Settings* page, QWidget* w) {
        QWidget* view = page->findChild<QScrollArea*>("pageScroll")->viewport();
        // Moves the widget's rectangle into the viewport's coordinates and cuts off what lies
        // outside. A bar 60 high whose top is at 600 in a view 640 high leaves 40, so only a
        // result as large as the widget means it is fully in view.
        return QRect(w->mapTo(view, QPoint()), w->size()).intersected(view->rect());
    }
    QString textFile(const QString& name) const {
        QFile f(path(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("just some text");
        return f.fileName();
    }
};

}  // namespace

// Below the last section the notification lies out of view at either window size; it comes
// into view with the failure, whichever button failed.
TEST_F(SettingsInWindowTest, AFailedImportOrExportBringsItsNotificationIntoView) {
    // `script` queues the dialog's answer as a function, so it runs right before each click and
    // again for each window size. `text` is only the start of the message, since the reason behind
    // it varies.
    struct Case {
        const char* what;
        const char* button;
        std::function<void()> script;
        const char* text;
    };
    const Case cases[] = {
        {"a file that is no database", "importDatabaseButton",
         [&] { dialogs->queueOpen(textFile("notes.db")); }, "Failed to import database: "},
        {"a backup into a folder that is not there", "exportDatabaseButton",
         [&] { dialogs->queueSave(path("gone/backup.db")); }, "Failed to export database: "},
    };
    for (const QSize size : {QSize(1024, 640), QSize(1280, 800)}) {
        app->window()->resize(size);
        for (const Case& c : cases) {
            SCOPED_TRACE(QStringLiteral("%1 at %2x%3")
                             .arg(QLatin1String(c.what))
                             .arg(size.width())
                             .arg(size.height())
                             .toStdString());
            // Each case gets a new page that starts at its top, so the notification can only come
            // into view by scrolling. The bar is looked up again because it belongs to that page.
            Settings* page = openSettings();
            auto* errorBar = page->findChild<fluent::InfoBar*>("settingsErrorBar");
            c.script();
            page->findChild<QAbstractButton*>(QLatin1String(c.button))->click();
            // This only says that the bar is no longer hidden; it may still lie below the visible
            // part. The scrolling is waited for separately, and a failure prints how much of the
            // height was in view.
            ASSERT_TRUE(waitUntil([&] { return errorBar->isVisibleTo(page); }));
            EXPECT_TRUE(errorBar->message().startsWith(QLatin1String(c.text)))
                << errorBar->message().toStdString();
            EXPECT_TRUE(waitUntil([&] {
                return shownPart(page, errorBar).size() == errorBar->size();
            })) << "shown: "
                << shownPart(page, errorBar).height() << " of " << errorBar->height();
            // Wrapping the literal in std::string compares the characters; two plain literals
            // would be compared by address.
            if (screenshotsWanted() && c.button == std::string("importDatabaseButton")) {
                for (const char* mode : {"Light", "Dark"}) {
                    // The mode goes through the settings store here, because the running program
                    // follows it. The names come out like settings_error_1024x640_light, and the
                    // mode returns to light for the next case.
                    await(context->settingsProvider().setThemeMode(QLatin1String(mode)));
                    settle();
                    saveScreenshot(app->window(), QStringLiteral("settings_error_%1x%2_%3")
                                                      .arg(size.width())
                                                      .arg(size.height())
                                                      .arg(QString::fromLatin1(mode).toLower()));
                }
                await(context->settingsProvider().setThemeMode(QStringLiteral("Light")));
            }
            // The error outlives the page because the provider holds it. Left in place, the next
            // page would show its notification from the start and the wait for it would pass
            // without a new failure.
            context->settingsProvider().clearError();
        }
    }
}
