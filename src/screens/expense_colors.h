#pragma once

#include "fluent/accent_colors.h"
#include "fluent/fluent_icon.h"

#include <QColor>
#include <QString>

// The fixed colours and icons of the expenses page. Statuses and categories
// are compared lower-cased, so a stored "Paid" still shows green.
namespace expense_colors {

inline QColor status(const QString& status) {
    const QString s = status.toLower();
    if (s == u"paid")
        return fluent::AccentColors::green();
    if (s == u"approved")
        return fluent::AccentColors::blue();
    if (s == u"pending")
        return fluent::AccentColors::orange();
    if (s == u"rejected")
        return fluent::AccentColors::red();
    return fluent::AccentColors::neutralGrey();
}

struct CategoryLook {
    uint glyph;
    QColor color;
};

// The expense icon in grey for "other" and any category not listed.
inline CategoryLook category(const QString& category) {
    const QString c = category.toLower();
    if (c == u"infrastructure")
        return {0xF6E9, fluent::AccentColors::blue()};
    if (c == u"utilities")
        return {0xEA80, fluent::AccentColors::green()};
    if (c == u"supplies")
        return {0xE7B8, fluent::AccentColors::orange()};
    if (c == u"maintenance")
        return {0xE90F, fluent::AccentColors::red()};
    if (c == u"transport")
        return {0xE804, fluent::AccentColors::purple()};
    return {0xE496, fluent::AccentColors::neutralGrey()};
}

}  // namespace expense_colors
