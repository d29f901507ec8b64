// The fee challans page over a real database with the clock pinned, driven
// through its widgets: the filters from the first load (the preset month,
// "Overdue"), the hidden pager, fast typing over a held worker, paying and
// deleting (a challan gone meanwhile too), and the print preview's PDF.
#include <gtest/gtest.h>

#include "components/pager.h"
#include "components/record_table.h"
#include "components/search_box.h"
#include "components/slip_view.h"
#include "components/state_frame.h"
#include "database/database_helper.h"
#include "fluent/button.h"
#include "fluent/combo_box.h"
#include "models/date_text.h"
#include "platform/async.h"
#include "platform/clock.h"
#include "providers/fee_challan_provider.h"
#include "screens/fee_challans/fee_challan_details.h"
#include "screens/fee_challans/fee_challans_screen.h"
#include "screens/list_screen_test.h"
#include "support/card_pairs.h"
#include "support/fake_file_dialogs.h"
#include "support/fit_check.h"
#include "support/loading_starts.h"
#include "support/pdf_readback.h"
#include "support/recording_launcher.h"
#include "support/seed.h"
#include "support/table_texts.h"
#include "support/ui_helpers.h"
#include "support/ui_test_helpers.h"
#include "support/worker_hold.h"

#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableView>
#include <QTest>
#include <QVBoxLayout>

namespace {

// Friday 20 June 2025, mid-morning.
const Timestamp kNow(QDate(2025, 6, 20), QTime(10, 15));

// The order follows the table's columns from the left, and the plain enum converts to the int that
// `column()` takes. `DueCol` comes out as 6, the same number the fit test calls `kDueDate`; the
// Actions column, 7, has no entry because no test reads its text.
enum Col { SerialNumber, IdCol, NameCol, PeriodCol, AmountCol, StatusCol, DueCol };

// Adds the pinned clock, the seeding and the row readers to the common list fixture. A test seeds
// first and calls `open()` after: the seeding writes straight to the database, so a row added once
// the page has loaded shows only after another load.
class FeeChallansScreenTest : public ListScreenTest<FeeChallansScreen> {
protected:
    // The clock is pinned before a test body builds the page, since the preset month and year, the
    // overdue filter and the paid date all depend on today's date.
    void SetUp() override {
        ListScreenTest::SetUp();
        m_clock = std::make_unique<ScopedClock>(kNow);
    }
    // The clock goes last, so whatever the base class tears down still runs under the pinned time.
    void TearDown() override {
        ListScreenTest::TearDown();
        m_clock.reset();
    }

    FeeChallanProvider& challans() { return m_app->context->feeChallanProvider(); }

    // Returns the database id, which is what a challan refers to. The student id shown to people
    // is a separate number: the counter is raised before use, so the first student of a test gets
    // 100201 and the second 100202.
    qint64 addStudent(const QString& name) {
        return seed::student(db(), {.name = name,
                                    .className = QStringLiteral("10"),
                                    .studentId = QString::number(100200 + ++m_students),
                                    .rollNumber = QStringLiteral("7")});
    }
    // `order` sets the creation time: a higher one is newer, listed first.
    qint64 addChallan(qint64 student, const QString& month, qint64 year, const QString& status,
                      const QDate& due, int order, double amount = 1500) {
        // The model's own id is left unset, as this is a new row.
        FeeChallanModel c;
        c.studentId = student;
        c.month = month;
        c.year = year;
        c.monthlyFee = amount;
        c.totalAmount = amount;
        c.status = status;
        c.dueDate = Timestamp(due);
        // Only a paid challan gets a paid date, two days before it was due: due 10 June 2024 gives
        // 8 June 2024 at 11:00.
        if (status == u"paid")
            c.paidDate = Timestamp(due.addDays(-2), QTime(11, 0));
        // Counted in days from 1 January 2024, so order 70 is 11 March 2024. The creation date has
        // nothing to do with the challan's month or due date.
        c.createdAt = Timestamp(QDate(2024, 1, 1).addDays(order), QTime(9, 0));
        // Goes round the provider, which therefore knows nothing of the row until its next load.
        return await(db()->insert("fee_challans", c.toMap()));
    }
    // Eight challans of two students, newest first: Ali, Ali, Sara, ...
    void seedTerm() {
        // Students come first because the challans need their ids. Against 20 June 2025 the eight
        // rows are three paid, three overdue and two pending but not overdue; three of the eight
        // are for June. The orders run from 80 down to 10, so a test can put a row on top with 90.
        ali = addStudent(QStringLiteral("Ali Raza"));
        sara = addStudent(QStringLiteral("Sara Khan"));
        addChallan(ali, "June", 2025, "pending", {2025, 6, 10}, 80);  // overdue
        addChallan(ali, "June", 2024, "paid", {2024, 6, 10}, 70);
        addChallan(sara, "June", 2025, "pending", {2025, 6, 20}, 60);  // due today
        addChallan(sara, "May", 2025, "paid", {2025, 5, 10}, 50);
        addChallan(ali, "May", 2025, "pending", {2025, 5, 10}, 40);  // overdue
        addChallan(sara, "July", 2025, "pending", {2025, 7, 10}, 30);
        addChallan(sara, "March", 2024, "pending", {2024, 3, 10}, 20);  // overdue
        addChallan(ali, "January", 2023, "paid", {2023, 1, 10}, 10);
    }
    // Reads the row from the database itself, so a test sees what was saved and not what the
    // provider holds. A gtest ASSERT can't be used in a function that returns a value, hence the
    // EXPECT and the default model when the row is missing.
    FeeChallanModel stored(qint64 id) {
        const auto rows = await(db()->rawQuery("SELECT * FROM fee_challans WHERE id = ?", {id}));
        EXPECT_EQ(rows.size(), 1);
        return rows.isEmpty() ? FeeChallanModel{} : FeeChallanModel::fromMap(rows.first());
    }

