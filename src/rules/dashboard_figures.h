#pragma once

#include "models/exam_model.h"
#include "models/icon.h"
#include "models/record_ptr.h"
#include "models/store_figures.h"
#include "models/student_model.h"
#include "models/teacher_model.h"
#include "platform/timestamp.h"

#include <QList>
#include <QString>

// The dashboard's figures, texts and alerts as pure functions of what the
// stores hold and the time they are worked out for. Nothing here reads the
// clock or draws: the page gathers the inputs, these functions say what it
// shows, and the page paints it.
namespace dashboard {

enum class Trend { None, Up, Down };

// The kit's accent colours the page names; the page turns them into colours.
enum class Tone { Blue, Green, Orange, Red, Purple, Teal, Grey };

// What the page reads of the stores for one rebuild. The student, teacher and
// exam lists hold every row; the rest are the stores' figures over all rows.
struct StoreData {
    RecordList<StudentModel> students;
    RecordList<TeacherModel> teachers;
    RecordList<ExamModel> exams;          // in the store's order
    RecordList<ExamModel> upcomingExams;  // status "upcoming", in that order
    ClassAggregates classes;
    SubjectAggregates subjects;
    FeeChallanFigures challans;
    SalaryFigures salaries;
    ExpenseFigures expenses;
    EventFigures events;
};

// Halves away from zero.
qint64 roundWhole(double v);

// Month and year of `t` are those of `now`.
bool isThisMonth(const Timestamp& t, const Timestamp& now);

// "Just now", "1 minute ago", "3 hours ago", "2 days ago": the largest whole
// unit of now − t, truncated. A time in the future is "Just now".
QString timeAgo(const Timestamp& t, const Timestamp& now);

// "MMM d" and "MMM d, yyyy" in US English, whatever the system locale.
QString shortDate(const Timestamp& t);
QString longDate(const Timestamp& t);

struct Growth {
    QString text;
    Trend trend = Trend::None;
    bool operator==(const Growth&) const = default;
};

// "Stable" with no trend when none was created this month, else "+n this
// month" rising.
Growth creationGrowth(qint64 createdThisMonth);
// This month's revenue against last month's: "First month data" without a
// trend when last month had none, else the whole percentage change ("+20% from
// last month", "0% from last month", "-25% from last month"), rising when
// this month is at least last month.
Growth revenueGrowth(double thisMonth, double lastMonth);

struct MetricCard {
    QString title;
    QString value;
    QString subtitle;
    Trend trend = Trend::None;
    Tone tone = Tone::Blue;
    Icon glyph = Icon::None;
};
// The eight cards in their order: students, teachers, classes, exams, revenue,
// pending fees, monthly expenses, net profit.
QList<MetricCard> keyMetrics(const StoreData& data, const Timestamp& now);

struct ChartSection {
    double value = 0.0;  // share of the whole, in percent
    QString title;
    Tone tone = Tone::Grey;
};

struct FinancialOverview {
    double feeCollection = 0.0;   // paid challans
    double salaryExpenses = 0.0;  // paid salaries
    double otherExpenses = 0.0;   // paid expenses
    double netProfit = 0.0;
    // Fee collection, salaries and expenses as shares of their sum, or one
    // "No Data" section when the sum is 0.
    QList<ChartSection> sections;
    Tone profitTone = Tone::Orange;  // green above 0, orange at 0, red below
    Trend profitTrend = Trend::None;
    QString profitStatus;  // "Profitable", "Break-even" or "Loss"
};
FinancialOverview financialOverview(const StoreData& data);

// One line of the activity, event or alert lists: its text, the small line
// under it, its icon and colour.
struct ListEntry {
    QString title;
    QString detail;
    Icon glyph = Icon::None;
    Tone tone = Tone::Blue;
    bool operator==(const ListEntry&) const = default;
};

// Created in the last 7 days: at most two students, two challans and one
// exam, in that order, each with the time since its creation.
QList<ListEntry> recentActivities(const StoreData& data, const Timestamp& now);

struct QuickStat {
    QString label;
    QString value;
    Icon glyph = Icon::None;
    Tone tone = Tone::Blue;
};
QList<QuickStat> quickStats(const StoreData& data);

// The first four events starting after now, with their start dates.
inline constexpr int kShownEvents = 4;
QList<ListEntry> upcomingEvents(const StoreData& data, const Timestamp& now);
Icon eventGlyph(const QString& iconKey);
Tone eventTone(const QString& priority);

// Pending fees, exams within a week, pending and overdue expenses, each only
// when there is one; the detail line is the priority text.
QList<ListEntry> alerts(const StoreData& data, const Timestamp& now);

}  // namespace dashboard
