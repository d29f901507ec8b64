// The dashboard home over real stores in a test database: what it shows with nothing
// stored, that its figures cover every stored row whatever page the stores hold, that
// store notifications are gathered into one refresh that keeps its widgets, and pictures
// of the page over a generated school.
#include "screens/shell/dashboard_home.h"
#include "components/donut_chart.h"

#include "database/database_helper.h"
#include "dbgen/dbgen.h"
#include "fluent/card.h"
#include "fluent/combo_box.h"
#include "fluent/fluent_icon.h"
#include "fluent/status_tone.h"
#include "fluent/theme.h"
#include "models/number_format.h"
#include "platform/clock.h"
#include "providers/class_provider.h"
#include "providers/event_provider.h"
#include "providers/exam_provider.h"
#include "providers/expense_provider.h"
#include "providers/fee_challan_provider.h"
#include "providers/salary_provider.h"
#include "providers/settings_provider.h"
#include "providers/student_provider.h"
#include "providers/subject_provider.h"
#include "providers/teacher_provider.h"
#include "support/test_env.h"
#include "support/ui_test_helpers.h"
#include "utilities/custom_theme.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QSignalSpy>
#include <QVBoxLayout>

namespace {

// Wednesday 15 January 2025, 10:00 local time.
const Timestamp kNow(QDate(2025, 1, 15), QTime(10, 0));

// Fixture holding one DashboardHome in a window, over real stores in the test's own directory,
// with the clock fixed at kNow. The helpers find widgets by object name and return their text, so
// a test compares what the user would read and not what the page holds internally.
class DashboardHomeTest : public TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        applyTestTheme(false);
        window.resize(1280, 1000);
        new QVBoxLayout(&window);
        // Without margins the page gets the window's full width, so a width measured on the page
        // can be held against the window's size.
        window.layout()->setContentsMargins(0, 0, 0, 0);
    }
    void TearDown() override {
        // The page goes before the base class tears down and before the app member it refers to is
        // destroyed. Deleting a child also takes it out of its parent, so the window won't delete
        // it again, and a null page is fine.
        delete page;
        TempDirTest::TearDown();
    }

    // Call this once per test: page holds the latest one only, and the other helpers search
    // through it, so they need it to have been called first.
    DashboardHome* showPage() {
        page = new DashboardHome(*app, &window);
        window.layout()->addWidget(page);
        window.show();
        return page;
    }

    // The loads run one after another, each finished before the next starts. The caller has to
    // await the returned task before relying on the stores' contents.
    QCoro::Task<> loadEveryStore() {
        AppContext& c = *app;
        co_await c.studentProvider().loadStudents();
        co_await c.teacherProvider().loadTeachers();
        co_await c.classProvider().loadClasses();
        co_await c.subjectProvider().loadSubjects();
        co_await c.examProvider().loadExams();
        co_await c.feeChallanProvider().loadChallans();
        co_await c.salaryProvider().loadSalaries();
        co_await c.expenseProvider().loadExpenses();
        co_await c.eventProvider().loadEvents();
    }

    // Lets the page take the notifications of the calls just made.
    void settle() {
        // The wait ends at the first refresh or after 50 ms. Its result is ignored because there
        // may be no refresh pending, which is not a failure here.
        QSignalSpy refreshed(page, &DashboardHome::refreshed);
        refreshed.wait(50);
    }

    // A missing widget is recorded as a failure but doesn't stop the test, so a caller that
    // follows the pointer directly relies on the name being there.
    QWidget* named(const QString& name) const {
        QWidget* w = page->findChild<QWidget*>(name);
        EXPECT_NE(w, nullptr) << name.toStdString();
        return w;
    }
    // The same label names recur in every card, so the search starts from the owner. If either is
    // missing the result is "<missing>", which makes the comparison fail with a readable text
    // instead of following a null pointer.
    QString text(const QString& owner, const QString& label) const {
        QWidget* w = named(owner);
        auto* l = w ? w->findChild<QLabel*>(label) : nullptr;
        return l ? l->text() : QStringLiteral("<missing>");
    }
    QString metric(const QString& title) const {
        return text("metric:" + title, "metricValue") + " | " +
               text("metric:" + title, "metricSubtitle");
    }
    // isVisibleTo asks whether the arrow would show if the page did, so the answer doesn't depend
    // on the window being on screen.
    bool trendShown(const QString& title) const {
        return named("metric:" + title)
            ->findChild<fluent::IconView*>("metricTrend")
            ->isVisibleTo(page);
    }
    Icon trendIcon(const QString& title) const {
        return named("metric:" + title)->findChild<fluent::IconView*>("metricTrend")->icon();
    }
    // Rows are named with a running number, "alertsCard.entry0", "alertsCard.entry1" and so on,
    // and the first number not found ends the walk. A hidden row is skipped without ending it, so
    // rows the page keeps but doesn't show stay out of the list.
    QStringList entries(const QString& card) const {
        QStringList out;
        for (int i = 0;
             QWidget* row = page->findChild<QWidget*>(card + ".entry" + QString::number(i)); ++i) {
            if (row->isVisibleTo(page))
                out << row->findChild<QLabel*>("entryTitle")->text() + " / " +
                           row->findChild<QLabel*>("entryDetail")->text();
        }
        return out;
    }
    QStringList sliceTitles() const {
        QStringList out;
        for (const DonutSection& s : page->findChild<DonutChart*>("financialChart")->sections())
            out << s.title;
        return out;
    }

    // Members are built in this order and destroyed in reverse. The clock is therefore fixed
    // before the app exists and until it is gone, and the window goes before the app.
    ScopedClock clock{kNow};
    TestAppContext app{path()};
    QWidget window;
    DashboardHome* page = nullptr;
};

