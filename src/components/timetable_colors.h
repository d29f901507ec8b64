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
    return fluent::AccentColors::neutralGrey();
}

// A light ground of a status colour (a break row, the summary box).
inline QColor tint(const QColor& c, double opacity) {
    return fluent::withOpacity(c, opacity);
}

// `c` as text on the theme's cards: the colour itself in the light theme; in
// the dark theme a lighter tone of the same hue, light enough to read (the kit's tone).
QColor text(const QColor& c);
// `c` as text on its own tint at `opacity` over the page (a subject's cell): a darker tone
// in the light theme, a lighter one in the dark, wherever the colour itself reads too faintly.
QColor textOnTint(const QColor& c, double opacity);

}  // namespace timetable_colors