    void open(QSize size = {1280, 800}) {
        // The new page is built before the assignment destroys an old one, so a test that opens a
        // second time resets `screen` first.
        screen = std::make_unique<FeeChallansScreen>(*m_app->context, m_window.get());
        showInWindow(size);
        settle();
    }
    void settle() override {
        // Runs the event loop for a moment so that a load set off by the last action can begin.
        // Without it the wait below could find both providers still idle and end too soon.
        QTest::qWait(20);
        // Both providers are watched because the students are read after the challans. The result
        // is not checked here: a load that never ends shows up in the expectations of the test.
        waitUntil([&] {
            return !challans().isLoading() && !m_app->context->studentProvider().isLoading();
        });
        // Lets events still queued by the finished loads reach the page before it is refreshed and
        // read.
        QCoreApplication::processEvents();
        screen->refresh();
    }

    // "Ali Raza June 2025" for each row.
    QStringList rows() const {
        // Built from the table's own cells, so it tells what the page shows rather than what the
        // provider holds. Both columns have one entry per row, which lets one index serve both.
        QStringList out;
        const QStringList names = column(NameCol);
        const QStringList periods = column(PeriodCol);
        for (qsizetype i = 0; i < names.size(); ++i) out << names[i] + u' ' + periods[i];
        return out;
    }
    // The first match, or -1 when the row isn't listed; tests check for that before they tap.
    int rowOf(const QString& row) const { return int(rows().indexOf(row)); }
    // Two conditions are needed: the widget can be visible while it shows a results state instead
    // of the pages, and that counts as no pager here.
    bool pagerShown() const {
        return child("pager")->isVisible() && !screen->pager()->isShowingResults();
    }

