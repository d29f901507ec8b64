/*
 * Assembles challan numbers and slip file names by plain joining; the parts of a number are
 * neither padded nor separated, so its length varies: row 12, November 2025 gives "CH12202511".
 */
#include "models/finance_text.h"

#include "models/date_text.h"
#include "models/fee_challan_model.h"

namespace finance_text {

QString challanNumber(qint64 studentRowId, qint64 year, const QString& month) {
    return QStringLiteral("CH") + QString::number(studentRowId) + QString::number(year) +
           QString::number(date_text::monthNumber(month));
}

QString challanNumber(const FeeChallanModel& challan) {
    return challanNumber(challan.studentId, challan.year, challan.month);
}

QString slipFileName(const QString& prefix, const QString& name, const QString& month,
                     qint64 year) {
    return prefix + name + u'_' + month + u'_' + QString::number(year) + QStringLiteral(".pdf");
}

}  // namespace finance_text
