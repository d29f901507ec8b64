/*
 * Reads and writes one shared theme object, which holds the accent and the brightness in effect.
 * Colours are worked out at each call and none is cached here, so painters pick up a change the
 * next time they draw. A rebuilt theme copies the accent of that moment, so setPrimaryColor has to
 * run before getCurrentTheme for a new accent to be in it.
 */
#include "utilities/custom_theme.h"

#include "fluent/accent_colors.h"
#include "providers/settings_provider.h"

// A view drawn before the settings load already has the settings' accent.
static_assert(fluent::AccentColors::kInitialAccent == SettingsProvider::defaultPrimaryColor);

namespace {
// The widget is ignored: brightness is one value for the whole program, so a null context works.
bool isDark(const QWidget*) {
    return fluent::Theme::instance().isDark();
}
QColor argb(quint32 v) {
    return QColor::fromRgba(v);
}
}  // namespace

QColor primaryColor() {
    return fluent::Theme::instance().accent();
}

void setPrimaryColor(const QColor& color) {
    fluent::Theme::instance().setAccent(color);
}

// The isDark parameter hides the function above, so the result follows the brightness asked for,
// not the one in effect.
fluent::ThemeData getCurrentTheme(const QString& fontFamily, bool isDark) {
    using fluent::withOpacity;
    const QColor p = primaryColor();
    fluent::ThemeData t;
    // Filled by position: the plain accent is fourth, with fainter ones on either side.
    t.accent = {withOpacity(p, 0.3), withOpacity(p, 0.5), withOpacity(p, 0.7), p,
                withOpacity(p, 0.8), withOpacity(p, 0.6), withOpacity(p, 0.4)};
    t.brightness = isDark ? fluent::Brightness::Dark : fluent::Brightness::Light;
    // The kit paints filled buttons from the accent at draw time, so an accent change shows
    // before the theme is rebuilt.
    t.filledButtonKeepsAccentWhenDisabled = true;
    // A light theme keeps ThemeData's own defaults for both colours.
    if (isDark) {
        t.scaffoldBackgroundColor = argb(0xFF1E1E1E);
        t.cardColor = argb(0xFF2D2D2D);
    }
    t.fontFamily = fontFamily;
    return t;
}

QColor AppColors::getTextColor(const QWidget* c) {
    return isDark(c) ? argb(0xFFFFFFFF) : argb(0xFF000000);
}
QColor AppColors::getSecondaryTextColor(const QWidget* c) {
    return isDark(c) ? argb(0xFFE0E0E0) : argb(0xFF979593);
}
QColor AppColors::getBorderColor(const QWidget* c) {
    return isDark(c) ? argb(0xFF5A5A5A) : argb(0xFFC8C6C4);
}
QColor AppColors::getCardColor(const QWidget* c) {
    return isDark(c) ? argb(0xFF2D2D2D) : argb(0xFFFFFFFF);
}
QColor AppColors::getSecondaryCardColor(const QWidget* c) {
    return isDark(c) ? argb(0xFF3A3A3A) : argb(0xFFFAFAFA);
}
QColor AppColors::getHeaderColor(const QWidget* c) {
    return fluent::withOpacity(primaryColor(), isDark(c) ? 0.2 : 0.1);
}
