#pragma once

#include "fluent/accent_colors.h"
#include "models/record_status.h"

#include <QColor>
#include <QString>

// The status colours of the salary management page, by the status in any
// letter case; cancelled is red here, unlike the teachers page.
namespace salary_colors {

inline QColor status(const QString& status) {
    const QString s = status.toLower();
    if (s == record_status::kPaid)
        return fluent::AccentColors::green();
    if (s == record_status::kPending)
        return fluent::AccentColors::orange();
    if (s == record_status::kCancelled)
        return fluent::AccentColors::red();
    return fluent::AccentColors::neutralGrey();
}

}  // namespace salary_colors
