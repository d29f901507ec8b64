/*
 * Checks the figures, texts and lists derived from a StoreData value: metric cards, financial
 * overview, recent activities, upcoming events, quick stats and alerts. Small builders wrap models
 * in shared pointers to const, each test fills only the fields its rule reads, and the results are
 * compared as displayed text, tone and trend. The functions that depend on time receive it as an
 * argument, and the tests pass the fixed kNow, so the results do not move with the real clock. The
 * totals in StoreData are set by hand and are independent of the lists beside them, such as
 * challans.recent.
 */
#include "rules/dashboard_figures.h"

#include "models/number_format.h"

#include <gtest/gtest.h>

#include "support/qt_printers.h"

using namespace dashboard;

namespace {

// Wednesday 15 January 2025, 10:00 local time.
const Timestamp kNow(QDate(2025, 1, 15), QTime(10, 0));

// Takes milliseconds before kNow. A negative argument gives a moment after kNow, which the
// time-ago cases use for a future timestamp.
Timestamp ago(qint64 ms) {
    return kNow.addMSecs(-ms);
}
// The units are 64-bit because the products outgrow 32 bits: 30 * kDay is 2,592,000,000 ms, above
// the 2,147,483,647 limit of a 32-bit int.
constexpr qint64 kSecond = 1000;
constexpr qint64 kMinute = 60 * kSecond;
constexpr qint64 kHour = 60 * kMinute;
constexpr qint64 kDay = 24 * kHour;

StudentPtr student(const QString& name, const Timestamp& created) {
    StudentModel s;
    s.name = name;
    s.createdAt = created;
    return std::make_shared<const StudentModel>(s);
}

TeacherPtr teacher(const Timestamp& created) {
    TeacherModel t;
    t.createdAt = created;
    return std::make_shared<const TeacherModel>(t);
}

// The two dates drive different rules: the creation time decides whether an exam is a recent
// activity, while the exam date feeds the weekly alert and the "Next" text of the exams card.
ExamPtr exam(const QString& name, const Timestamp& date, const Timestamp& created) {
    ExamModel e;
    e.name = name;
    e.examDate = date;
    e.status = QStringLiteral("upcoming");
    e.createdAt = created;
    return std::make_shared<const ExamModel>(e);
}

// Serves the recent list only. It does not add to paidAmount, pendingAmount or the counts in
// StoreData; a test that needs those sets them itself.
FeeChallanPtr challan(const QString& status, double amount, const Timestamp& created) {
    FeeChallanModel c;
    c.status = status;
    c.totalAmount = amount;
    c.createdAt = created;
    return std::make_shared<const FeeChallanModel>(c);
}

EventPtr event(const QString& title, const Timestamp& start, const QString& icon,
               const QString& priority) {
    EventModel e;
    e.title = title;
    e.startDate = start;
    e.icon = icon;
    e.priority = priority;
    return std::make_shared<const EventModel>(e);
}

// Finds a card by title and returns a reference into the given list, so the list must outlive the
// use. Where the list is a temporary, the caller has to copy the card or finish with it in the
// same statement. A missing title is recorded as a failure without stopping the test, and an empty
// card stands in.
const MetricCard& card(const QList<MetricCard>& cards, const QString& title) {
    for (const MetricCard& c : cards)
        if (c.title == title)
            return c;
    ADD_FAILURE() << "no card " << title.toStdString();
    // Static, so that the reference returned for a missing card stays valid after the function
    // ends.
    static const MetricCard none;
    return none;
}

QStringList titles(const QList<ListEntry>& entries) {
    QStringList out;
    for (const ListEntry& e : entries) out << e.title;
    return out;
}

}  // namespace

