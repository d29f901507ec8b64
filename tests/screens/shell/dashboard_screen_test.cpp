/*
 * Exercises the main window's screen: its navigation pane, its title bar, the fonts made ahead for
 * its first frame, and the loads and update check that start once it is shown. Tests first make a
 * context, which the screen refers to, and then show the screen in a host widget that the fixture
 * owns. Much of what is checked happens later in the event loop, so tests wait for a condition
 * rather than reading the result straight after the call. The last test instead starts the whole
 * application, to picture its views.
 */
#include "screens/shell/dashboard_screen.h"
#include "app/app_initializer.h"
#include "fluent/fluent_icon.h"
#include "fluent/navigation_view.h"
#include "fluent/page.h"
#include "models/school_model.h"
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
#include "support/app_test.h"
#include "support/loopback_http_server.h"
#include "support/scripted_update_ui.h"
#include "support/ui_helpers.h"
#include "support/ui_test_helpers.h"
#include "utilities/custom_theme.h"

#include <dbgen/dbgen.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Owns the host windows, and through them the screens. A test may show more than one, and all of
// them stay alive until TearDown.
class DashboardScreenTest : public AppTest {
protected:
    // A main window in a window of its own, as the home view shows it.
    DashboardScreen* showDashboard() {
        // Needs makeContext() to have run, as it follows the context pointer. The screen is made
        // without a parent; adding it to the layout makes it the host's child, so deleting the
        // host deletes it too.
        auto* screen = new DashboardScreen(*context);
        auto* host = new QWidget();
        host->resize(1280, 800);
        (new QVBoxLayout(host))->addWidget(screen);
        hosts.emplace_back(host);
        host->show();
        return screen;
    }
    void TearDown() override {
        // The screens refer to the context, so they have to go before the base class takes it
        // down.
        hosts.clear();
        AppTest::TearDown();
    }
    // A logo of nullopt and one of an empty string are different inputs, and tests use both. The
    // assertion returns from this helper only, not from the test that called it.
    void saveSchool(std::optional<QString> logo) {
        SchoolModel school;
        school.name = "Green Valley School";
        school.logoPath = std::move(logo);
        ASSERT_TRUE(await(context->schoolProvider().saveSchool(school)));
    }

    std::vector<std::unique_ptr<QWidget>> hosts;
};

TEST_F(DashboardScreenTest, ThePaneHoldsTheFourteenPagesAndSelectsEach) {
    struct Item {
        const char* title;
        Icon glyph;
        const char* page;  // class of the page
    };
    // The position in this table is the item's index in the pane. Titles and glyphs alone don't
    // identify a page, as two items share Icon::Money, so the class name of the page is compared
    // too.
    const Item items[] = {
        {"Dashboard", Icon::Home, "DashboardHome"},
        {"Students", Icon::People, "StudentsScreen"},
        {"Teachers", Icon::HatGraduation, "TeachersScreen"},
        {"Parents", Icon::PeopleCommunity, "ParentsScreen"},
        {"Classes", Icon::Library, "ClassesScreen"},
        {"Subjects", Icon::BookOpen, "SubjectsScreen"},
        {"Timetable", Icon::CalendarLtr, "TimetableScreen"},
        {"Exams", Icon::ClipboardTask, "ExamScreen"},
        {"Fee Challans", Icon::ReceiptMoney, "FeeChallansScreen"},
        {"Salary Management", Icon::Money, "SalaryManagementScreen"},
        {"Events", Icon::CalendarStar, "EventsScreen"},
        {"Expenses", Icon::Money, "ExpensesScreen"},
        {"Settings", Icon::Settings, "Settings"},
        {"About Us", Icon::Info, "AboutUsScreen"},
    };
    makeContext();
    DashboardScreen* screen = showDashboard();
    fluent::NavigationView* nav = screen->navigationView();
    // This has to stop the test on failure, because the loop below uses indices 0 to 13.
    ASSERT_EQ(nav->count(), 14);
    EXPECT_EQ(nav->findChild<QWidget*>("navigationPane")->width(), 220);
    EXPECT_EQ(screen->selectedIndex(), 0);
    EXPECT_STREQ(nav->currentPage()->metaObject()->className(), "DashboardHome");

    // Footer items after the main ones; "Dashboard" again at the end.
    QList<int> order;
    for (int i = 13; i >= 0; --i) order.append(i);
    order.append(0);
    for (int i : order) {
        const Item& item = items[i];
        SCOPED_TRACE(item.title);
        fluent::NavigationItem* button = nav->item(i);
        EXPECT_EQ(button->text(), item.title);
        EXPECT_EQ(button->glyph().icon(), item.glyph);
        EXPECT_FALSE(button->glyph().isNull());
        // A QPointer becomes null when its widget is destroyed, which is how the end of the old
        // page is noticed below.
        QPointer<QWidget> before = nav->currentPage();
        button->click();
        EXPECT_EQ(screen->selectedIndex(), i);
        auto* page = qobject_cast<fluent::Page*>(nav->currentPage());
        ASSERT_TRUE(page);
        // A page whose loading face covers its header has its title once its first load ends.
        EXPECT_TRUE(waitUntil([&] { return !page->title().isEmpty(); }));
        EXPECT_STREQ(page->metaObject()->className(), item.page);
        // Pages are made anew on each choice, never kept.
        if (before && before != page) {
            EXPECT_TRUE(waitUntil([&] { return before.isNull(); }));
        }
    }
}