    // Held by pointer so that `SetUp` and `TearDown` decide when the pinning starts and ends.
    std::unique_ptr<ScopedClock> m_clock;
    // gtest builds a new fixture for each test, so the numbering starts again every time and
    // 100201 can be expected by value.
    int m_students = 0;
    // Database ids, 0 until `seedTerm()` fills them in.
    qint64 ali = 0;
    qint64 sara = 0;
};

// The fee and date cards stand side by side where the panel gives each its words whole.
TEST_F(FeeChallansScreenTest, TheDetailsCardsStandSideBySideWhereTheirWordsFit) {
    // A paid challan with a late fee (1500 + 250 = 1750) and a paid date, so both cards have
    // amounts and dates to fit.
    const FeeChallanModel c{.id = 1,
                            .studentId = 1,
                            .month = QStringLiteral("June"),
                            .year = 2025,
                            .monthlyFee = 1500,
                            .lateFee = 250,
                            .totalAmount = 1750,
                            .status = QStringLiteral("paid"),
                            .dueDate = Timestamp(QDate(2025, 6, 10)),
                            .paidDate = Timestamp(QDate(2025, 6, 8), QTime(11, 0))};
    FeeChallanDetails details;
    // The panel is tested alone, without a page or database, and is given no student record.
    details.setChallan(std::make_shared<const FeeChallanModel>(c), nullptr);
    card_pairs::expectSideBySideWhereTheyFit(&details, QStringLiteral("Fee Details"),
                                             QStringLiteral("Important Dates"), true, 240, 640,
                                             QStringLiteral("fee_challan_details_cards"));
}

TEST_F(FeeChallansScreenTest, ThePresetMonthAppliesFromTheFirstLoad) {
    seedTerm();
    open();
    // Nothing has been chosen yet: June and 2025 come from the pinned clock.
    EXPECT_EQ(screen->filterBox(QStringLiteral("month"))->currentText(), "June");
    EXPECT_EQ(screen->filterBox(QStringLiteral("year"))->currentText(), "2025");
    // The current year is not sent: June of every year.
    EXPECT_EQ(rows(),
              (QStringList{"Ali Raza June 2025", "Ali Raza June 2024", "Sara Khan June 2025"}));
    // "found" marks a filtered list; the plain page further down has the bare count.
    EXPECT_EQ(title(), "Fee Challans (3 found)");
    EXPECT_FALSE(pagerShown());
    // The shown id is "CH", the student's database id, the year and the month's number without a
    // zero in front: student 1 in June 2025 gives CH120256. `value()` yields an empty string for a
    // missing row, so an empty table fails the check without a crash.
    EXPECT_EQ(column(IdCol).value(0),
              QStringLiteral("CH") + QString::number(ali) + QStringLiteral("20256"));
    EXPECT_EQ(column(AmountCol).value(0), "1500.00");
    EXPECT_EQ(column(StatusCol).value(1), "PAID");
    EXPECT_EQ(column(DueCol).value(0), "10/06/2025");

    // "All" months with nothing else set: the store's plain page.
    ui::choose(screen->filterBox(QStringLiteral("month")), QStringLiteral("All"));
    // The year box still says 2025, yet the rows of 2023 and 2024 must come back too, which makes
    // eight.
    settle();
    EXPECT_EQ(title(), "Fee Challans (8)");
    EXPECT_EQ(column(SerialNumber).size(), 8);
    EXPECT_TRUE(pagerShown());
    EXPECT_EQ(child<QLabel>("pageRange")->text(), "1-8 of 8");
}

// The table names each challan's student from the challans' own read: the names show once the
// challans are read, and the students (for the panel and the slip) are read only after them.
TEST_F(FeeChallansScreenTest, TheTableNamesTheStudentsBeforeTheyAreRead) {
    seedTerm();
    StudentProvider& students = m_app->context->studentProvider();
    // One snapshot for each change either provider reports; the order of the two reads is judged
    // from the list afterwards.
    struct Seen {
        bool challansLoading;
        bool studentsLoading;
        QString firstName;  // the first row's name as the page gives it, once challans came
    };
    QList<Seen> seen;
    // Ends both connections when the test body ends. It is declared after `seen`, so it is
    // destroyed first and no late signal can write to a list that is gone.
    QObject guard;
    const auto note = [&] {
        // The emptiness check keeps `first()` from being called on an empty list.
        const bool listed = !challans().isLoading() && !challans().challans().isEmpty();
        seen.append({challans().isLoading(), students.isLoading(),
                     listed ? screen->studentName(*challans().challans().first()) : QString()});
    };
    // Connected before `open()`, so the very first change of the first load is noted too.
    QObject::connect(&challans(), &Provider::changed, &guard, note);
    QObject::connect(&students, &Provider::changed, &guard, note);
    open();
    EXPECT_EQ(rows(),
              (QStringList{"Ali Raza June 2025", "Ali Raza June 2024", "Sara Khan June 2025"}));
    ASSERT_FALSE(seen.isEmpty());
    // The challans' read starts first, with the students' read not yet begun.
    EXPECT_TRUE(seen.first().challansLoading);
    EXPECT_FALSE(seen.first().studentsLoading);
    // Index of the first snapshot with the students loading, -1 while there is none.
    qsizetype studentsFrom = -1;
    for (qsizetype i = 0; i < seen.size(); ++i) {
        // The two reads must never overlap, in any snapshot.
        EXPECT_FALSE(seen[i].challansLoading && seen[i].studentsLoading) << i;
        if (studentsFrom < 0 && seen[i].studentsLoading)
            studentsFrom = i;
    }
    // Greater than 0, not just found: the check below looks at the snapshot before this one, so
    // there has to be one.
    ASSERT_GT(studentsFrom, 0) << "the students were never read";
    // When the students' read began, the table already named them.
    EXPECT_EQ(seen[studentsFrom - 1].firstName, "Ali Raza");
    EXPECT_FALSE(students.students().isEmpty());
    // The panel shows what only the student's record holds.
    table()->tapRow(0);
    settle();
    auto* details = child<FeeChallanDetails>("challanDetails");
    ASSERT_NE(details, nullptr);
    // 100201 belongs to the first seeded student, whose challan is in row 0. The challan itself
    // holds only the database id, so this text can come only from the student's record.
    EXPECT_EQ(visibleLabelTexts(details).count("100201"), 1);
}

// Calls `paint` before each paint event of the widgets it filters.
class PaintNotes : public QObject {
public:
    // Takes any callable; whatever it refers to must outlive this object.
    explicit PaintNotes(std::function<void()> paint) : m_paint(std::move(paint)) {}

protected:
    // Qt asks event filters before the widget handles the event, so the callback sees the rows
    // about to be drawn. Returning false lets the painting go on as usual.
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint)
            m_paint();
        return false;
    }

private:
    std::function<void()> m_paint;
};

// The main window reads the store's plain page before the page opens: the page never draws
// it, and its first rows are the preset month's.
TEST_F(FeeChallansScreenTest, TheFirstRowsDrawnAreThePresetMonthsNotTheStoresPlainPage) {
    seedTerm();
    // Fills the provider with all eight challans before there is a page; the check after it makes
    // sure there really is a plain page to show by mistake.
    await(challans().loadChallans());
    ASSERT_EQ(challans().challans().size(), 8);
    // Done by hand instead of through `open()`, because the filter has to be in place before the
    // page is first shown.
    screen = std::make_unique<FeeChallansScreen>(*m_app->context, m_window.get());
    QList<QStringList> painted;
    PaintNotes notes([&] { painted.append(rows()); });
    // An item view draws its rows on its viewport, so that is the widget that gets the paint
    // events.
    table()->view()->viewport()->installEventFilter(&notes);
    showInWindow({1280, 800});
    settle();
    // Without a single paint the loop below would pass having checked nothing.
    ASSERT_FALSE(painted.isEmpty());
    const QStringList june{"Ali Raza June 2025", "Ali Raza June 2024", "Sara Khan June 2025"};
    // An empty table is allowed, as the page may draw while it loads; any rows drawn must be the
    // three of June.
    for (const QStringList& shown : painted)
        EXPECT_TRUE(shown.isEmpty() || shown == june) << shown.join(u',').toStdString();
    EXPECT_EQ(rows(), june);
}

