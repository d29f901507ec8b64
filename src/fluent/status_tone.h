#pragma once

#include <QColor>

namespace fluent {

// What a status colour draws: text needs 4.5 : 1 against its background, an icon 3 : 1.
// Text on a tint of its own colour (a pill, a subject's cell) is `TintedText`.
enum class ToneUse { Text, Icon, TintedText };

// A translucent colour laid over an opaque ground, as the screen shows it (opaque).
QColor composite(const QColor& top, const QColor& ground);

// The contrast ratio of two opaque colours (relative luminance, sRGB), from 1 to 21.
double contrastRatio(const QColor& a, const QColor& b);
// The ratio `use` needs.
double requiredContrast(ToneUse use);

// A fixed status colour (green, red, orange, purple, blue, ...) as it is drawn on
// `background`: the colour when it already reaches the ratio `use` needs, else the nearest
// tone of its hue and saturation that does, lighter in dark mode and darker in light mode.
// Plain text in light mode keeps the colour itself; icons and text on a tint of the colour
// reach their ratio in both modes. The background is opaque.
QColor statusTone(const QColor& color, ToneUse use, bool dark, const QColor& background);
// The same for the theme now applied; no background means the theme's card, and a
// translucent one (a tint) counts as laid over the card.
QColor statusTone(const QColor& color, ToneUse use, const QColor& background = {});

}  // namespace fluent
