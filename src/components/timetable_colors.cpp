/*
 * Picks text tones for status colours; a tint is first flattened onto the page colour, so the tone
 * suits the ground actually seen.
 */
#include "components/timetable_colors.h"

#include "fluent/status_tone.h"

namespace timetable_colors {

QColor text(const QColor& c) {
    return fluent::statusTone(c, fluent::ToneUse::Text);
}

QColor textOnTint(const QColor& c, double opacity) {
    const fluent::Theme& theme = fluent::Theme::instance();
    return fluent::statusTone(c, fluent::ToneUse::TintedText,
                              fluent::composite(tint(c, opacity), theme.colors().page));
}

}  // namespace timetable_colors
