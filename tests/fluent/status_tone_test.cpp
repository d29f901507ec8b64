// Status colours on dark cards: the contrast of every colour against every background it is
// drawn on, as text and as an icon, in both brightnesses.
#include <gtest/gtest.h>

#include "fluent/accent_colors.h"
#include "fluent/status_tone.h"
#include "fluent/theme.h"
#include "utilities/custom_theme.h"

#include <cmath>

namespace {

using fluent::AccentColors;
using fluent::ToneUse;

struct Named {
    const char* name;
    QColor color;
};

QList<Named> statusColors() {
    return {{"green", AccentColors::green()},   {"red", AccentColors::red()},
            {"orange", AccentColors::orange()}, {"purple", AccentColors::purple()},
            {"blue", AccentColors::blue()},     {"teal", AccentColors::teal()}};
}

// The grounds the pages draw status colours on in dark mode: the card, the page, the
// alternate row and a tile tinted with the colour itself.
QList<Named> darkGrounds(const QColor& color) {
    const QColor card = QColor::fromRgba(0xFF2D2D2D);
    return {{"card", card},
            {"page", QColor::fromRgba(0xFF1E1E1E)},
            {"shaded row", QColor::fromRgba(0xFF3A3A3A)},
            {"own tint", fluent::composite(fluent::withOpacity(color, 0.1), card)}};
}

TEST(StatusToneTest, ContrastRatioFollowsRelativeLuminance) {
    EXPECT_NEAR(fluent::contrastRatio(Qt::white, Qt::black), 21.0, 1e-9);
    EXPECT_NEAR(fluent::contrastRatio(Qt::black, Qt::white), 21.0, 1e-9);
    EXPECT_NEAR(fluent::contrastRatio(QColor(0x77, 0x77, 0x77), QColor(0x77, 0x77, 0x77)), 1.0,
                1e-9);
    // #767676 on white is the lightest grey that passes 4.5 : 1.
    EXPECT_NEAR(fluent::contrastRatio(QColor(0x76, 0x76, 0x76), Qt::white), 4.54, 0.01);
    // The fault this corrects: as text, the fixed colours are unreadable on the dark card.
    const QColor card = QColor::fromRgba(0xFF2D2D2D);
    for (const QColor& c :
         {AccentColors::green(), AccentColors::red(), AccentColors::purple(), AccentColors::blue()})
        EXPECT_LT(fluent::contrastRatio(c, card), 3.1) << c.name().toStdString();
}

TEST(StatusToneTest, LightModeKeepsTheTextColoursExactly) {
    for (const Named& c : statusColors()) {
        for (const QColor& ground : {QColor(Qt::white), QColor::fromRgba(0xFFF9F9F9)}) {
            EXPECT_EQ(fluent::statusTone(c.color, ToneUse::Text, false, ground).rgba(),
                      c.color.rgba())
                << c.name;
        }
    }
}

// Icons in a fixed colour reach 3 : 1 and text on a tint of its own colour 4.5 : 1 in both
// themes, against each theme's own card and page and the tint over them: a darker tone of the
// hue in light mode, a lighter one in dark mode, the colour itself where it already reads.
TEST(StatusToneTest, IconsAndTextOnTheirOwnTintReadInBothThemes) {
    for (const bool dark : {false, true}) {
        fluent::Theme::instance().apply(getCurrentTheme(QStringLiteral("Geist"), dark));
        const auto& theme = fluent::Theme::instance().colors();
        for (const Named& c : statusColors()) {
            for (const QColor& surface : {theme.card, theme.page}) {
                const QColor tint = fluent::composite(fluent::withOpacity(c.color, 0.1), surface);
                const struct {
                    ToneUse use;
                    QColor ground;
                } uses[] = {{ToneUse::Icon, surface},
                            {ToneUse::Icon, tint},
                            {ToneUse::TintedText, tint},
                            {ToneUse::TintedText,
                             fluent::composite(fluent::withOpacity(c.color, 0.08), surface)}};
                for (const auto& u : uses) {
                    SCOPED_TRACE(std::string(c.name) + (dark ? " dark " : " light ") +
                                 u.ground.name().toStdString());
                    const QColor tone = fluent::statusTone(c.color, u.use, dark, u.ground);
                    EXPECT_GE(fluent::contrastRatio(tone, u.ground),
                              fluent::requiredContrast(u.use));
                    if (tone.rgba() == c.color.rgba())
                        continue;
                    // The same hue, darker in light mode and lighter in dark mode.
                    const QColor hsl = c.color.toHsl(), toned = tone.toHsl();
                    EXPECT_LE(std::abs(toned.hslHueF() - hsl.hslHueF()), 0.01f);
                    if (dark) {
                        EXPECT_GT(toned.lightnessF(), hsl.lightnessF());
                    } else {
                        EXPECT_LT(toned.lightnessF(), hsl.lightnessF());
                    }
                    EXPECT_LT(fluent::contrastRatio(c.color, u.ground),
                              fluent::requiredContrast(u.use));
                }
            }
        }
    }
    fluent::Theme::instance().apply(getCurrentTheme(QStringLiteral("Geist"), false));
}

TEST(StatusToneTest, DarkModeReachesTheRatioWithALighterToneOfTheSameHue) {
    for (const Named& c : statusColors()) {
        for (const Named& ground : darkGrounds(c.color)) {
            for (ToneUse use : {ToneUse::Text, ToneUse::Icon}) {
                SCOPED_TRACE(std::string(c.name) + " on " + ground.name +
                             (use == ToneUse::Text ? " (text)" : " (icon)"));
                const QColor tone = fluent::statusTone(c.color, use, true, ground.color);
                const double ratio = fluent::contrastRatio(tone, ground.color);
                EXPECT_GE(ratio, fluent::requiredContrast(use));
                if (fluent::contrastRatio(c.color, ground.color) >= fluent::requiredContrast(use)) {
                    EXPECT_EQ(tone.rgba(), c.color.rgba()) << "a readable colour stays as it is";
                    continue;
                }
                // The same hue, lighter, and no lighter than it must be.
                const QColor hsl = c.color.toHsl(), toned = tone.toHsl();
                EXPECT_LE(std::abs(toned.hslHueF() - hsl.hslHueF()), 0.01f);
                EXPECT_GT(toned.lightnessF(), hsl.lightnessF());
                const QColor darker = QColor::fromHslF(hsl.hslHueF(), hsl.hslSaturationF(),
                                                       toned.lightnessF() - 0.02f);
                EXPECT_LT(fluent::contrastRatio(darker, ground.color),
                          fluent::requiredContrast(use));
                EXPECT_EQ(tone.alpha(), 255);
            }
        }
    }
}

TEST(StatusToneTest, TheThemeOverloadUsesTheAppliedBrightnessAndCard) {
    for (bool dark : {false, true}) {
        fluent::Theme::instance().apply(getCurrentTheme(QStringLiteral("Geist"), dark));
        const QColor card = fluent::Theme::instance().colors().card;
        for (const Named& c : statusColors()) {
            const QColor tint = fluent::withOpacity(c.color, 0.1);
            EXPECT_EQ(fluent::statusTone(c.color, ToneUse::Text).rgba(),
                      fluent::statusTone(c.color, ToneUse::Text, dark, card).rgba())
                << c.name;
            // A translucent background is the tint laid over the card.
            EXPECT_EQ(
                fluent::statusTone(c.color, ToneUse::Icon, tint).rgba(),
                fluent::statusTone(c.color, ToneUse::Icon, dark, fluent::composite(tint, card))
                    .rgba())
                << c.name;
        }
    }
    fluent::Theme::instance().apply(getCurrentTheme(QStringLiteral("Geist"), false));
}

}  // namespace
