#pragma once

#include "fluent/accent_colors.h"

#include <QColor>
#include <QString>

// The status colours of the salary management page, by the status in any
// letter case; cancelled is red here, unlike the teachers page.
namespace salary_colors {

inline QColor status(const QString& status) {
    const QString s = status.toLower();
    if (s == u"paid")
        return fluent::AccentColors::green();
    if (s == u"pending")
        return fluent::AccentColors::orange();
    if (s == u"cancelled")
        return fluent::AccentColors::red();
    return fluent::AccentColors::neutralGrey();
}

}  // namespace salary_colors
