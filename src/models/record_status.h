#pragma once

#include <QString>

// The status words the records store, in lower case, as the database, its exports and older
// files hold them: what the stores write and compare. A page shows its own text for each.
// Only ever read after start-up: no other static object is made from them.
namespace record_status {

// Fee challans, salaries and expenses.
inline const QString kPaid = QStringLiteral("paid");
inline const QString kPending = QStringLiteral("pending");
// A fee challan that an older program stored as overdue.
inline const QString kOverdue = QStringLiteral("overdue");
// Salaries and events.
inline const QString kCancelled = QStringLiteral("cancelled");
// Expenses.
inline const QString kApproved = QStringLiteral("approved");
inline const QString kRejected = QStringLiteral("rejected");
// Exams and events, by their dates.
inline const QString kUpcoming = QStringLiteral("upcoming");
inline const QString kOngoing = QStringLiteral("ongoing");
inline const QString kCompleted = QStringLiteral("completed");

}  // namespace record_status
