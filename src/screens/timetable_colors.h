#pragma once

#include "fluent/accent_colors.h"
#include "fluent/theme.h"

#include <QColor>

// Every colour the timetable page and its dialogs choose, in one place.
namespace timetable_colors {

inline QColor blue() {
    return fluent::AccentColors::blue();
}
inline QColor green() {
    return fluent::AccentColors::green();
}
inline QColor orange() {
    return fluent::AccentColors::orange();
}
inline QColor red() {
    return fluent::AccentColors::red();
}
// The grey of free periods.
inline QColor grey() {
    return QColor::fromRgba(0xFF323130);
}

// A light ground of a status colour (a break row, the summary box).
inline QColor tint(const QColor& c, double opacity) {
    return fluent::withOpacity(c, opacity);
}

// `c` as text on the theme's cards: the colour itself in the light theme; in
// the dark theme a lighter tone of the same hue, light enough to read.
QColor text(const QColor& c);

}  // namespace timetable_colors