// Every text style the first frame shows is among those whose fonts are made while the
// school is read, so none is left to the frame.
TEST_F(DashboardScreenTest, TheFontsMadeAheadCoverTheFirstFramesText) {
    makeContext();
    // The theme is set before the screen is made, so that its widgets take their fonts from it.
    fluent::Theme::instance().apply(getCurrentTheme(QStringLiteral("Geist"), false));
    saveSchool(std::nullopt);
    DashboardScreen* screen = showDashboard();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(screen->window()));
    const QList<fluent::TextSpec> ahead = DashboardScreen::firstFrameTextStyles();
    int seen = 0;
    for (const QWidget* w : screen->findChildren<QWidget*>()) {
        if (!w->isVisible() || !(qobject_cast<const QLabel*>(w) || w->inherits("QAbstractButton")))
            continue;
        const QFont f = w->font();
        if (f.pixelSize() == 14 && f.weight() == QFont::Normal)
            continue;  // the theme's body text, made by the loading view
        ++seen;
        // Only size and weight are compared, not the family.
        const bool covered =
            std::any_of(ahead.begin(), ahead.end(), [&](const fluent::TextSpec& t) {
                return t.pixelSize == f.pixelSize() && t.weight == f.weight();
            });
        EXPECT_TRUE(covered) << w->objectName().toStdString() << " " << f.pixelSize() << "/"
                             << f.weight();
    }
    // Guards against a pass without any check: if nothing were visible, or all text were body
    // text, the loop would have compared nothing.
    EXPECT_GT(seen, 10);
}

