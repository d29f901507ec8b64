#include "fluent/status_tone.h"

#include "fluent/theme.h"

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
    return use == ToneUse::Text ? 4.5 : 3.0;
}

QColor statusTone(const QColor& color, ToneUse use, bool dark, const QColor& background) {
    if (!dark || !color.isValid())
        return color;
    const QColor ground = background.toRgb();
    const double needed = requiredContrast(use);
    if (contrastRatio(color, ground) >= needed)
        return color;
    // Lightness alone moves, so the hue stays; each step up raises every channel, and with
    // it the luminance, so the least lightness that reaches the ratio is found by halving.
    const QColor hsl = color.toHsl();
    const float hue = hsl.hslHueF(), saturation = hsl.hslSaturationF();
    float low = hsl.lightnessF(), high = 1.0f;
    for (int i = 0; i < 24; ++i) {
        const float mid = (low + high) / 2;
        if (contrastRatio(QColor::fromHslF(hue, saturation, mid), ground) >= needed)
            high = mid;
        else
            low = mid;
    }
    QColor tone = QColor::fromHslF(hue, saturation, high).toRgb();
    // Rounding to 8-bit channels may land just below the ratio.
    for (float l = high; contrastRatio(tone, ground) < needed && l < 1.0f;) {
        l = std::min(1.0f, l + 1.0f / 255);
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