// The students are read once: a later visit, a new page over the same store, finds them held
// and reads none, and still shows each challan's student; a student the store adds is found.
TEST_F(FeeChallansScreenTest, ALaterVisitReadsNoStudentTheStoreHolds) {
    seedTerm();
    StudentProvider& students = m_app->context->studentProvider();
    // Set up before the first visit, so the count covers both visits and can be compared.
    LoadingStarts reads(students);
    open();
    ASSERT_FALSE(students.students().isEmpty());
    const int firstVisit = reads.count;
    EXPECT_GE(firstVisit, 1);

    // Only the page goes; the provider belongs to the app's context and keeps its students.
    screen.reset();
    open();
    EXPECT_EQ(rows(),
              (QStringList{"Ali Raza June 2025", "Ali Raza June 2024", "Sara Khan June 2025"}));
    EXPECT_EQ(reads.count, firstVisit) << "the second visit read the students again";
    table()->tapRow(0);
    settle();
    auto* details = child<FeeChallanDetails>("challanDetails");
    ASSERT_NE(details, nullptr);
    EXPECT_EQ(visibleLabelTexts(details).count("100201"), 1);

    StudentModel added;
    added.name = QStringLiteral("Nida Ahmed");
    added.className = QStringLiteral("9");
    added.studentId = QStringLiteral("100300");
    // Added through the provider, not the seeding helper, so the store itself learns of the
    // student without another read.
    ASSERT_TRUE(await(students.addStudent(added)));
    const StudentPtr last = students.students().constLast();
    ASSERT_TRUE(last->id);
    FeeChallanModel theirs;
    // The database id is all the lookup has to go on; the rest of this challan is left at its
    // defaults.
    theirs.studentId = *last->id;
    const StudentPtr found = screen->studentOf(theirs);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->name, "Nida Ahmed");
}

// One row of the table of cases: the texts to choose in the three boxes, the text to type, and the
// rows expected, newest first.
struct FilterCase {
    const char* name;
    const char* status;
    const char* month;
    const char* year;
    const char* typed;
    QStringList expected;
};

class FeeChallansFilterTest : public FeeChallansScreenTest,
                              public ::testing::WithParamInterface<FilterCase> {};

TEST_P(FeeChallansFilterTest, ListsEveryMatchAndClearGoesBackToThePage) {
    seedTerm();
    open();
    const FilterCase& c = GetParam();
    // Every box is set, even to its present value, so no case depends on the preset month.
    ui::choose(screen->filterBox(QStringLiteral("status")), QString::fromLatin1(c.status));
    ui::choose(screen->filterBox(QStringLiteral("month")), QString::fromLatin1(c.month));
    ui::choose(screen->filterBox(QStringLiteral("year")), QString::fromLatin1(c.year));
    search(QString::fromLatin1(c.typed));
    // Waits for the rows themselves, then settles. If they never match, the wait just ends and the
    // EXPECT below reports the difference.
    waitUntil([&] { return rows() == c.expected; });
    settle();
    EXPECT_EQ(rows(), c.expected);
    // The number comes from the expected rows, so the case with no match expects "(0 found)".
    EXPECT_EQ(title(), QStringLiteral("Fee Challans (%1 found)").arg(c.expected.size()));
    EXPECT_FALSE(pagerShown());
    if (c.expected.isEmpty()) {
        EXPECT_TRUE(visibleLabelTexts(screen.get()).contains("No challans match your filters"));
    }

    // Clearing does not bring back the opening state: the month goes to "All", not to the preset
    // June, so all eight challans and the pager return.
    child<QAbstractButton>("clearFilters")->click();
    settle();
    EXPECT_EQ(title(), "Fee Challans (8)");
    EXPECT_EQ(screen->filterBox(QStringLiteral("status"))->currentText(), "All");
    EXPECT_EQ(screen->filterBox(QStringLiteral("month"))->currentText(), "All");
    EXPECT_EQ(screen->filterBox(QStringLiteral("year"))->currentText(), "2025");
    EXPECT_EQ(child<SearchBox>("searchBox")->text(), "");
    EXPECT_TRUE(pagerShown());
}

