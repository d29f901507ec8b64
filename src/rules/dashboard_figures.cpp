/*
 * Turns the stores' figures and a given time into the dashboard's texts, tones and lists. The net
 * profit card takes its numbers from financialOverview(), so it agrees with the chart built from
 * the same result. The list builders walk their records in the order given and take the first that
 * fit, so the order of the input decides which entries appear. Percentages and averages pass
 * through roundWhole(), and month tests through MonthDays, which keeps rounding and month limits
 * the same everywhere.
 */
#include "rules/dashboard_figures.h"

#include "models/icon.h"
#include "models/number_format.h"

#include <QLocale>

#include <algorithm>
#include <cmath>

namespace dashboard {

namespace {

// Milliseconds, the unit of toMSecsSinceEpoch() and addMSecs(); a week is 604,800,000 of them.
constexpr qint64 kMinute = 60LL * 1000;
constexpr qint64 kHour = 60 * kMinute;
constexpr qint64 kDay = 24 * kHour;
constexpr qint64 kWeek = 7 * kDay;

// Limits per kind of record, so a rush of new students cannot push the challans out of the list.
constexpr int kShownStudentActivities = 2;
constexpr int kShownChallanActivities = 2;
constexpr int kShownAlerts = 4;

// Plain digits without grouping: 1200 reads "1200". Money goes through amount() instead.
QString count(qint64 n) {
    return QString::number(n);
}
// "#,##,###": whole, grouped the Indian way, within the figures' bound.
QString amount(double v) {
    return number_format::figure(v);
}

// The days of now's month, from its first up to the next month's first: a date is compared
// with them as a day number, not taken apart into its month and year.
struct MonthDays {
    QDate first;
    QDate next;