// Grouping takes the last three digits, then pairs: 1234567 becomes 12,34,567. Fractions are
// rounded first, so 1234567.5 ends in 568 and -2500.4 becomes -2,500.
TEST(DashboardFigures, CardAmountsAreWholeAndGroupedTheIndianWay) {
    StoreData data;
    data.challans.pendingAmount = 1234567;
    data.challans.revenueThisMonth = 1234567.5;
    data.expenses.monthAmount = -2500.4;
    data.expenses.paidAmount = 0.4;  // the net profit is -0.4: shown as 0, still a loss
    const QList<MetricCard> cards = keyMetrics(data, kNow);
    EXPECT_EQ(card(cards, "Pending Fees").value, "12,34,567");
    EXPECT_EQ(card(cards, "Monthly Revenue").value, "12,34,568");
    EXPECT_EQ(card(cards, "Monthly Expenses").value, "-2,500");
    // A value that rounds to zero is shown without a minus sign, while the subtitle and the trend
    // below follow the unrounded -0.4.
    EXPECT_EQ(card(cards, "Net Profit").value, "0");
    EXPECT_EQ(card(cards, "Net Profit").subtitle, "Loss");
    EXPECT_EQ(card(cards, "Net Profit").trend, Trend::Down);
}

// Partial units are dropped, not rounded: 90 seconds is 1 minute, and one millisecond short of a
// day is still 23 hours. Anything under a minute, including a future time, reads "Just now". The
// cases sit on both sides of each change of unit and cover singular and plural.
TEST(DashboardFigures, TimeAgoTakesTheLargestWholeUnit) {
    const struct {
        qint64 before;
        const char* text;
    } cases[] = {
        {0, "Just now"},
        {59 * kSecond, "Just now"},
        {60 * kSecond, "1 minute ago"},
        {90 * kSecond, "1 minute ago"},
        {59 * kMinute + 59 * kSecond, "59 minutes ago"},
        {kHour, "1 hour ago"},
        {2 * kHour, "2 hours ago"},
        {kDay - 1, "23 hours ago"},
        {25 * kHour, "1 day ago"},
        {49 * kHour, "2 days ago"},
        {-5 * kMinute, "Just now"},  // in the future
    };
    for (const auto& c : cases)
        EXPECT_EQ(timeAgo(ago(c.before), kNow), QString::fromLatin1(c.text)) << c.before;
}