// Month, year and due date are the same for each challan, so only the creation time can place one
// in another month. The due date, 10 January, is already past at kNow.
FeeChallanModel challan(qint64 studentId, const char* status, double total,
                        const Timestamp& created) {
    FeeChallanModel c;
    c.studentId = studentId;
    c.month = QStringLiteral("January");
    c.year = 2025;
    c.monthlyFee = total;
    c.totalAmount = total;
    c.status = QString::fromLatin1(status);
    c.dueDate = Timestamp(QDate(2025, 1, 10));
    c.createdAt = created;
    return c;
}

}  // namespace

TEST_F(DashboardHomeTest, WithNothingStoredEveryFigureHasItsEmptyValue) {
    showPage();
    // An arrow isn't tied to there being data: pending fees and expenses show theirs even at zero,
    // while the other six cards hide it.
    const struct {
        const char* title;
        const char* shown;
        bool arrow;
    } cards[] = {
        {"Total Students", "0 | Stable", false},
        {"Total Teachers", "0 | Stable", false},
        {"Active Classes", "0 | Capacity: 0", false},
        {"Upcoming Exams", "0 | Next: None", false},
        {"Monthly Revenue", "0 | First month data", false},
        {"Pending Fees", "0 | 0 challans", true},
        {"Monthly Expenses", "0 | 0 pending", true},
        {"Net Profit", "0 | Break-even", false},
    };
    for (const auto& c : cards) {
        EXPECT_EQ(metric(c.title), c.shown);
        EXPECT_EQ(trendShown(c.title), c.arrow) << c.title;
    }
    EXPECT_EQ(trendIcon("Pending Fees"), Icon::ArrowTrendingDown);
    EXPECT_EQ(trendIcon("Monthly Expenses"), Icon::ArrowTrending);

    EXPECT_EQ(sliceTitles(), QStringList{"No Data"});
    // The legend keeps its three amounts even while the chart has only the "No Data" slice.
    for (const char* legend : {"Fee Collection", "Salary Expenses", "Other Expenses"})
        EXPECT_EQ(text(QStringLiteral("legend:") + legend, "legendAmount"), "0");
    EXPECT_EQ(text("netProfitBox", "netProfit"), "Net Profit: 0");
    // Orange at break-even, in a tone that reads on the box's orange tint.
    const QColor orange = QColor::fromRgba(0xFFF7630Cu);
    const QColor profit =
        page->findChild<QLabel*>("netProfit")->palette().color(QPalette::WindowText);
    // Hue runs from 0 to 1, so 0.01 allows 3.6 degrees. Lightness is left free, since it may have
    // to move away from the plain orange to reach the contrast checked next.
    EXPECT_NEAR(profit.toHsl().hslHueF(), orange.toHsl().hslHueF(), 0.01);
    // The tint is laid over the card colour first, because the text is read against the blended
    // result and not against a translucent orange.
    EXPECT_GE(
        fluent::contrastRatio(profit, fluent::composite(fluent::withOpacity(orange, 0.1),
                                                        fluent::Theme::instance().colors().card)),
        4.5);

    for (const char* card : {"recentActivitiesCard", "upcomingEventsCard", "alertsCard"}) {
        EXPECT_TRUE(entries(card).isEmpty()) << card;
        EXPECT_TRUE(named(card)->findChild<QLabel*>("emptyText")->isVisibleTo(page)) << card;
    }
    EXPECT_EQ(text("quickStat:Average Class Size", "quickStatValue"), "0");

    auto* period = page->findChild<fluent::ComboBox*>("periodBox");
    EXPECT_EQ(period->count(), 4);
    EXPECT_EQ(period->currentText(), "This Month");
}

