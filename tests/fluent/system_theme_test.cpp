/*
 * Tests how a switch of the system between light and dark is detected and announced, and how a
 * FadePanel runs to its two ends. The desktop probe is driven by replacing the application's
 * palette, the fake by setting its value directly. Signals are counted with spies, and the event
 * loop runs where a notification or an animation needs time to arrive.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QSignalSpy>

#include "desktop/desktop_system_theme.h"
#include "fluent/fade_panel.h"
#include "fluent/theme.h"
#include "support/fake_system_theme.h"
#include "support/test_env.h"
#include "utilities/custom_theme.h"

namespace {

QPalette paletteWithWindow(QColor window) {
    QPalette p = QApplication::palette();
    p.setColor(QPalette::Window, window);
    return p;
}

// Brightness is judged from the window colour: 240 counts as light, 32 and 40 both as dark, so the
// last step changes the palette but not the answer.
TEST(SystemThemeTest, DesktopProbeFollowsThePlatformPaletteNotTheKitTheme) {
    const QPalette original = QApplication::palette();
    QApplication::setPalette(paletteWithWindow(QColor(240, 240, 240)));
    DesktopSystemTheme probe;
    QSignalSpy changed(&probe, &SystemTheme::changed);
    EXPECT_FALSE(probe.isDark());

    // The kit's dark theme is not the system's setting.
    fluent::Theme::instance().apply(getCurrentTheme(QStringLiteral("Geist"), true));
    // Lets a pending notification arrive, so that a count of 0 means none was sent.
    QCoreApplication::processEvents();
    EXPECT_FALSE(probe.isDark());
    EXPECT_EQ(changed.count(), 0);

    // The platform switching to a dark palette.
    QApplication::setPalette(paletteWithWindow(QColor(32, 32, 32)));
    EXPECT_TRUE(waitUntil([&] { return changed.count() == 1; }, 1000));
    EXPECT_TRUE(probe.isDark());
    // A change that keeps the brightness is not a switch.
    QApplication::setPalette(paletteWithWindow(QColor(40, 40, 40)));
    QCoreApplication::processEvents();
    EXPECT_EQ(changed.count(), 1);

    // Palette and theme belong to the whole process and would otherwise stay dark for the tests
    // that follow.
    QApplication::setPalette(original);
    fluent::Theme::instance().apply(getCurrentTheme(QStringLiteral("Geist"), false));
}

TEST(SystemThemeTest, FakeSwitchesAndNotifiesOncePerChange) {
    FakeSystemTheme fake(false);
    QSignalSpy changed(&fake, &SystemTheme::changed);
    fake.setDark(true);
    // Repeats the value already set, so the three calls make two changes.
    fake.setDark(true);
    EXPECT_TRUE(fake.isDark());
    fake.setDark(false);
    EXPECT_EQ(changed.count(), 2);
}

TEST(FadePanelTest, FadesInAndOutAndSignalsTheEnds) {
    fluent::FadePanel panel;
    panel.setDuration(40);
    QSignalSpy in(&panel, &fluent::FadePanel::fadeInFinished);
    QSignalSpy out(&panel, &fluent::FadePanel::fadeOutFinished);
    EXPECT_EQ(panel.opacity(), 0.0);
    panel.fadeIn();
    ASSERT_TRUE(waitUntil([&] { return in.count() == 1; }, 2000));
    EXPECT_DOUBLE_EQ(panel.opacity(), 1.0);
    EXPECT_EQ(out.count(), 0);
    panel.fadeOut();
    ASSERT_TRUE(waitUntil([&] { return out.count() == 1; }, 2000));
    EXPECT_DOUBLE_EQ(panel.opacity(), 0.0);
    EXPECT_EQ(in.count(), 1);
}

}  // namespace
