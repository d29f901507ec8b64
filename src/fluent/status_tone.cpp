#include "fluent/status_tone.h"

#include "fluent/theme.h"

#include <algorithm>
#include <cmath>

namespace fluent {

namespace {

double linear(double channel) {
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

double luminance(const QColor& c) {
    return 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) + 0.0722 * linear(c.blueF());
}

}  // namespace

QColor composite(const QColor& top, const QColor& ground) {
    const double a = top.alphaF();
    return QColor::fromRgbF(float(top.redF() * a + ground.redF() * (1 - a)),
                            float(top.greenF() * a + ground.greenF() * (1 - a)),
                            float(top.blueF() * a + ground.blueF() * (1 - a)));
}

double contrastRatio(const QColor& a, const QColor& b) {
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

double requiredContrast(ToneUse use) {
    return use == ToneUse::Icon ? 3.0 : 4.5;
}

QColor statusTone(const QColor& color, ToneUse use, bool dark, const QColor& background) {
    if (!color.isValid() || (!dark && use == ToneUse::Text))
        return color;
    const QColor ground = background.toRgb();
    const double needed = requiredContrast(use);
    if (contrastRatio(color, ground) >= needed)
        return color;
    // Lightness alone moves, so the hue stays; each step raises (or lowers) every channel, and
    // with it the luminance, so the nearest lightness that reaches the ratio is found by
    // halving between the colour's own and white (dark) or black (light).
    const QColor hsl = color.toHsl();
    const float hue = hsl.hslHueF(), saturation = hsl.hslSaturationF();
    const float own = hsl.lightnessF(), end = dark ? 1.0f : 0.0f;
    float from = own, to = end;  // `to` always reaches the ratio, `from` does not
    for (int i = 0; i < 24; ++i) {
        const float mid = (from + to) / 2;
        if (contrastRatio(QColor::fromHslF(hue, saturation, mid), ground) >= needed)
            to = mid;
        else
            from = mid;
    }
    QColor tone = QColor::fromHslF(hue, saturation, to).toRgb();
    // Rounding to 8-bit channels may land just short of the ratio.
    const float step = dark ? 1.0f / 255 : -1.0f / 255;
    for (float l = to; contrastRatio(tone, ground) < needed && l != end;) {
        l = dark ? std::min(1.0f, l + step) : std::max(0.0f, l + step);
        tone = QColor::fromHslF(hue, saturation, l).toRgb();
    }
    tone.setAlpha(color.alpha());
    return tone;
}

QColor statusTone(const QColor& color, ToneUse use, const QColor& background) {
    const Theme& theme = Theme::instance();
    const QColor ground = background.isValid() && background.alpha() < 255
                              ? composite(background, theme.colors().card)
                          : background.isValid() ? background
                                                 : theme.colors().card;
    return statusTone(color, use, theme.isDark(), ground);
}

}  // namespace fluent