TEST_F(DashboardHomeTest, FiguresCoverEveryStoredRowWhateverPageTheStoresShow) {
    showPage();
    FeeChallanProvider& challans = app->feeChallanProvider();
    // Twelve pending challans: more than the store's page of ten.
    for (int i = 1; i <= 12; ++i)
        ASSERT_TRUE(await(challans.addChallan(challan(i, "pending", 1000, kNow.addDays(-40)))));
    // One hour before the new year, so this 200 is last month's revenue. The 150 below is this
    // month's, and (150 - 200) / 200 gives the -25% expected.
    ASSERT_TRUE(await(challans.addChallan(
        challan(20, "paid", 200, Timestamp(QDate(2024, 12, 31), QTime(23, 0))))));
    ASSERT_TRUE(await(challans.addChallan(challan(21, "paid", 150, kNow.addMSecs(-90'000)))));
    await(loadEveryStore());
    settle();

    EXPECT_EQ(metric("Pending Fees"), "12,000 | 12 challans");
    EXPECT_EQ(metric("Monthly Revenue"), "150 | -25% from last month");
    EXPECT_EQ(trendIcon("Monthly Revenue"), Icon::ArrowTrendingDown);
    // Net profit isn't limited to the month: it takes both paid challans, 200 + 150 = 350. With no
    // salaries or expenses yet, fees make up 100% of the chart.
    EXPECT_EQ(metric("Net Profit"), "350 | Profitable");
    EXPECT_EQ(sliceTitles(), (QStringList{"100%", "0%", "0%"}));
    // Each of the twelve pending challans has its own student id, so the number of students here
    // equals the number of challans.
    EXPECT_EQ(entries("alertsCard"),
              QStringList{"Pending fee payments: 12 students / High Priority"});
    // The challan is 90 seconds old, which is rounded down to one minute. The paid challan from
    // December and the pending ones are too old to be listed.
    EXPECT_EQ(entries("recentActivitiesCard"), QStringList{"Fee challan paid: 150 / 1 minute ago"});

    // A filter or another page changes the store's list, not the figures.
    FilterMap paidOnly;
    paidOnly.insert(QStringLiteral("status"), SqlValue(QStringLiteral("paid")));
    // Now the store lists only the two paid challans. Figures taken from that list would drop the
    // pending fees to zero, so the unchanged 12,000 shows that they come from elsewhere.
    await(challans.loadChallans(paidOnly));
    ASSERT_EQ(challans.challans().size(), 2);
    challans.nextPage();
    settle();
    EXPECT_EQ(metric("Pending Fees"), "12,000 | 12 challans");
    EXPECT_EQ(entries("alertsCard"),
              QStringList{"Pending fee payments: 12 students / High Priority"});

    // Paid salaries and expenses come in when their stores load.
    SalaryModel salary;
    salary.teacherId = 1;
    salary.month = QStringLiteral("January");
    salary.year = 2025;
    salary.basicSalary = 300;
    salary.totalSalary = 300;
    salary.status = QStringLiteral("paid");
    salary.payDate = kNow;
    ASSERT_TRUE(await(app->salaryProvider().addSalary(salary)));
    ASSERT_EQ(app->salaryProvider().error(), std::nullopt);
    ExpenseModel expense;
    expense.title = QStringLiteral("Chalk");
    expense.category = QStringLiteral("Supplies");
    expense.amount = 150;
    expense.expenseDate = kNow.addDays(-2);
    expense.status = QStringLiteral("paid");
    ASSERT_TRUE(await(app->expenseProvider().addExpense(expense)));
    settle();
    // 350 in fees less 300 in salaries and 150 in expenses is -100. The monthly expenses below
    // stay at 150, as the salary isn't counted among them.
    EXPECT_EQ(metric("Net Profit"), "-100 | Loss");
    EXPECT_EQ(metric("Monthly Expenses"), "150 | 0 pending");
    // Each share is rounded by itself: 43.75, 37.5 and 18.75 become 44, 38 and 19, so the titles
    // add up to 101.
    EXPECT_EQ(sliceTitles(), (QStringList{"44%", "38%", "19%"}));  // 350, 300, 150 of 800
    EXPECT_EQ(text("netProfitBox", "netProfit"), "Net Profit: -100");
    EXPECT_EQ(text("legend:Salary Expenses", "legendAmount"), "300");
}

TEST_F(DashboardHomeTest, NotificationsInOneTurnGiveOneRefreshThatKeepsItsWidgets) {
    showPage();
    auto* period = page->findChild<fluent::ComboBox*>("periodBox");
    period->setFocus();
    // The pointer is kept to compare after the refresh: a page that rebuilt its cards would have a
    // different label under the same name.
    QLabel* students = named("metric:Total Students")->findChild<QLabel*>("metricValue");
    QSignalSpy refreshed(page, &DashboardHome::refreshed);

    ASSERT_TRUE(await(app->studentProvider().addStudent([] {
        StudentModel s;
        s.name = QStringLiteral("Ayesha Khan");
        s.className = QStringLiteral("5");
        s.section = QStringLiteral("A");
        s.rollNumber = QStringLiteral("1");
        return s;
    }())));
    // Adding the student sends notifications of its own, and refreshes that ran during the await
    // must not count. From here on, twelve signals from four stores have to end in a single
    // refresh.
    refreshed.clear();
    for (int i = 0; i < 3; ++i) {
        Q_EMIT app->studentProvider().changed();
        Q_EMIT app->teacherProvider().changed();
        Q_EMIT app->eventProvider().changed();
        Q_EMIT app->feeChallanProvider().changed();
    }
    EXPECT_EQ(refreshed.size(), 0);  // nothing until the event loop turns
    refreshed.wait(100);
    EXPECT_EQ(refreshed.size(), 1);

    EXPECT_EQ(named("metric:Total Students")->findChild<QLabel*>("metricValue"), students);
    EXPECT_EQ(students->text(), "1");
    EXPECT_EQ(metric("Total Students"), "1 | +1 this month");
    EXPECT_EQ(entries("recentActivitiesCard"),
              QStringList{"New student admission: Ayesha Khan / Just now"});
    EXPECT_TRUE(period->hasFocus());
}

TEST_F(DashboardHomeTest, ChoosingAPeriodChangesNoFigure) {
    ASSERT_TRUE(await(app->feeChallanProvider().addChallan(challan(1, "pending", 2500, kNow))));
    await(loadEveryStore());
    showPage();
    // Read with no settle() in between, so a page made after the stores have loaded must show
    // their figures at once.
    const QString before = metric("Pending Fees") + entries("alertsCard").join(",");
    auto* period = page->findChild<fluent::ComboBox*>("periodBox");
    QSignalSpy refreshed(page, &DashboardHome::refreshed);
    // Index 3 is the last of the four periods. Choosing it does cause a refresh, which is awaited
    // so that the comparison is made with figures drawn after the choice.
    period->choose(3);
    ASSERT_TRUE(refreshed.wait(1000));
    EXPECT_EQ(page->selectedPeriod(), "This Year");
    EXPECT_EQ(period->currentText(), "This Year");
    EXPECT_EQ(metric("Pending Fees") + entries("alertsCard").join(","), before);
    EXPECT_EQ(metric("Pending Fees"), "2,500 | 1 challans");
}

// An older file holding amounts and capacities no form takes: two pending challans of 1e308
// (whose sum is no longer finite) and capacities past the largest integer. The figures read
// as over their bound, never as "0", and the cards keep to the window.
TEST_F(DashboardHomeTest, HugeStoredAmountsAndCapacitiesShowAsOverTheBound) {
    ASSERT_TRUE(await(app->feeChallanProvider().addChallan(challan(1, "pending", 10, kNow))));
    ASSERT_TRUE(await(app->feeChallanProvider().addChallan(challan(2, "pending", 10, kNow))));
    ClassModel c{.className = QStringLiteral("5"), .section = QStringLiteral("A")};
    ASSERT_TRUE(await(app->classProvider().addClass(c)));
    c.section = QStringLiteral("B");
    ASSERT_TRUE(await(app->classProvider().addClass(c)));
    // The rows are added with ordinary values and then overwritten by plain SQL, which goes round
    // the providers. The stores are loaded afterwards so that they read the changed rows.
    auto db = await(app->database().database());
    await(db->execute(QStringLiteral("UPDATE fee_challans SET total_amount = 1e308")));
    await(db->execute(QStringLiteral("UPDATE classes SET capacity = 9223372036854775807")));
    await(loadEveryStore());
    window.resize(1024, 900);
    showPage();
    settle();

    // Both bounds are ten to the power of 13: amounts are written with Indian grouping, capacities
    // without any. Two times 1e308 overflows a double to infinity, which has to end up at the
    // bound as well.
    EXPECT_EQ(metric("Pending Fees"), "> 1,00,00,00,00,00,000 | 2 challans");
    EXPECT_EQ(metric("Active Classes"), "2 | Capacity: > 10000000000000");
    EXPECT_EQ(entries("recentActivitiesCard"),
              (QStringList{"Fee challan pending: > 1,00,00,00,00,00,000 / Just now",
                           "Fee challan pending: > 1,00,00,00,00,00,000 / Just now"}));
    // Pending layout work is done first, so the widths below are the final ones.
    QApplication::processEvents();
    EXPECT_LE(page->width(), 1024);
    // An invalid size hint is -1, which would pass the upper limit alone.
    EXPECT_GE(page->minimumSizeHint().width(), 0);
    EXPECT_LE(page->minimumSizeHint().width(), 1024);
    if (screenshotsWanted()) {
        for (bool dark : {false, true}) {
            applyTestTheme(dark);
            QApplication::processEvents();
            saveScreenshot(page,
                           dark ? "dashboard_huge_figures_dark" : "dashboard_huge_figures_light");
        }
        applyTestTheme(false);
    }
}

// A generated school of 2,000 students with two years of challans: the figures agree with
// the database, and the page is pictured in both themes when pictures are asked for.
TEST_F(DashboardHomeTest, GeneratedSchool) {
    dbgen::GenerateOptions options;
    options.students = 2000;
    options.months = 24;
    // The generator gets the same moment as the fixed clock, so "this month" means January 2025
    // both in the generated rows and on the page.
    options.now = kNow;
    QDir().mkpath(QFileInfo(databasePath()).path());
    await(dbgen::generateFile(databasePath(), options));
    await(loadEveryStore());
    showPage();
    settle();

    auto db = await(app->database().database());
    const Rows sums = await(db->rawQuery(QStringLiteral(
        "SELECT (SELECT SUM(total_amount) FROM fee_challans WHERE status = 'pending') AS p, "
        "(SELECT COUNT(*) FROM fee_challans WHERE status = 'pending') AS n, "
        "(SELECT COUNT(*) FROM classes) AS c")));
    const Row& r = sums.first();
    // The subtitle is read back from the page itself, so this line pins only the count, which is
    // written without grouping.
    EXPECT_EQ(metric("Total Students"),
              "2000 | " + text("metric:Total Students", "metricSubtitle"));
    EXPECT_EQ(metric("Pending Fees"), number_format::wholeIndianGrouped(r.value("p").toDouble()) +
                                          " | " + QString::number(r.value("n").toInteger()) +
                                          " challans");
    EXPECT_EQ(text("quickStat:Active Classes", "quickStatValue"),
              QString::number(r.value("c").toInteger()));
    EXPECT_EQ(sliceTitles().size(), 3);

    if (!screenshotsWanted())
        return;
    window.resize(1280, 1500);
    for (bool dark : {false, true}) {
        applyTestTheme(dark);
        QApplication::processEvents();
        saveScreenshot(page, dark ? "dashboard_home_dark" : "dashboard_home_light");
        saveScreenshot(named("financialOverviewCard"),
                       dark ? "dashboard_chart_dark" : "dashboard_chart_light");
    }
    setPrimaryColor(QColor::fromRgba(0xFF059669));
    for (bool dark : {false, true}) {
        applyTestTheme(dark);
        QApplication::processEvents();
        saveScreenshot(page, dark ? "dashboard_home_accent_dark" : "dashboard_home_accent_light");
    }
    // The accent colour and the theme are shared by the whole process, so both are put back for
    // the tests that follow.
    setPrimaryColor(QColor::fromRgba(SettingsProvider::defaultPrimaryColor));
    applyTestTheme(false);
}