// The year 2025 is the current one and filters nothing, which is why paid rows of 2024 and 2023
// are expected beside it; 2024 does filter. "Unpaid" stands for the stored status "pending", and
// "PEND" finds it whatever the case of the letters: of the two May challans only the pending one
// is left. The last argument names each test after its case, so `name` may hold letters and digits
// only.
INSTANTIATE_TEST_SUITE_P(
    Cases, FeeChallansFilterTest,
    ::testing::Values(
        FilterCase{"PaidInEveryYear",
                   "Paid",
                   "All",
                   "2025",
                   "",
                   {"Ali Raza June 2024", "Sara Khan May 2025", "Ali Raza January 2023"}},
        FilterCase{"UnpaidIsPending", "Unpaid", "All", "2024", "", {"Sara Khan March 2024"}},
        // Pending and due before today: a challan due today is not yet overdue.
        FilterCase{"OverdueByTheDueDate",
                   "Overdue",
                   "All",
                   "2025",
                   "",
                   {"Ali Raza June 2025", "Ali Raza May 2025", "Sara Khan March 2024"}},
        FilterCase{"OverdueAndMonth", "Overdue", "June", "2025", "", {"Ali Raza June 2025"}},
        FilterCase{"SearchTheYear", "All", "All", "2025", "2023", {"Ali Raza January 2023"}},
        FilterCase{"SearchTheStatus", "All", "May", "2025", "PEND", {"Ali Raza May 2025"}},
        FilterCase{"NothingMatches", "Paid", "July", "2027", "", {}}),
    [](const auto& info) { return std::string(info.param.name); });

// Each keystroke loads; loads held on the worker finish in order and the
// last one's list is the one shown, with the search box kept in place.
TEST_F(FeeChallansScreenTest, FastTypingShowsTheLastLoad) {
    seedTerm();
    open();
    // With June still set, the search would reach only three of the eight challans.
    ui::choose(screen->filterBox(QStringLiteral("month")), QStringLiteral("All"));
    settle();
    SearchBox* box = child<SearchBox>("searchBox");
    box->setFocus();
    // Keeps the database worker busy until `reset()`, so the loads started by typing can't finish
    // and the loading state can be looked at.
    auto held = std::make_unique<WorkerHold>(m_app->context->database().currentHandle());
    QTest::keyClicks(box, QStringLiteral("pa"));
    // Lets the page react to the keys; with the worker held, it can get no further than loading.
    QTest::qWait(20);
    EXPECT_EQ(screen->frame()->face(), StateFrame::Face::Loading);
    EXPECT_TRUE(box->isVisible());
    EXPECT_TRUE(box->hasFocus());
    // Typed while the earlier loads are still waiting, so several are in line when the worker is
    // let go.
    QTest::keyClicks(box, QStringLiteral("id"));
    held.reset();
    waitUntil([&] { return title() == "Fee Challans (3 found)"; });
    settle();
    EXPECT_EQ(rows(),
              (QStringList{"Ali Raza June 2024", "Sara Khan May 2025", "Ali Raza January 2023"}));
    // The text typed during the loads is whole: no finished load has reset the box.
    EXPECT_EQ(box->text(), "paid");
}

TEST_F(FeeChallansScreenTest, PayingKeepsTheFiltersAndTheSelectionFollows) {
    seedTerm();
    open();
    const int row = rowOf("Ali Raza June 2025");
    ASSERT_GE(row, 0);
    table()->tapRow(row);
    auto* details = child<FeeChallanDetails>("challanDetails");
    ASSERT_NE(details, nullptr);
    EXPECT_TRUE(details->payButton()->isVisible());
    // Kept so the same row can be read from the database after the payment.
    const qint64 id = *details->challan()->id;

    // The row's own action, which asks before it changes anything.
    table()->activateAction(row, QStringLiteral("pay"));
    fluent::ContentDialog* ask = ui::waitForDialog();
    ASSERT_NE(ask, nullptr);
    // Copied before the dialog is answered, since the answer closes it.
    const QStringList asked = visibleLabelTexts(ask);
    for (const QString& line :
         QStringList{QStringLiteral("Mark Payment"), QStringLiteral("Student: Ali Raza"),
                     QStringLiteral("Challan: CH") + QString::number(ali) + QStringLiteral("20256"),
                     QStringLiteral("Amount: 1500.00"),
                     QStringLiteral("Are you sure you want to mark this challan as paid?")})
        EXPECT_TRUE(asked.contains(line)) << line.toStdString();
    ASSERT_TRUE(ui::answerDialog(QStringLiteral("Mark as Paid")));
    // The payment is written on the worker, so its message is the sign that it is done.
    ASSERT_TRUE(waitUntil([&] {
        return bars().contains(
            "Payment Recorded: Fee challan has been marked as paid "
            "successfully.");
    }));
    settle();
    const FeeChallanModel paid = stored(id);
    EXPECT_EQ(paid.status, "paid");
    // Exact to the second, which only the pinned clock makes possible.
    EXPECT_EQ(paid.paidDate, kNow);
    // Still the June filter, over the store's reload of its page.
    EXPECT_EQ(rows(),
              (QStringList{"Ali Raza June 2025", "Ali Raza June 2024", "Sara Khan June 2025"}));
    EXPECT_EQ(column(StatusCol).value(0), "PAID");
    // Looked up again, because the reload may have replaced the panel and the earlier pointer
    // can't be relied on.
    details = child<FeeChallanDetails>("challanDetails");
    ASSERT_NE(details, nullptr);
    EXPECT_EQ(details->challan()->status, "paid");
    EXPECT_FALSE(details->payButton()->isVisible());
    EXPECT_TRUE(visibleLabelTexts(details).contains("20/06/2025"));  // the paid date
    // A paid challan must offer no second payment, neither in the panel nor among the row's
    // actions.
    const auto actions = table()->source().actions(0);
    EXPECT_TRUE(std::none_of(actions.begin(), actions.end(),
                             [](const RowAction& a) { return a.name == u"pay"; }));
}

