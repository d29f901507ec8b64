#pragma once

#include <QString>

struct FeeChallanModel;

// The texts of the finance documents and pages beside number_format's
// amounts and date_text's months and dates.
namespace finance_text {

// "CH", the student's row id, the year and the month number (date_text's,
// 0 for a text that is not one of the twelve names) run together: row 7,
// March 2025 gives "CH720253".
QString challanNumber(qint64 studentRowId, qint64 year, const QString& month);
QString challanNumber(const FeeChallanModel& challan);

// The suggested name of a slip's file: prefix, the name as stored, "_", the
// month, "_", the year and ".pdf" ("Fee_Challan_" gives
// Fee_Challan_Test Student_March_2025.pdf). The save makes it safe.
QString slipFileName(const QString& prefix, const QString& name, const QString& month, qint64 year);

}  // namespace finance_text