TEST_F(DashboardScreenTest, TheTitleBarFollowsTheSchoolAndItsLogo) {
    makeContext();
    DashboardScreen* screen = showDashboard();
    auto* name = screen->findChild<QLabel*>("schoolName");
    auto* logo = screen->findChild<QLabel*>("schoolLogo");
    auto* fallback = screen->findChild<QWidget*>("schoolLogoFallback");
    // Twice as wide as it is high, so the 32 x 32 size expected below shows that the logo fills a
    // square box and doesn't keep its own shape.
    QImage image(64, 32, QImage::Format_ARGB32);
    image.fill(Qt::red);
    image.save(path("logo.png"));

    struct Case {
        const char* name;
        std::function<void()> arrange;
        QString title;
        bool image, icon;
    };
    // The cases run in order on one living screen, and a saved school stays for those after it, so
    // "no school" has to come first. The file gone.png is never written, which stands for a logo
    // deleted since it was chosen.
    const Case cases[] = {
        {"no school", [] {}, "Halcyn", false, false},
        {"no logo", [&] { saveSchool(std::nullopt); }, "Green Valley School", false, false},
        {"empty logo path", [&] { saveSchool(QString()); }, "Green Valley School", false, false},
        {"a logo", [&] { saveSchool(path("logo.png")); }, "Green Valley School", true, false},
        {"a deleted logo", [&] { saveSchool(path("gone.png")); }, "Green Valley School", false,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.arrange();
        EXPECT_EQ(name->text(), c.title);
        // The file is read off the UI thread.
        waitUntil([&] { return logo->isVisible() == c.image && fallback->isVisible() == c.icon; });
        EXPECT_EQ(logo->isVisible(), c.image);
        EXPECT_EQ(fallback->isVisible(), c.icon);
        if (c.image) {
            EXPECT_EQ(logo->pixmap().deviceIndependentSize(), QSizeF(32, 32));
        }
        // With neither, the name starts where the logo would.
        if (!c.image && !c.icon) {
            // The two positions are mapped to the screen because a widget's own x is relative to
            // its parent.
            EXPECT_EQ(name->mapTo(screen, QPoint()).x(),
                      logo->parentWidget()->mapTo(screen, QPoint()).x());
        }
    }
}

// A logo of 100,000 x 1 pixels (a file of a few hundred bytes) shows its middle pixel over the
// whole 32-unit box, at the box's cost: it once took the program past a gigabyte.
TEST_F(DashboardScreenTest, AVeryWideLogoShowsItsMiddleAcrossTheBox) {
    makeContext();
    QImage wide(100'000, 1, QImage::Format_RGB32);
    wide.fill(QColor(0, 120, 212));
    const QColor middle(247, 99, 12);
    // The exact centre of 100,000 pixels lies between these two, so both get the colour. Height 1
    // has to grow to 32, and each source pixel then covers 32 across. Scaling the whole image
    // before cutting it would need 3,200,000 x 32 pixels, about 410 MB at four bytes each.
    wide.setPixelColor(49'999, 0, middle);
    wide.setPixelColor(50'000, 0, middle);
    ASSERT_TRUE(wide.save(path("wide.png")));
    saveSchool(path("wide.png"));
    DashboardScreen* screen = showDashboard();
    auto* logo = screen->findChild<QLabel*>("schoolLogo");
    ASSERT_TRUE(waitUntil([&] { return logo->isVisible(); }));
    const QImage shown = logo->pixmap().toImage();
    // The image counts physical pixels, so the 32-unit box is multiplied by the screen's pixel
    // ratio.
    EXPECT_EQ(shown.size(), QSize(32, 32) * logo->devicePixelRatioF());
    // Inside the rounded corners, every pixel is the middle one's colour.
    EXPECT_EQ(shown.pixelColor(shown.width() / 2, shown.height() / 2), middle);
    EXPECT_EQ(shown.pixelColor(4, shown.height() / 2), middle);
    for (const QSize size : {QSize(1024, 640), QSize(1280, 800)})
        for (const bool dark : {false, true}) {
            applyTestTheme(dark);
            screen->window()->resize(size);
            QTest::qWait(30);
            ui::saveScreenshot(screen->window(), QStringLiteral("dashboard_wide_logo_%1_%2")
                                                     .arg(size.width())
                                                     .arg(dark ? "dark" : "light"));
        }
    applyTestTheme(false);
}

TEST_F(DashboardScreenTest, AfterTheFirstFrameTheTenLoadsStartTogetherAndTheCheckRunsOnce) {
    LoopbackHttpServer server;
    server.on("/v1/projects/halcyn-902/databases/(default)/documents/appUpdates/halcyn",
              LoopbackHttpServer::json(R"({"fields": {"version": {"stringValue": "1.2.0"},
                  "link": {"stringValue": "https://dl.example/setup.exe"}}})"));
    auto ui = std::make_shared<ScriptedUpdateUi>();
    makeContext([&](AppContext::Services& s) {
        s.remoteHost = server.baseUrl();
        // Each window that asks gets the same object, so the events of both windows shown in this
        // test land in one list.
        s.updateUi = [ui](QWidget*) {
            return ui;
        };
    });
    AppContext& c = *context;
    const QList<Provider*> loaded = {
        &c.studentProvider(), &c.teacherProvider(), &c.parentProvider(),     &c.classProvider(),
        &c.subjectProvider(), &c.examProvider(),    &c.feeChallanProvider(), &c.salaryProvider(),
        &c.eventProvider(),   &c.expenseProvider()};
    std::vector<std::unique_ptr<QSignalSpy>> spies;
    for (Provider* p : loaded) spies.push_back(std::make_unique<QSignalSpy>(p, &Provider::changed));
    QSignalSpy timetable(&c.timetableProvider(), &Provider::changed);
    // When the last load starts, the first has not finished: none waited for another.
    bool studentsStillLoading = false;
    // The signal comes both when a load starts and when it ends; isLoading() picks out the start.
    // If the loads ran one after another, the students would be done by then and the flag would
    // stay false.
    QObject::connect(&c.expenseProvider(), &Provider::changed, [&] {
        if (c.expenseProvider().isLoading())
            studentsStillLoading = c.studentProvider().isLoading();
    });

    showDashboard();
    // showDashboard() returns without the event loop having turned, so the loads are still to
    // come.
    for (auto& spy : spies) EXPECT_EQ(spy->count(), 0);  // nothing before the first frame
    ASSERT_TRUE(waitUntil([&] { return ui->events.contains("update 1.2.0"); }));
    for (std::size_t i = 0; i < spies.size(); ++i) {
        // Two signals are expected from each load, one at its start and one at its end.
        EXPECT_TRUE(waitUntil([&] { return spies[i]->count() >= 2; }))
            << loaded[int(i)]->metaObject()->className();
    }
    EXPECT_TRUE(studentsStillLoading);
    // The timetable isn't among the ten stores loaded, so opening the window must leave it alone.
    EXPECT_EQ(timetable.count(), 0);

    // A main window shown again loads again, but checks no more.
    for (auto& spy : spies) spy->clear();
    showDashboard();
    for (std::size_t i = 0; i < spies.size(); ++i)
        EXPECT_TRUE(waitUntil([&] { return spies[i]->count() >= 2; }));
    // The condition never holds, so this just runs the event loop for 200 ms, giving a second
    // check the time to show up if there were one.
    waitUntil([] { return false; }, 200);
    EXPECT_EQ(ui->events.count("update 1.2.0"), 1);
}

// With HALCYN_SCREENSHOT_DIR set: the set-up page and the main window, light and dark.
TEST_F(DashboardScreenTest, Screenshots) {
    if (!screenshotsWanted())
        GTEST_SKIP();
    makeContext();
    startApp();
    // Before the first frame has run the load: the loading view.
    saveScreenshot(app->window(), "loading-light");
    // Reads app on each call, so the same lambda still works after the application has been
    // stopped and started again below.
    auto view = [this] {
        return app->initializer()->currentView();
    };
    ASSERT_TRUE(waitUntil([&] { return view() == AppInitializer::View::Setup; }));
    for (const char* mode : {"Light", "Dark"}) {
        await(context->settingsProvider().setThemeMode(mode));
        waitUntil([] { return false; }, 300);
        saveScreenshot(app->window(), QStringLiteral("setup-%1").arg(QString(mode).toLower()));
    }
    stopApp();
    // The old context has to be gone before its database file is removed and generated anew. The
    // plain pointer is cleared as well, since what it pointed to no longer exists.
    test.reset();
    context = nullptr;

    ASSERT_TRUE(QFile::remove(databasePath()));
    dbgen::GenerateOptions options;
    options.students = 200;
    // The generated file already has a school in it, so this start leads to the main window and
    // not to the set-up page.
    await(dbgen::generateFile(databasePath(), options));
    makeContext();
    startApp();
    ASSERT_TRUE(waitUntil([&] { return view() == AppInitializer::View::Main; }));
    // The school is copied and only its logo path changed, so the update keeps its other fields.
    // Reaching the main view first ensures that there is a school to copy.
    SchoolModel school = *context->schoolProvider().school();
    school.logoPath = QStringLiteral(HALCYN_SOURCE_DIR "/assets/images/halcyn.png");
    ASSERT_TRUE(await(context->schoolProvider().updateSchool(school)));
    for (const char* mode : {"Dark", "Light"}) {
        await(context->settingsProvider().setThemeMode(mode));
        waitUntil([] { return false; }, 300);
        saveScreenshot(app->window(), QStringLiteral("main-%1").arg(QString(mode).toLower()));
    }
}

}  // namespace
