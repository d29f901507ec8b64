#pragma once

#include "models/event_model.h"
#include "models/fee_challan_model.h"
#include "models/record_ptr.h"
#include "models/salary_model.h"
#include "platform/timestamp.h"

#include <QString>

// What the stores work out over every stored row of their table at each load,
// whatever page or filter their list shows. The stores return them; the
// dashboard reads them.

// Over every stored class.
struct ClassAggregates {
    qint64 classCount = 0;
    qint64 totalCapacity = 0;
    bool operator==(const ClassAggregates&) const = default;
};

// Over every stored subject.
struct SubjectAggregates {
    qint64 totalSubjects = 0;
};

struct EventFigures {
    Timestamp asOf;
    // Events starting after asOf, by start date, at most EventProvider::kUpcomingLimit.
    RecordList<EventModel> upcoming;
};

// Sums and counts over every stored expense.
struct ExpenseFigures {
    Timestamp asOf;
    // Expenses dated in asOf's month and year, whatever their status.
    double monthAmount = 0.0;
    qint64 monthCount = 0;
    qint64 pendingCount = 0;  // status "pending"
    double paidAmount = 0.0;  // status "paid", any date
    // Not "paid" and dated more than 30 whole days before asOf.
    qint64 overdueCount = 0;
};

// Sums and counts over every stored challan, once a plain load read them
// first. "This month" and "last month" go by the month and year of the
// creation time.
struct FeeChallanFigures {
    Timestamp asOf;
    double pendingAmount = 0.0;  // total amount of the "pending" challans
    qint64 pendingCount = 0;
    double paidAmount = 0.0;        // total amount of the "paid" challans, any date
    double revenueThisMonth = 0.0;  // "paid", created in asOf's month
    double revenueLastMonth = 0.0;  // "paid", created in the calendar month before
    // Created after asOf minus 7 days, newest first, at most FeeChallanProvider::kRecentLimit.
    RecordList<FeeChallanModel> recent;
};

struct SalaryFigures {
    Timestamp asOf;
    double paidAmount = 0.0;  // total salary of the "paid" records, any month
    // asOf's month (English name) and year, and their records in list order.
    QString month;
    qint64 year = 0;
    RecordList<SalaryModel> ofMonth;
};