TEST_F(FeeChallansScreenTest, DeletesAndActionsOnAChallanGoneMeanwhile) {
    seedTerm();
    open();
    int row = rowOf("Sara Khan June 2025");
    table()->activateAction(row, QStringLiteral("delete"));
    fluent::ContentDialog* ask = ui::waitForDialog();
    ASSERT_NE(ask, nullptr);
    EXPECT_TRUE(
        visibleLabelTexts(ask).contains("Are you sure you want to delete this fee challan?"));
    ASSERT_TRUE(ui::answerDialog(QStringLiteral("Delete")));
    ASSERT_TRUE(waitUntil([&] {
        return bars().contains("Challan Deleted: Fee challan has been deleted successfully.");
    }));
    settle();
    EXPECT_EQ(rows(), (QStringList{"Ali Raza June 2025", "Ali Raza June 2024"}));
    // Counted in the table itself: one row gone from eight, not just hidden by the page.
    EXPECT_EQ(seed::count(db(), "fee_challans"), 7);

    // Removed behind the page's back, then paid, then deleted from the panel.
    for (const char* action : {"pay", "delete"}) {
        // Names the action in any failure, as both rounds run the same lines.
        SCOPED_TRACE(action);
        row = rowOf("Ali Raza June 2024");
        ASSERT_GE(row, 0);
        table()->tapRow(row);
        ASSERT_NE(child<FeeChallanDetails>("challanDetails"), nullptr);
        // Read anew in each round: the challan put back at the end of the first is a new row.
        const qint64 id = *child<FeeChallanDetails>("challanDetails")->challan()->id;
        // Deleted by SQL, so the provider and the page still hold the challan and the action
        // starts on a row that no longer exists.
        seed::exec(db(), "DELETE FROM fee_challans WHERE id = ?", {id});
        // The first round ends with the very message the second waits for, so the wait also asks
        // for one bar more than before.
        const qsizetype before = bars().size();
        if (QLatin1String(action) == "pay") {
            // Called directly because this challan is already paid, and a paid one has no pay
            // action to press.
            screen->showPaymentDialog(screen->state().selectedRecord());
            ASSERT_TRUE(ui::answerDialog(QStringLiteral("Mark as Paid")));
        } else {
            child<QAbstractButton>("deleteChallan")->click();
            ASSERT_TRUE(ui::answerDialog(QStringLiteral("Delete")));
        }
        ASSERT_TRUE(waitUntil([&] {
            return bars().size() > before &&
                   bars().last() == "Challan Not Found: This challan no longer exists";
        }));
        settle();
        // The failed action also closes the panel, drops the selection and takes the dead row off
        // the list. One June row is left, as the other was deleted at the start of the test.
        EXPECT_EQ(child<FeeChallanDetails>("challanDetails"), nullptr);
        EXPECT_FALSE(screen->state().selectedRecord());
        EXPECT_EQ(rows(), QStringList{"Ali Raza June 2025"});
        // Put back for the next action.
        addChallan(ali, "June", 2024, "paid", {2024, 6, 10}, 70);
        // The status is "All" already; choosing it again makes the page load, which it needs
        // because the row was added behind the provider.
        ui::choose(screen->filterBox(QStringLiteral("status")), QStringLiteral("All"));
        settle();
    }
}

TEST_F(FeeChallansScreenTest, ThePrintPreviewOfAPaidChallanSavesItsStamp) {
    seedTerm();
    open();
    table()->activateAction(rowOf("Ali Raza June 2024"), QStringLiteral("print"));
    auto* preview = waitForWindow<SlipPreviewDialog>(QStringLiteral("slipPreviewDialog"));
    ASSERT_NE(preview, nullptr);
    // Turns null by itself when the dialog is destroyed, so the wait below can tell that it has
    // closed without touching a dead pointer.
    QPointer<SlipPreviewDialog> alive(preview);
    const QStringList shown = visibleLabelTexts(preview->view());
    // Twice, as the slip carries its details in duplicate; the PDF is checked for the same count.
    EXPECT_EQ(shown.count("PAID"), 2);
    // The page's slip shows the creation date after "Issue:".
    EXPECT_EQ(shown.count(date_text::paddedDayMonthYear(QDate(2024, 1, 1).addDays(70))), 2);

    const QString file = path() + QStringLiteral("/june.pdf");
    // Queued before the button is pressed, because the save dialog is asked for as part of that
    // answer.
    m_app->fileDialogs->queueSave(file);
    ASSERT_TRUE(ui::answerDialog(QStringLiteral("Print & Save")));
    ASSERT_TRUE(waitUntil([&] { return !alive; }));
    EXPECT_TRUE(bars().contains("PDF Saved & Opened: PDF has been saved and opened for printing."));
    // The suggested name is made of the student, month and year with the space kept, while the
    // file is written to the queued path.
    EXPECT_EQ(m_app->fileDialogs->calls().last().suggestedName,
              "Fee_Challan_Ali Raza_June_2024.pdf");
    EXPECT_EQ(m_app->launcher->openedFiles, QStringList{file});
    QFile pdf(file);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    // Read back from the saved file, so the stamp is proved to be in the PDF and not only on the
    // screen.
    const QStringList pages = pdf_readback::pageTexts(pdf.readAll());
    ASSERT_EQ(pages.size(), 1);
    EXPECT_EQ(pages[0].count("PAID"), 2);
}

