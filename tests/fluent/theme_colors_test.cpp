/*
 * Pins down the colours and fonts the kit hands out, and the signals it sends when they change.
 * Two pieces of process-wide state are involved: the primary colour and the theme applied to the
 * Theme singleton. A theme takes its accent from the primary colour when it is built, while button
 * and header colours look the primary colour up at each call, so many tests change it with or
 * without applying a theme afterwards. The parent colours at the end depend on neither and run
 * without the fixture.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontDatabase>

#include <functional>

#include "fluent/theme.h"
#include "utilities/custom_theme.h"
#include "utilities/parent_colors.h"

namespace {

using fluent::ButtonState;
using fluent::ButtonStates;

constexpr quint32 kDefaultAccent = 0xFF464EB8;

// Each test starts from the default accent and a light theme.
class ThemeColorsTest : public ::testing::Test {
protected:
    // The accent has to be set first, because getCurrentTheme copies it into the theme it returns.
    void SetUp() override {
        setPrimaryColor(QColor::fromRgba(kDefaultAccent));
        fluent::Theme::instance().apply(getCurrentTheme(QStringLiteral("Geist"), false));
    }
    // The state outlives the fixture, so it is put back for tests elsewhere in the same process as
    // well.
    void TearDown() override { SetUp(); }
    static void applyTheme(bool dark) {
        fluent::Theme::instance().apply(getCurrentTheme(QStringLiteral("Geist"), dark));
    }
};

TEST_F(ThemeColorsTest, OpacityReplacesAlphaRoundingHalvesAwayFromZero) {
    // The odd tenths fall on a half: 0.1 × 255 = 25.5 becomes 26 and 0.5 × 255 = 127.5 becomes
    // 128. The even ones are whole, as 0.2 × 255 = 51.
    const int expected[] = {0, 26, 51, 77, 102, 128, 153, 179, 204, 230, 255};
    // A colour that already has an alpha of its own: the opacity replaces it.
    const QColor base = QColor::fromRgba(0x80123456);
    for (int i = 0; i <= 10; ++i) {
        const QColor c = fluent::withOpacity(base, i / 10.0);
        EXPECT_EQ(c.alpha(), expected[i]) << "opacity " << i / 10.0;
        EXPECT_EQ(c.rgb() & 0xFFFFFF, 0x123456u);
    }
}

TEST_F(ThemeColorsTest, AccentShadesFollowThePrimaryColorAtTheCall) {
    struct Case {
        QColor fluent::AccentColor::*shade;
        const char* name;
        int alpha;
    };
    // Not monotonic: "light" is more opaque than "lighter" and "lightest".
    const Case cases[] = {
        {&fluent::AccentColor::darkest, "darkest", 77},
        {&fluent::AccentColor::darker, "darker", 128},
        {&fluent::AccentColor::dark, "dark", 179},
        {&fluent::AccentColor::normal, "normal", 255},
        {&fluent::AccentColor::light, "light", 204},
        {&fluent::AccentColor::lighter, "lighter", 153},
        {&fluent::AccentColor::lightest, "lightest", 102},
    };
    // The second colour shows that the shades are derived from the current primary colour and not
    // from fixed values; the theme is therefore built again inside the loop.
    for (quint32 primary : {kDefaultAccent, 0xFF0000FFu}) {
        setPrimaryColor(QColor::fromRgba(primary));
        const fluent::AccentColor accent = getCurrentTheme(QStringLiteral("Geist"), false).accent;
        for (const Case& c : cases) {
            const QColor shade = accent.*(c.shade);
            EXPECT_EQ(shade.alpha(), c.alpha) << c.name;
            EXPECT_EQ(shade.rgb() & 0xFFFFFF, primary & 0xFFFFFF) << c.name;
        }
    }
}

TEST_F(ThemeColorsTest, DarkThemeSetsPageAndCardLightLeavesThemToTheKit) {
    const fluent::ThemeData dark = getCurrentTheme(QStringLiteral("Geist"), true);
    EXPECT_TRUE(dark.isDark());
    EXPECT_EQ(dark.scaffoldBackgroundColor->rgba(), 0xFF1E1E1Eu);
    EXPECT_EQ(dark.cardColor->rgba(), 0xFF2D2D2Du);

    const fluent::ThemeData light = getCurrentTheme(QStringLiteral("Geist"), false);
    EXPECT_FALSE(light.isDark());
    EXPECT_FALSE(light.scaffoldBackgroundColor.has_value());
    EXPECT_FALSE(light.cardColor.has_value());
    // Resolving fills in the colours the light theme leaves open, and does so without applying the
    // theme.
    const fluent::ThemeColors resolved = fluent::Theme::resolve(light);
    EXPECT_NE(resolved.page.rgba(), 0xFF1E1E1Eu);
    EXPECT_NE(resolved.card.rgba(), 0xFF2D2D2Du);

    applyTheme(true);
    EXPECT_EQ(fluent::Theme::instance().colors().page.rgba(), 0xFF1E1E1Eu);
    EXPECT_EQ(fluent::Theme::instance().colors().card.rgba(), 0xFF2D2D2Du);
}

TEST_F(ThemeColorsTest, FontFamilyIsPassedThroughUnchanged) {
    // The second family is not expected to exist. QFont::family() gives the name that was asked
    // for, not the font matched to it, so even that name must come back as it went in.
    for (const QString& family : {QStringLiteral("Poppins"), QStringLiteral("No Such Font 123")}) {
        fluent::Theme::instance().apply(getCurrentTheme(family, false));
        EXPECT_EQ(fluent::Theme::instance().data().fontFamily, family);
        EXPECT_EQ(QApplication::font().family(), family);
    }
}

TEST_F(ThemeColorsTest, EmbeddedFontsAreAvailable) {
    fluent::loadEmbeddedFonts();
    for (const QString& family : {QStringLiteral("Geist"), QStringLiteral("Poppins")}) {
        // The count is exact: a weight that fails to load and an extra one both break it.
        EXPECT_TRUE(QFontDatabase::families().contains(family)) << family.toStdString();
        // Regular, Medium, SemiBold and Bold.
        EXPECT_EQ(QFontDatabase::styles(family).size(), 4)
            << QFontDatabase::styles(family).join(',').toStdString();
    }
}

TEST_F(ThemeColorsTest, FilledButtonColoursPerStateReadTheGlobalAtDrawTime) {
    // The theme SetUp applied.
    const fluent::Theme& theme = fluent::Theme::instance();
    // Hovering gives 0.9 of full opacity (229.5, rounded to 230) and pressing 0.8 (204). When both
    // are set, pressing wins. Disabled and focused buttons keep the full accent.
    struct Case {
        ButtonStates states;
        int alpha;
    };
    const Case cases[] = {
        {ButtonState::None, 255},
        {ButtonState::Hovered, 230},
        {ButtonState::Pressed, 204},
        {ButtonStates(ButtonState::Hovered) | ButtonState::Pressed, 204},
        {ButtonState::Disabled, 255},
        {ButtonState::Focused, 255},
    };
    // The theme was built before the change; the new accent shows all the same.
    for (quint32 primary : {kDefaultAccent, 0xFF107C10u}) {
        setPrimaryColor(QColor::fromRgba(primary));
        for (const Case& c : cases) {
            const QColor bg = theme.filledBackground(c.states);
            EXPECT_EQ(bg.alpha(), c.alpha) << int(c.states);
            EXPECT_EQ(bg.rgb() & 0xFFFFFF, primary & 0xFFFFFF) << int(c.states);
            EXPECT_EQ(theme.filledForeground(c.states).rgba(), 0xFFFFFFFFu);
        }
    }
}

TEST_F(ThemeColorsTest, AppColorsByBrightness) {
    struct Case {
        // The getters take a widget, but the test passes null, so the answer has to come from the
        // applied theme.
        QColor (*get)(const QWidget*);
        const char* name;
        quint32 dark, light;
    };
    const Case cases[] = {
        {&AppColors::getTextColor, "text", 0xFFFFFFFF, 0xFF000000},
        {&AppColors::getSecondaryTextColor, "secondary text", 0xFFE0E0E0, 0xFF979593},
        {&AppColors::getBorderColor, "border", 0xFF5A5A5A, 0xFFC8C6C4},
        {&AppColors::getCardColor, "card", 0xFF2D2D2D, 0xFFFFFFFF},
        {&AppColors::getSecondaryCardColor, "secondary card", 0xFF3A3A3A, 0xFFFAFAFA},
    };
    for (bool dark : {false, true}) {
        applyTheme(dark);
        for (const Case& c : cases) {
            EXPECT_EQ(c.get(nullptr).rgba(), dark ? c.dark : c.light) << c.name << " dark=" << dark;
        }
    }
}

TEST_F(ThemeColorsTest, HeaderColorReadsTheAccentAtEachCall) {
    for (bool dark : {false, true}) {
        applyTheme(dark);
        // The header is the accent at an opacity of 0.2 in dark mode (51) and 0.1 in light mode
        // (26).
        const int alpha = dark ? 51 : 26;
        EXPECT_EQ(AppColors::getHeaderColor().rgba(), (quint32(alpha) << 24) | 0x464EB8u);
        // No theme rebuild in between.
        setPrimaryColor(QColor::fromRgba(0xFFDC2626));
        EXPECT_EQ(AppColors::getHeaderColor().rgba(), (quint32(alpha) << 24) | 0xDC2626u);
        // The next round expects the default accent again in its first check.
        setPrimaryColor(QColor::fromRgba(kDefaultAccent));
    }
}

TEST_F(ThemeColorsTest, PrimaryColorStartsAsTheDefaultAndSignalsChanges) {
    EXPECT_EQ(primaryColor().rgba(), kDefaultAccent);
    int signalled = 0;
    const auto link = QObject::connect(&fluent::Theme::instance(), &fluent::Theme::accentChanged,
                                       [&] { ++signalled; });
    setPrimaryColor(QColor::fromRgba(0xFF2563EB));
    EXPECT_EQ(primaryColor().rgba(), 0xFF2563EBu);
    EXPECT_EQ(signalled, 1);
    // The lambda holds a reference to a local counter and the theme object outlives this test, so
    // the link must go before the counter does.
    QObject::disconnect(link);
}

TEST_F(ThemeColorsTest, OneAccentChangeIsAnnouncedOnceAndRestylesOnlyWithATheme) {
    // Restyles count Theme::changed, announcements count Theme::accentChanged. In the first case
    // the setter announces the new accent and the theme that follows finds it already in place, so
    // it restyles without a second announcement: 1 and 1. Applying a theme restyles even if
    // nothing differs, as the third case shows with 1 and 0.
    struct Case {
        const char* name;
        std::function<void()> change;
        int restyles, announcements;
        quint32 accentAfter;
    };
    // Alters the accent in the theme data alone; the primary colour still holds the default until
    // apply takes the new one over.
    const auto applyWithAccent = [](quint32 argb) {
        fluent::ThemeData t = getCurrentTheme(QStringLiteral("Geist"), false);
        t.accent.normal = QColor::fromRgba(argb);
        fluent::Theme::instance().apply(t);
    };
    const Case cases[] = {
        {"set ahead of its theme",
         [] {
             setPrimaryColor(QColor::fromRgba(0xFF2563EB));
             applyTheme(false);
         },
         1, 1, 0xFF2563EB},
        {"brought by a theme", [&] { applyWithAccent(0xFF2563EB); }, 1, 1, 0xFF2563EB},
        {"the same accent again",
         [] {
             setPrimaryColor(QColor::fromRgba(kDefaultAccent));
             applyTheme(false);
         },
         1, 0, kDefaultAccent},
        {"set without a theme", [] { setPrimaryColor(QColor::fromRgba(0xFF2563EB)); }, 0, 1,
         0xFF2563EB},
        {"another brightness", [] { applyTheme(true); }, 1, 0, kDefaultAccent},
    };
    fluent::Theme& kit = fluent::Theme::instance();
    for (const Case& c : cases) {
        // Runs before the signals are connected, so that going back to the default is not counted.
        SetUp();
        int restyles = 0;
        int announcements = 0;
        const auto a = QObject::connect(&kit, &fluent::Theme::changed, [&] { ++restyles; });
        const auto b =
            QObject::connect(&kit, &fluent::Theme::accentChanged, [&] { ++announcements; });
        c.change();
        QObject::disconnect(a);
        QObject::disconnect(b);
        EXPECT_EQ(restyles, c.restyles) << c.name;
        EXPECT_EQ(announcements, c.announcements) << c.name;
        EXPECT_EQ(primaryColor().rgba(), c.accentAfter) << c.name;
        EXPECT_EQ(kit.accent().rgba(), c.accentAfter) << c.name;
    }
}

TEST(ParentColorsTest, PaletteInOrder) {
    const quint32 expected[20] = {0xFF0078D4, 0xFF107C10, 0xFF744DA9, 0xFFF7630C, 0xFFE81123,
                                  0xFF00B294, 0xFFB4009E, 0xFFFFEB3B, 0xFF323130, 0xFFD83B01,
                                  0xFF6B73FF, 0xFF9C27B0, 0xFF00BCD4, 0xFF4CAF50, 0xFFFF5722,
                                  0xFF795548, 0xFF607D8B, 0xFFE91E63, 0xFF3F51B5, 0xFF009688};
    // Stops the test on a wrong size, before the loop indexes up to 19.
    ASSERT_EQ(ParentColors::colors().size(), 20);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(ParentColors::colors()[i].rgba(), expected[i]) << i;
}

// The index is the remainder by 20, brought into 0 to 19 for negative ids: 21 gives 1, -1 and -21
// both give 19. An id of 0 is a real id and ignores the fallback. A missing id sends the fallback
// through the same rule, so -2 gives 18. INT64_MIN has no positive counterpart, yet its remainder
// of -8 must still give 12.
TEST(ParentColorsTest, IdModuloTwentyWithFallbackAndNegativeIds) {
    struct Case {
        std::optional<std::int64_t> id;
        std::int64_t fallback;
        quint32 expected;
    };
    const Case cases[] = {
        {21, 0, 0xFF107C10},        {std::nullopt, 3, 0xFFF7630C}, {20, 5, 0xFF0078D4},
        {0, 7, 0xFF0078D4},         {19, 0, 0xFF009688},           {-1, 0, 0xFF009688},
        {-20, 0, 0xFF0078D4},       {-21, 0, 0xFF009688},          {std::nullopt, -2, 0xFF3F51B5},
        {INT64_MIN, 0, 0xFF00BCD4},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ParentColors::getColorForParent(c.id, c.fallback).rgba(), c.expected)
            << (c.id ? *c.id : -999) << " fallback " << c.fallback;
    }
}

}  // namespace