    // addMonths() carries into the next year: for any day in December, next is 1 January of the
    // following year.
    explicit MonthDays(const Timestamp& now) {
        const QDate today = now.date();
        first = QDate(today.year(), today.month(), 1);
        next = first.addMonths(1);
    }
    // The upper end is exclusive, so the whole last day of the month counts and the first of the
    // next does not. An invalid date belongs to no month.
    bool contains(const Timestamp& t) const {
        const QDate d = t.date();
        return d.isValid() && d >= first && d < next;
    }
};

// The month is worked out once before the loop, not again for each record. The pointers are
// dereferenced unchecked, so the list must hold no null.
template <typename Ptr>
qint64 createdThisMonth(const QList<Ptr>& records, const Timestamp& now) {
    const MonthDays month(now);
    qint64 n = 0;
    for (const Ptr& r : records)
        if (month.contains(r->createdAt))
            ++n;
    return n;
}

// Only 1 goes without the "s": 1 and "day" give "1 day ago", 3 gives "3 days ago".
QString unitsAgo(qint64 n, const char* unit) {
    return QStringLiteral("%1 %2%3 ago")
        .arg(n)
        .arg(QLatin1String(unit))
        .arg(n == 1 ? QString() : QStringLiteral("s"));
}

// NaN fails both comparisons and so counts as no trend, like 0.
Trend signTrend(double v) {
    return v > 0 ? Trend::Up : v < 0 ? Trend::Down : Trend::None;
}

}  // namespace

qint64 roundWhole(double v) {
    // llround of a value beyond qint64 (a share of a tiny stored amount) is undefined.
    if (std::isnan(v))
        return 0;
    // The bounds lie just inside the range of qint64, about 9.22e18 either way, so infinities also
    // come out as a number. NaN has to be caught earlier, because clamp would hand it on.
    return std::llround(std::clamp(v, -9e18, 9e18));
}

bool isThisMonth(const Timestamp& t, const Timestamp& now) {
    return MonthDays(now).contains(t);
}

// Units are tried from the largest down, so the first match is the right one: 90 minutes is under
// a day, and 5,400,000 / 3,600,000 truncates to "1 hour ago". A future time makes the difference
// negative, which fails every test.
QString timeAgo(const Timestamp& t, const Timestamp& now) {
    const qint64 d = now.toMSecsSinceEpoch() - t.toMSecsSinceEpoch();
    if (d >= kDay)
        return unitsAgo(d / kDay, "day");
    if (d >= kHour)
        return unitsAgo(d / kHour, "hour");
    if (d >= kMinute)
        return unitsAgo(d / kMinute, "minute");
    return QStringLiteral("Just now");
}

// The day has no leading zero: the fourth of March reads "Mar 4".
QString shortDate(const Timestamp& t) {
    return QLocale(QLocale::English, QLocale::UnitedStates)
        .toString(t.date(), QStringLiteral("MMM d"));
}

QString longDate(const Timestamp& t) {
    return QLocale(QLocale::English, QLocale::UnitedStates)
        .toString(t.date(), QStringLiteral("MMM d, yyyy"));
}

// Expects a count of 0 or more: only 0 is set apart, and everything else gets the plus sign.
Growth creationGrowth(qint64 n) {
    if (n == 0)
        return {QStringLiteral("Stable"), Trend::None};
    return {QStringLiteral("+%1 this month").arg(n), Trend::Up};
}

Growth revenueGrowth(double thisMonth, double lastMonth) {
    // The negated test also catches NaN, so neither that nor a zero or negative total reaches the
    // division below.
    if (!(lastMonth > 0))
        return {QStringLiteral("First month data"), Trend::None};
    // Rounded before the sign is chosen, so -0.4 reads "0%", never "-0%".
    const qint64 p = roundWhole((thisMonth - lastMonth) / lastMonth * 100);
    // The number brings its own minus, so only the plus is added: 12000 after 10000 gives "+20%",
    // 7500 gives "-25%".
    const QString text = (p > 0 ? QStringLiteral("+") : QString()) + QString::number(p) +
                         QStringLiteral("% from last month");
    // The trend compares the amounts, not the rounded percentage: 996 after 1000 reads "0% from
    // last month" but still points down. Equal months point up.
    return {text, thisMonth >= lastMonth ? Trend::Up : Trend::Down};
}

QList<MetricCard> keyMetrics(const StoreData& data, const Timestamp& now) {
    const Growth students = creationGrowth(createdThisMonth(data.students, now));
    const Growth teachers = creationGrowth(createdThisMonth(data.teachers, now));
    // This takes the first entry of the list, not the smallest date, so the "next" exam depends on
    // the order the store supplies.
    const QString nextExam = data.upcomingExams.isEmpty()
                                 ? QStringLiteral("None")
                                 : shortDate(data.upcomingExams.first()->examDate);
    const Growth revenue =
        revenueGrowth(data.challans.revenueThisMonth, data.challans.revenueLastMonth);
    const qint64 pendingExpenses = data.expenses.pendingCount;
    const FinancialOverview money = financialOverview(data);
    // The rows fill MetricCard by position. Its first three fields are all strings, so reordering
    // them in the struct would still compile and swap the texts. The expenses card takes its trend
    // from the number pending, not from the amount.
    return {
        {QStringLiteral("Total Students"), count(data.students.size()), students.text,
         students.trend, Tone::Blue, Icon::People},
        {QStringLiteral("Total Teachers"), count(data.teachers.size()), teachers.text,
         teachers.trend, Tone::Green, Icon::HatGraduation},
        {QStringLiteral("Active Classes"), count(data.classes.classCount),
         QStringLiteral("Capacity: ") +
             number_format::figure(double(data.classes.totalCapacity), false),
         Trend::None, Tone::Orange, Icon::Library},
        {QStringLiteral("Upcoming Exams"), count(data.upcomingExams.size()),
         QStringLiteral("Next: ") + nextExam, Trend::None, Tone::Purple, Icon::ClipboardTask},
        {QStringLiteral("Monthly Revenue"), amount(data.challans.revenueThisMonth), revenue.text,
         revenue.trend, Tone::Teal, Icon::Money},
        {QStringLiteral("Pending Fees"), amount(data.challans.pendingAmount),
         count(data.challans.pendingCount) + QStringLiteral(" challans"), Trend::Down, Tone::Red,
         Icon::ReceiptMoney},
        {QStringLiteral("Monthly Expenses"), amount(data.expenses.monthAmount),
         count(pendingExpenses) + QStringLiteral(" pending"),
         pendingExpenses > 0 ? Trend::Down : Trend::Up, Tone::Orange, Icon::ReceiptMoney},
        {QStringLiteral("Net Profit"), amount(money.netProfit), money.profitStatus,
         money.profitTrend, Tone::Green, Icon::DataTrending},
    };
}

// Counts paid amounts only. With 600 in fees, 300 in salaries and 100 in other expenses, the net
// profit is 200 and the sections are 60%, 30% and 10%.
FinancialOverview financialOverview(const StoreData& data) {
    FinancialOverview out;
    out.feeCollection = data.challans.paidAmount;
    out.salaryExpenses = data.salaries.paidAmount;
    out.otherExpenses = data.expenses.paidAmount;
    out.netProfit = out.feeCollection - out.salaryExpenses - out.otherExpenses;

    // The shares are of all three amounts added together, not of the income. A sum of 0 would make
    // the division meaningless, so it gets a single full grey section.
    const double sum = out.feeCollection + out.salaryExpenses + out.otherExpenses;
    if (sum == 0.0) {
        out.sections = {{100.0, QStringLiteral("No Data"), Tone::Grey}};
    } else {
        const std::pair<double, Tone> parts[] = {{out.feeCollection, Tone::Green},
                                                 {out.salaryExpenses, Tone::Red},
                                                 {out.otherExpenses, Tone::Orange}};
        for (const auto& [total, tone] : parts) {
            const double share = total / sum * 100;
            // The section keeps the exact share and only its title is rounded, so the titles need
            // not add up to 100: three equal amounts read 33% each. An amount of 0 still gets its
            // section.
            out.sections.append({share, QString::number(roundWhole(share)) + u'%', tone});
        }
    }

    out.profitTrend = signTrend(out.netProfit);
    // There is no default case, so compilers that check switches over enums can point here when a
    // Trend is added. "Break-even" needs a profit of exactly 0.
    switch (out.profitTrend) {
        case Trend::Up:
            out.profitTone = Tone::Green;
            out.profitStatus = QStringLiteral("Profitable");
            break;
        case Trend::Down:
            out.profitTone = Tone::Red;
            out.profitStatus = QStringLiteral("Loss");
            break;
        case Trend::None:
            out.profitTone = Tone::Orange;
            out.profitStatus = QStringLiteral("Break-even");
            break;
    }
    return out;
}

// Entries stay grouped by kind in the order of the gather() calls; they are not sorted by time
// across kinds.
QList<ListEntry> recentActivities(const StoreData& data, const Timestamp& now) {
    const Timestamp since = now.addMSecs(-kWeek);
    QList<ListEntry> out;
    // The first `limit` records of a list created since a week ago.
    const auto gather = [&](const auto& records, int limit, auto entryOf) {
        int taken = 0;
        for (const auto& r : records) {
            // Takes the first matches in list order, which are the newest only if the list is
            // sorted that way.
            if (taken == limit)
                break;
            // Strictly later: a record created exactly seven days ago is left out.
            if (r->createdAt > since) {
                ListEntry e = entryOf(*r);
                // Filled in here for every kind, which is why the callbacks leave the detail
                // empty.
                e.detail = timeAgo(r->createdAt, now);
                out.append(std::move(e));
                ++taken;
            }
        }
    };
    gather(data.students, kShownStudentActivities, [](const StudentModel& s) {
        return ListEntry{
            QStringLiteral("New student admission: ") + s.name, {}, Icon::PersonAdd, Tone::Green};
    });
    gather(data.challans.recent, kShownChallanActivities, [](const FeeChallanModel& c) {
        // Both values go into one arg() call, so a "%2" inside the status text would not be taken
        // for a placeholder.
        return ListEntry{QStringLiteral("Fee challan %1: %2").arg(c.status, amount(c.totalAmount)),
                         {},
                         Icon::ReceiptMoney,
                         Tone::Blue};
    });
    gather(data.exams, 1, [](const ExamModel& e) {
        return ListEntry{
            QStringLiteral("Exam scheduled: ") + e.name, {}, Icon::ClipboardTask, Tone::Orange};
    });
    return out;
}

QList<QuickStat> quickStats(const StoreData& data) {
    const qint64 classes = data.classes.classCount;
    // Without classes the average is "0" and nothing is divided. 50 students in 4 classes make
    // 12.5, shown as "13".
    const QString average = classes == 0
                                ? QStringLiteral("0")
                                : count(roundWhole(double(data.students.size()) / double(classes)));
    return {
        {QStringLiteral("Total Students"), count(data.students.size()), Icon::People, Tone::Blue},
        {QStringLiteral("Active Teachers"), count(data.teachers.size()), Icon::HatGraduation,
         Tone::Green},
        {QStringLiteral("Total Subjects"), count(data.subjects.totalSubjects), Icon::BookOpen,
         Tone::Purple},
        {QStringLiteral("Active Classes"), count(classes), Icon::Library, Tone::Orange},
        {QStringLiteral("Average Class Size"), average, Icon::PeopleTeam, Tone::Teal},
    };
}

// Keys are compared exactly, case included, so "Sports" gets the calendar.
Icon eventGlyph(const QString& iconKey) {
    if (iconKey == u"education")
        return Icon::HatGraduation;
    if (iconKey == u"sports")
        return Icon::SportSoccer;
    if (iconKey == u"meeting")
        return Icon::People;
    if (iconKey == u"exam")
        return Icon::ClipboardTask;
    return Icon::CalendarLtr;  // "calendar" and any other key
}

// Any other priority, an empty one included, is blue.
Tone eventTone(const QString& priority) {
    if (priority == u"high")
        return Tone::Red;
    if (priority == u"medium")
        return Tone::Orange;
    return Tone::Blue;
}

QList<ListEntry> upcomingEvents(const StoreData& data, const Timestamp& now) {
    QList<ListEntry> out;
    // The store read them for the time of its last load; one may have started since.
    for (const EventPtr& e : data.events.upcoming) {
        // Counts the entries taken, not those looked at, so events that have already started use
        // up no place.
        if (out.size() == kShownEvents)
            break;
        if (e->startDate > now)
            out.append(
                {e->title, longDate(e->startDate), eventGlyph(e->icon), eventTone(e->priority)});
    }
    return out;
}

// Lines appear in the order of the checks below, not by priority: a high overdue line can follow a
// low one for pending expenses.
QList<ListEntry> alerts(const StoreData& data, const Timestamp& now) {
    const QString high = QStringLiteral("High Priority");
    const QString medium = QStringLiteral("Medium Priority");
    const QString low = QStringLiteral("Low Priority");
    QList<ListEntry> out;

    const qint64 pendingFees = data.challans.pendingCount;
    if (pendingFees > 0) {
        // 10 pending is still medium and orange; 11 turns high and red.
        const bool many = pendingFees > 10;
        out.append({QStringLiteral("Pending fee payments: %1 students").arg(pendingFees),
                    many ? high : medium, Icon::Warning, many ? Tone::Red : Tone::Orange});
    }

    // The limit is a moment, not a calendar day: an exam exactly seven days from now is not
    // counted.
    const Timestamp weekAhead = now.addMSecs(kWeek);
    qint64 examsThisWeek = 0;
    for (const ExamPtr& e : data.upcomingExams)
        if (e->examDate < weekAhead)
            ++examsThisWeek;
    if (examsThisWeek > 0)
        out.append({QStringLiteral("Upcoming exams this week: %1").arg(examsThisWeek), medium,
                    Icon::ClipboardTask, Tone::Blue});

    const qint64 pendingExpenses = data.expenses.pendingCount;
    if (pendingExpenses > 0) {
        // This goes straight from low to high: 5 pending is low and blue, 6 is high and red.
        const bool many = pendingExpenses > 5;
        out.append({QStringLiteral("Pending expense approvals: %1").arg(pendingExpenses),
                    many ? high : low, Icon::ReceiptMoney, many ? Tone::Red : Tone::Blue});
    }

    const qint64 overdue = data.expenses.overdueCount;
    // A single overdue expense is enough for high priority.
    if (overdue > 0)
        out.append({QStringLiteral("Overdue expenses: %1 items").arg(overdue), high, Icon::Warning,
                    Tone::Red});

    // Each of the four checks adds at most one line, so the limit starts to cut only if another
    // check is added; the lines appended last would go first.
    return out.mid(0, kShownAlerts);
}

}  // namespace dashboard