// The students are read after the first challans: a slip opened before its student is among
// them names the student once they are read, and so does the saved file's name.
TEST_F(FeeChallansScreenTest, APreviewOpenedBeforeItsStudentIsReadNamesThemOnceRead) {
    seedTerm();
    open();
    // A student the student store has not read yet, with a challan the page lists.
    const qint64 zara = addStudent(QStringLiteral("Zara Ahmed"));
    addChallan(zara, "June", 2025, "pending", {2025, 6, 25}, 90);
    ui::choose(screen->filterBox(QStringLiteral("status")), QStringLiteral("All"));
    settle();
    // Order 90 is above all the seeded ones, so the new challan is in row 0. The table can already
    // name the student, since the name comes with the challans' own read.
    ASSERT_EQ(rowOf("Zara Ahmed June 2025"), 0);

    table()->activateAction(0, QStringLiteral("print"));
    auto* preview = waitForWindow<SlipPreviewDialog>(QStringLiteral("slipPreviewDialog"));
    ASSERT_NE(preview, nullptr);
    QPointer<SlipPreviewDialog> alive(preview);
    // The slip takes the name from the student's record, which the provider lacks, so it has a
    // placeholder although the table shows the name.
    EXPECT_EQ(visibleLabelTexts(preview->view()).count("Unknown Student"), 2);

    // Started without waiting, so the open preview has to pick up the name by itself when the read
    // ends.
    detach(m_app->context->studentProvider().loadStudents());
    EXPECT_TRUE(
        waitUntil([&] { return visibleLabelTexts(preview->view()).count("Zara Ahmed") == 2; }));
    EXPECT_EQ(visibleLabelTexts(preview->view()).count("Unknown Student"), 0);

    m_app->fileDialogs->queueSave(path() + QStringLiteral("/zara.pdf"));
    ASSERT_TRUE(ui::answerDialog(QStringLiteral("Print & Save")));
    ASSERT_TRUE(waitUntil([&] { return !alive; }));
    // The file's name is worked out at saving, not fixed when the preview opened with the
    // placeholder.
    EXPECT_EQ(m_app->fileDialogs->calls().last().suggestedName,
              "Fee_Challan_Zara Ahmed_June_2025.pdf");
}

TEST_F(FeeChallansScreenTest, ANameOutsideTheFontsGivesTheErrorBarAndNoFile) {
    // No `seedTerm()` here: the two challans below are the only ones, and orders 5 and 4 put this
    // student's first.
    const qint64 id = addStudent(QString::fromUtf8("Сергей"));
    addChallan(id, "June", 2025, "pending", {2025, 6, 10}, 5);
    // A challan whose student is gone.
    addChallan(9999, "June", 2025, "pending", {2025, 6, 10}, 4);
    open();
    EXPECT_EQ(rows(),
              (QStringList{QString::fromUtf8("Сергей June 2025"), "Unknown Student June 2025"}));
    table()->tapRow(1);
    settle();
    auto* details = child<FeeChallanDetails>("challanDetails");
    ASSERT_NE(details, nullptr);
    // With no student record the panel must still open, with placeholders in place of the missing
    // details.
    const QStringList panel = visibleLabelTexts(details);
    EXPECT_EQ(panel.count("Unknown Student"), 1);
    EXPECT_EQ(panel.count("N/A"), 3);

    table()->activateAction(0, QStringLiteral("print"));
    auto* preview = waitForWindow<SlipPreviewDialog>(QStringLiteral("slipPreviewDialog"));
    ASSERT_NE(preview, nullptr);
    // The screen sets the name without trouble.
    EXPECT_EQ(visibleLabelTexts(preview->view()).count(QString::fromUtf8("Сергей")), 2);
    // A path is supplied, so the save gets past the file dialog and fails only at making the PDF.
    const QString file = path() + QStringLiteral("/cyrillic.pdf");
    m_app->fileDialogs->queueSave(file);
    ASSERT_TRUE(ui::answerDialog(QStringLiteral("Print & Save")));
    const auto bar = ui::waitForBar(QStringLiteral("Error"));
    ASSERT_TRUE(bar);
    // Only the start is compared; the reason that follows is printed if the check fails.
    EXPECT_TRUE(bar->message.startsWith("Failed to save or open PDF: "))
        << bar->message.toStdString();
    // The preview stays open after the failure, and neither a file nor a call to open one is left
    // behind.
    EXPECT_TRUE(preview->isVisible());
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_TRUE(m_app->launcher->openedFiles.isEmpty());
}