// Comparing only the month number would accept January 2024, and counting back a number of days
// would accept 31 December 2024. Both dates are in the table to keep year and month tied together.
TEST(DashboardFigures, ThisMonthNeedsTheSameMonthAndYear) {
    const struct {
        QDate date;
        bool thisMonth;
    } cases[] = {
        {QDate(2025, 1, 1), true},    {QDate(2025, 1, 31), true},
        {QDate(2024, 12, 31), false},  // last month, across the year boundary
        {QDate(2024, 1, 15), false},   // this month's number, last year
        {QDate(2025, 2, 1), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(isThisMonth(Timestamp(c.date, QTime(12, 0)), kNow), c.thisMonth)
            << c.date.toString(Qt::ISODate).toStdString();

    // The students card counts with the same rule.
    StoreData data;
    // A and D were created in January 2025, so the card says +2. B misses the month by one minute
    // and C has the right month in the wrong year, yet both still count in the total of 4.
    data.students = {student("A", Timestamp(QDate(2025, 1, 2))),
                     student("B", Timestamp(QDate(2024, 12, 31), QTime(23, 59))),
                     student("C", Timestamp(QDate(2024, 1, 20))),
                     student("D", Timestamp(QDate(2025, 1, 14)))};
    // Created in January of the previous year, so no teacher is new this month: the subtitle falls
    // back to "Stable" and there is no trend.
    data.teachers = {teacher(Timestamp(QDate(2024, 1, 10)))};
    const QList<MetricCard> cards = keyMetrics(data, kNow);
    EXPECT_EQ(card(cards, "Total Students").value, "4");
    EXPECT_EQ(card(cards, "Total Students").subtitle, "+2 this month");
    EXPECT_EQ(card(cards, "Total Students").trend, Trend::Up);
    EXPECT_EQ(card(cards, "Total Teachers").subtitle, "Stable");
    EXPECT_EQ(card(cards, "Total Teachers").trend, Trend::None);
}

// The percentage is (this - last) / last, rounded to a whole number before its sign is written:
// 996 against 1000 is -0.4 %, shown as "0%" and not "-0%". The trend still follows the unrounded
// change, so that case points down, and equal months count as up. A last month of zero or less
// gives no usable base and yields "First month data" with no trend.
TEST(DashboardFigures, RevenueGrowthRoundsBeforeChoosingTheSign) {
    const struct {
        double thisMonth, lastMonth;
        const char* text;
        Trend trend;
    } cases[] = {
        {150, 200, "-25% from last month", Trend::Down},
        {200, 200, "0% from last month", Trend::Up},
        {300, 200, "+50% from last month", Trend::Up},
        {996, 1000, "0% from last month", Trend::Down},  // -0.4 %
        {1004, 1000, "0% from last month", Trend::Up},   // +0.4 %
        {1, 3, "-67% from last month", Trend::Down},     // -66.67 %
        {0, 200, "-100% from last month", Trend::Down},
        {150, 0, "First month data", Trend::None},
        {150, -20, "First month data", Trend::None},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(revenueGrowth(c.thisMonth, c.lastMonth),
                  (Growth{QString::fromLatin1(c.text), c.trend}))
            << c.thisMonth << " vs " << c.lastMonth;
    }

    StoreData data;
    data.challans.revenueThisMonth = 150;
    data.challans.revenueLastMonth = 200;
    // Copied into a value, not bound to a reference: the list returned by keyMetrics is a
    // temporary that is gone after this statement, and card returns a reference into it.
    const MetricCard revenue = card(keyMetrics(data, kNow), "Monthly Revenue");
    EXPECT_EQ(revenue.value, "150");
    EXPECT_EQ(revenue.subtitle, "-25% from last month");
    EXPECT_EQ(revenue.trend, Trend::Down);
}

// Fixes what each view shows before there is any data. Two trends are not neutral even at zero:
// pending fees point down and monthly expenses point up.
TEST(DashboardFigures, EmptyStoresGiveTheDefaults) {
    const StoreData empty;
    const QList<MetricCard> cards = keyMetrics(empty, kNow);
    const struct {
        const char* title;
        const char* value;
        const char* subtitle;
        Trend trend;
    } expected[] = {
        {"Total Students", "0", "Stable", Trend::None},
        {"Total Teachers", "0", "Stable", Trend::None},
        {"Active Classes", "0", "Capacity: 0", Trend::None},
        {"Upcoming Exams", "0", "Next: None", Trend::None},
        {"Monthly Revenue", "0", "First month data", Trend::None},
        {"Pending Fees", "0", "0 challans", Trend::Down},
        {"Monthly Expenses", "0", "0 pending", Trend::Up},
        {"Net Profit", "0", "Break-even", Trend::None},
    };
    // The loop below indexes both sequences by position, so a differing size has to stop the test
    // here. It also makes the order of the cards part of what is checked.
    ASSERT_EQ(cards.size(), std::size(expected));
    for (qsizetype i = 0; i < cards.size(); ++i) {
        EXPECT_EQ(cards[i].title, expected[i].title);
        EXPECT_EQ(cards[i].value, expected[i].value) << expected[i].title;
        EXPECT_EQ(cards[i].subtitle, expected[i].subtitle) << expected[i].title;
        EXPECT_EQ(cards[i].trend, expected[i].trend) << expected[i].title;
    }

    // With no amounts there are no shares to compute, so a single grey section of 100 replaces the
    // usual three, and a profit of exactly zero has the orange break-even tone.
    const FinancialOverview money = financialOverview(empty);
    ASSERT_EQ(money.sections.size(), 1);
    EXPECT_EQ(money.sections[0].title, "No Data");
    EXPECT_EQ(money.sections[0].value, 100.0);
    EXPECT_EQ(money.sections[0].tone, Tone::Grey);
    EXPECT_EQ(money.profitTone, Tone::Orange);
    EXPECT_EQ(money.netProfit, 0.0);

    EXPECT_TRUE(recentActivities(empty, kNow).isEmpty());
    EXPECT_TRUE(upcomingEvents(empty, kNow).isEmpty());
    EXPECT_TRUE(alerts(empty, kNow).isEmpty());
    EXPECT_EQ(quickStats(empty).last().label, "Average Class Size");
    // There are no classes to divide by, so the average has to come out as a plain 0.
    EXPECT_EQ(quickStats(empty).last().value, "0");
}

// Each section title is the amount's share of fees, salaries and expenses together. For 100, 150
// and 50 the total is 300, giving 33%, 50% and 17%, and the profit is 100 - 150 - 50 = -100. A
// zero amount keeps its section, so all three are present in the first case as well.
TEST(DashboardFigures, FinancialOverviewSharesAndProfit) {
    const struct {
        double fees, salaries, expenses;
        QStringList titles;
        const char* profit;
        Tone tone;
        const char* status;
    } cases[] = {
        {1000, 0, 0, {"100%", "0%", "0%"}, "1,000", Tone::Green, "Profitable"},
        {500, 300, 200, {"50%", "30%", "20%"}, "0", Tone::Orange, "Break-even"},
        {100, 150, 50, {"33%", "50%", "17%"}, "-100", Tone::Red, "Loss"},
    };
    for (const auto& c : cases) {
        StoreData data;
        data.challans.paidAmount = c.fees;
        data.salaries.paidAmount = c.salaries;
        data.expenses.paidAmount = c.expenses;
        const FinancialOverview money = financialOverview(data);
        QStringList shown;
        for (const ChartSection& s : money.sections) shown << s.title;
        EXPECT_EQ(shown, c.titles);
        ASSERT_EQ(money.sections.size(), 3);
        EXPECT_EQ(money.sections[0].tone, Tone::Green);
        EXPECT_EQ(money.sections[1].tone, Tone::Red);
        EXPECT_EQ(money.sections[2].tone, Tone::Orange);
        // The overview holds the profit as a number and the card holds it as text. Formatting the
        // first and comparing both with one expected string keeps the two views in agreement.
        EXPECT_EQ(number_format::wholeIndianGrouped(money.netProfit), c.profit);
        EXPECT_EQ(money.profitTone, c.tone);
        const MetricCard net = card(keyMetrics(data, kNow), "Net Profit");
        EXPECT_EQ(net.value, c.profit);
        EXPECT_EQ(net.subtitle, c.status);
    }
}

// The two cards read different totals. The expenses card shows the month's 700, pending part
// included, while the profit is 1000 of paid fees less 400 of paid expenses, giving 600.
TEST(DashboardFigures, MonthlyExpensesCountWhateverTheirStatusButProfitOnlyPaid) {
    StoreData data;
    data.expenses.monthAmount = 700;  // a pending one of 300 among them
    data.expenses.pendingCount = 1;
    data.expenses.paidAmount = 400;
    data.challans.paidAmount = 1000;
    const QList<MetricCard> cards = keyMetrics(data, kNow);
    EXPECT_EQ(card(cards, "Monthly Expenses").value, "700");
    EXPECT_EQ(card(cards, "Monthly Expenses").subtitle, "1 pending");
    // Spending above zero turns this trend down; with empty stores the same card points up.
    EXPECT_EQ(card(cards, "Monthly Expenses").trend, Trend::Down);
    EXPECT_EQ(card(cards, "Net Profit").value, "600");
}

// Old and Midterm were created 8 days ago and fall outside the window. The limits then take the
// first matches in store order, not the newest: Bilal is listed although Chand is more recent, and
// Finals is taken before Quiz. The result stays grouped as students, challans, exam, and is not
// sorted by age.
TEST(DashboardFigures, RecentActivitiesTakeTwoStudentsTwoChallansAndOneExam) {
    StoreData data;
    data.students = {student("Old", ago(8 * kDay)), student("Ayesha", ago(90 * kSecond)),
                     student("Bilal", ago(25 * kHour)), student("Chand", ago(kHour))};
    data.challans.recent = {challan("paid", 1234567.5, ago(2 * kHour)),
                            challan("pending", 2500, ago(49 * kHour)),
                            challan("pending", 100, ago(3 * kDay))};
    data.exams = {exam("Midterm", kNow.addDays(3), ago(8 * kDay)),
                  exam("Finals", kNow.addDays(30), ago(30 * kSecond)),
                  exam("Quiz", kNow.addDays(2), ago(kMinute))};
    const QList<ListEntry> entries = recentActivities(data, kNow);
    EXPECT_EQ(titles(entries),
              (QStringList{"New student admission: Ayesha", "New student admission: Bilal",
                           "Fee challan paid: 12,34,568", "Fee challan pending: 2,500",
                           "Exam scheduled: Finals"}));
    QStringList times;
    for (const ListEntry& e : entries) times << e.detail;
    EXPECT_EQ(times,
              (QStringList{"1 minute ago", "1 day ago", "2 hours ago", "2 days ago", "Just now"}));
    EXPECT_EQ(entries[0].tone, Tone::Green);
    EXPECT_EQ(entries[2].tone, Tone::Blue);
    EXPECT_EQ(entries[4].tone, Tone::Orange);

    // The window is relative to the time asked for, not to when the store read.
    EXPECT_EQ(recentActivities(data, kNow.addDays(8)).size(), 0);
}

// 5 students in 2 classes is 2.5, shown as 3. The students were created 30 days ago, which shows
// that these counts have no recency window.
TEST(DashboardFigures, QuickStatsAverageClassSizeRoundsHalvesUp) {
    StoreData data;
    for (int i = 0; i < 5; ++i) data.students.append(student("S", ago(30 * kDay)));
    data.teachers = {teacher(ago(kDay))};
    data.classes = {.classCount = 2, .totalCapacity = 60};
    data.subjects.totalSubjects = 9;
    QStringList shown;
    for (const QuickStat& s : quickStats(data)) shown << s.label + '=' + s.value;
    EXPECT_EQ(shown, (QStringList{"Total Students=5", "Active Teachers=1", "Total Subjects=9",
                                  "Active Classes=2", "Average Class Size=3"}));
    EXPECT_EQ(card(keyMetrics(data, kNow), "Active Classes").subtitle, "Capacity: 60");
}

// The list may have been read a while ago, so an event whose start has passed by kNow is dropped
// again here. Five events remain and the last is cut by the limit. High priority is red and medium
// orange; low and the unlisted "urgent" both end up blue.
TEST(DashboardFigures, UpcomingEventsAndTheNextExam) {
    StoreData data;
    data.events.upcoming = {
        event("Started since the load", kNow.addMSecs(-kMinute), "sports", "high"),
        event("Sports Day", Timestamp(QDate(2025, 2, 3), QTime(9, 0)), "sports", "high"),
        event("PTM", Timestamp(QDate(2025, 2, 10)), "meeting", "medium"),
        event("Science Fair", Timestamp(QDate(2025, 3, 1)), "education", "low"),
        event("Board Exams", Timestamp(QDate(2025, 12, 25)), "exam", "urgent"),
        event("Fifth", Timestamp(QDate(2026, 1, 1)), "party", "high"),
    };
    const QList<ListEntry> events = upcomingEvents(data, kNow);
    ASSERT_EQ(events.size(), kShownEvents);
    // Needs as many rows as kShownEvents, because the loop below uses that constant as its bound
    // for this array too.
    const ListEntry expected[] = {
        {"Sports Day", "Feb 3, 2025", Icon::SportSoccer, Tone::Red},
        {"PTM", "Feb 10, 2025", Icon::People, Tone::Orange},
        {"Science Fair", "Mar 1, 2025", Icon::HatGraduation, Tone::Blue},
        {"Board Exams", "Dec 25, 2025", Icon::ClipboardTask, Tone::Blue},
    };
    for (int i = 0; i < kShownEvents; ++i) EXPECT_EQ(events[i], expected[i]) << i;
    EXPECT_EQ(eventGlyph("calendar"), Icon::CalendarLtr);
    // An icon name without a glyph of its own falls back to the calendar, the same result as
    // asking for "calendar".
    EXPECT_EQ(eventGlyph("party"), Icon::CalendarLtr);

    // English is earlier in the calendar but second in the list. The card takes the first entry as
    // it stands, so the order of upcomingExams is the responsibility of whoever fills it.
    data.upcomingExams = {exam("Maths", Timestamp(QDate(2025, 2, 7)), ago(kDay)),
                          exam("English", Timestamp(QDate(2025, 1, 20)), ago(kDay))};
    const MetricCard exams = card(keyMetrics(data, kNow), "Upcoming Exams");
    EXPECT_EQ(exams.value, "2");
    EXPECT_EQ(exams.subtitle, "Next: Feb 7");  // the first in the store's order
}

// Pending fees turn from medium to high above 10, pending expenses from low to high above 5, so
// each limit is tested with the last value below and the first above. A zero count produces no
// alert, which is why the single-count cases expect one entry.
TEST(DashboardFigures, AlertThresholds) {
    struct Case {
        qint64 pendingFees = 0;
        qint64 pendingExpenses = 0;
        qint64 overdue = 0;
        QList<ListEntry> expected;
    };
    const ListEntry feesMedium{"Pending fee payments: 10 students", "Medium Priority",
                               Icon::Warning, Tone::Orange};
    const ListEntry feesHigh{"Pending fee payments: 11 students", "High Priority", Icon::Warning,
                             Tone::Red};
    const ListEntry expensesLow{"Pending expense approvals: 5", "Low Priority", Icon::ReceiptMoney,
                                Tone::Blue};
    const ListEntry expensesHigh{"Pending expense approvals: 6", "High Priority",
                                 Icon::ReceiptMoney, Tone::Red};
    const ListEntry overdue{"Overdue expenses: 2 items", "High Priority", Icon::Warning, Tone::Red};
    const Case cases[] = {
        {10, 0, 0, {feesMedium}},
        {11, 0, 0, {feesHigh}},
        {0, 5, 0, {expensesLow}},
        {0, 6, 0, {expensesHigh}},
        {11, 6, 2, {feesHigh, expensesHigh, overdue}},
    };
    for (const Case& c : cases) {
        StoreData data;
        data.challans.pendingCount = c.pendingFees;
        data.expenses.pendingCount = c.pendingExpenses;
        data.expenses.overdueCount = c.overdue;
        EXPECT_EQ(alerts(data, kNow), c.expected) << titles(c.expected).join(" | ").toStdString();
    }

    // Exams count when they fall before a week from now.
    StoreData data;
    // The limit is exclusive: 6 days ahead counts, exactly 7 days does not, and neither does 20,
    // so the alert says 1.
    data.upcomingExams = {exam("Soon", kNow.addDays(6), ago(kDay)),
                          exam("Edge", kNow.addDays(7), ago(kDay)),
                          exam("Later", kNow.addDays(20), ago(kDay))};
    data.challans.pendingCount = 1;
    data.expenses.pendingCount = 1;
    data.expenses.overdueCount = 1;
    // With one of each kind present the order is fixed: fees, exams, expenses, overdue. It does
    // not follow priority, as the high overdue alert comes last.
    const QList<ListEntry> all = alerts(data, kNow);
    EXPECT_EQ(titles(all),
              (QStringList{"Pending fee payments: 1 students", "Upcoming exams this week: 1",
                           "Pending expense approvals: 1", "Overdue expenses: 1 items"}));
    EXPECT_EQ(all[1].detail, "Medium Priority");
    // The tone belongs to the kind of alert as well as its priority: this medium one is blue,
    // while a medium fee alert is orange.
    EXPECT_EQ(all[1].tone, Tone::Blue);
}
