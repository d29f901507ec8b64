#pragma once

#include "fluent/accent_colors.h"
#include "models/record_status.h"

#include <QColor>
#include <QString>

// The colour of a challan's status, by the status lower-cased: paid green,
// pending orange, overdue red, any other the neutral grey.
namespace fee_challan_colors {
inline QColor status(const QString& status) {
    const QString s = status.toLower();
    if (s == record_status::kPaid)
        return fluent::AccentColors::green();
    if (s == record_status::kPending)
        return fluent::AccentColors::orange();
    if (s == record_status::kOverdue)
        return fluent::AccentColors::red();
    return fluent::AccentColors::neutralGrey();
}
}  // namespace fee_challan_colors
