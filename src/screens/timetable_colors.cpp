/*
 * Picks text colours that stay readable on the theme's cards. The helpers compute the relative
 * luminance and contrast ratio of WCAG.
 */
#include "screens/timetable_colors.h"

#include <cmath>

namespace timetable_colors {

namespace {

double channel(double c) {
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double luminance(const QColor& c) {
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

double contrast(const QColor& a, const QColor& b) {
    const double la = luminance(a) + 0.05;
    const double lb = luminance(b) + 0.05;
    return la > lb ? la / lb : lb / la;
}

}  // namespace

QColor text(const QColor& c) {
    const fluent::Theme& theme = fluent::Theme::instance();
    if (!theme.isDark())
        return c;
    const QColor ground = theme.colors().card;
    QColor out = c;
    float h = 0, s = 0, l = 0, a = 0;
    c.getHslF(&h, &s, &l, &a);
    // Lightness climbs 0.04 a step until the contrast reaches 4.5 to 1; the cap at 1 ends the loop
    // even if that is never reached.
    while (contrast(out, ground) < 4.5 && l < 1.0f) {
        l = std::min(1.0f, l + 0.04f);
        out = QColor::fromHslF(h, s, l, a);
    }
    return out;
}

}  // namespace timetable_colors
