#pragma once

#include "fluent/accent_colors.h"

#include <QColor>
#include <QString>

// The colour of a challan's status, by the status lower-cased: paid green,
// pending orange, overdue red, any other the neutral grey.
namespace fee_challan_colors {
inline QColor status(const QString& status) {
    const QString s = status.toLower();
    if (s == u"paid")
        return fluent::AccentColors::green();
    if (s == u"pending")
        return fluent::AccentColors::orange();
    if (s == u"overdue")
        return fluent::AccentColors::red();
    return fluent::AccentColors::neutralGrey();
}
}  // namespace fee_challan_colors