// At either window size and in either theme the page, its panel and the
// preview show whole; pictures of them are saved when asked for.
TEST_F(FeeChallansScreenTest, ThePagePanelAndPreviewFitInBothThemes) {
    seedTerm();
    // A student of a large school: the challan id runs to twelve characters.
    const qint64 later = addStudent(QStringLiteral("Zara Ahmed"));
    // "CH", 19022, 2025 and 6 make CH1902220256, the twelve characters. The id is changed before
    // the challan is added, so the challan can refer to it.
    seed::exec(db(), "UPDATE students SET id = 19022 WHERE id = ?", {later});
    // Newest of all and pending: it is row 0, which the loop taps and the preview shows, and its
    // panel has the "markPaid" button.
    addChallan(19022, "June", 2025, "pending", {2025, 6, 30}, 90);
    open();
    // Two themes, two sizes, with and without the panel: eight layouts, each checked in the same
    // way.
    for (const bool dark : {false, true}) {
        applyTestTheme(dark);
        const QString tone = dark ? QStringLiteral("dark") : QStringLiteral("light");
        for (const QSize size : {QSize(1024, 640), QSize(1280, 800)}) {
            // The window holds the page alone and is made smaller than the named size: 804x600 for
            // the first and 1060x760 for the second.
            m_window->resize(size - QSize(220, 40));
            for (const bool withPanel : {false, true}) {
                // Tapping row 0 opens the panel and tapping it again closes it, so the tap comes
                // only when the present state is the wrong one. The panel left open at one size is
                // closed this way at the start of the next.
                if (withPanel != (child<FeeChallanDetails>("challanDetails") != nullptr))
                    table()->tapRow(0);
                screen->refresh();
                ASSERT_TRUE(ui::waitForLayouts(m_window.get()));
                const QString where =
                    QStringLiteral("%1x%2 %3").arg(size.width()).arg(size.height()).arg(withPanel);
                SCOPED_TRACE(where.toStdString());
                if (size.width() > 1024)
                    expectFits(where);
                QStringList names{"searchBox", "statusFilter", "monthFilter", "yearFilter",
                                  "clearFilters"};
                // These buttons are in the panel, so they can be looked for only while it is open.
                if (withPanel)
                    names << "markPaid"
                          << "printChallan"
                          << "deleteChallan";
                expectShownWhole(names, where);
                EXPECT_EQ(table_texts::cutFixedTexts(table()), QStringList());
                // Month and Year in one line stand as close as the other filters, no gap
                // between the two pairs.
                const QWidget* month = child<QWidget>("monthFilter");
                const QWidget* year = child<QWidget>("yearFilter");
                // Both boxes are mapped to the page, so their places can be compared whatever
                // their parents are.
                const QRect monthAt(month->mapTo(screen.get(), QPoint()), month->size());
                const QRect yearAt(year->mapTo(screen.get(), QPoint()), year->size());
                // Different tops mean the filters have wrapped onto two lines, where a sideways
                // gap says nothing.
                if (monthAt.top() == yearAt.top()) {
                    // `QRect::right()` is the last column inside the box, hence the extra 1: a box
                    // ending at 219 and the next starting at 236 are 16 apart, which just passes.
                    EXPECT_LE(yearAt.left() - monthAt.right() - 1, 16);
                }
                ui::saveScreenshot(m_window.get(),
                                   QStringLiteral("fee_challans_%1_%2%3")
                                       .arg(tone)
                                       .arg(size.width())
                                       .arg(QLatin1String(withPanel ? "_panel" : "")));
                // Where the rows scroll sideways, the due date the pinned Actions column
                // covers stands whole beside it at the end of the scroll.
                QScrollBar* across = table()->view()->horizontalScrollBar();
                // A maximum of 0 means all the columns fit and there is nothing to scroll.
                if (across->maximum() > 0) {
                    across->setValue(across->maximum());
                    QCoreApplication::processEvents();
                    const QHeaderView* heads = table()->view()->horizontalHeader();
                    constexpr int kDueDate = 6, kActions = 7;
                    // Left edge of the pinned column: a viewport 800 wide with an Actions column
                    // of 120 gives 680, and the due date must end there or before.
                    const int pinned =
                        table()->view()->viewport()->width() - heads->sectionSize(kActions);
                    EXPECT_LE(
                        heads->sectionViewportPosition(kDueDate) + heads->sectionSize(kDueDate),
                        pinned);
                    ui::saveScreenshot(m_window.get(),
                                       QStringLiteral("fee_challans_%1_%2%3_scrolled")
                                           .arg(tone)
                                           .arg(size.width())
                                           .arg(QLatin1String(withPanel ? "_panel" : "")));
                    // Back to the start, so the next layout and its picture begin unscrolled.
                    across->setValue(0);
                }
            }
        }
        // `value(0)` gives a null pointer rather than a crash if the list is empty.
        SlipPreviewDialog* preview = screen->showPrintPreview(challans().challans().value(0));
        ASSERT_NE(preview, nullptr);
        ASSERT_TRUE(ui::waitForLayouts(preview));
        // The smaller of the two sizes, 1024x640, is the limit for the whole preview.
        EXPECT_LE(preview->height(), 640);
        EXPECT_LE(preview->width(), 1024);
        ui::saveScreenshot(preview, QStringLiteral("fee_challan_preview_") + tone);
        ui::closeDialogs();
        // Lets the closed preview finish going away before the next theme is applied.
        QCoreApplication::processEvents();
    }
    // The theme reaches beyond this page, so the light one is put back for the tests that follow.
    applyTestTheme(false);
}

}  // namespace
