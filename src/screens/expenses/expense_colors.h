#pragma once

#include "fluent/accent_colors.h"
#include "fluent/fluent_icon.h"
#include "models/record_status.h"

#include <QColor>
#include <QString>

// The fixed colours and icons of the expenses page. Statuses and categories
// are compared lower-cased, so a stored "Paid" still shows green.
namespace expense_colors {

inline QColor status(const QString& status) {
    const QString s = status.toLower();
    if (s == record_status::kPaid)
        return fluent::AccentColors::green();
    if (s == record_status::kApproved)
        return fluent::AccentColors::blue();
    if (s == record_status::kPending)
        return fluent::AccentColors::orange();
    if (s == record_status::kRejected)
        return fluent::AccentColors::red();
    return fluent::AccentColors::neutralGrey();
}

struct CategoryLook {
    Icon glyph;
    QColor color;
};

// The expense icon in grey for "other" and any category not listed.
inline CategoryLook category(const QString& category) {
    const QString c = category.toLower();
    if (c == u"infrastructure")
        return {Icon::Building, fluent::AccentColors::blue()};
    if (c == u"utilities")
        return {Icon::Lightbulb, fluent::AccentColors::green()};
    if (c == u"supplies")
        return {Icon::Box, fluent::AccentColors::orange()};
    if (c == u"maintenance")
        return {Icon::Wrench, fluent::AccentColors::red()};
    if (c == u"transport")
        return {Icon::VehicleCar, fluent::AccentColors::purple()};
    return {Icon::ReceiptMoney, fluent::AccentColors::neutralGrey()};
}

}  // namespace expense_colors
