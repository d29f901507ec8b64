// Widgets made after their window was shown take the window's theme colours, and follow a
// change of theme, as those made before do.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QScrollArea>
#include <QTest>
#include <QVBoxLayout>

#include "fluent/theme.h"
#include "utilities/custom_theme.h"

namespace {

void applyTheme(bool dark) {
    fluent::Theme::instance().apply(getCurrentTheme(QStringLiteral("Geist"), dark));
}

QColor textOf(QWidget* w) {
    w->ensurePolished();
    return w->palette().color(QPalette::WindowText);
}

TEST(LateWidgetPaletteTest, WidgetsMadeAfterTheWindowShowsInheritItsPalette) {
    applyTheme(true);
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* early = new QLabel(QStringLiteral("early"));
    layout->addWidget(early);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const QColor dark = fluent::Theme::instance().colors().text;
    ASSERT_EQ(textOf(early), dark);

    // Straight under the window, and inside a scroll area the style sheet styles.
    auto* late = new QLabel(QStringLiteral("late"), &window);
    layout->addWidget(late);
    auto* scroll = new QScrollArea(&window);
    layout->addWidget(scroll);
    QCoreApplication::processEvents();
    auto* body = new QWidget(scroll->viewport());
    auto* inner = new QLabel(QStringLiteral("inner"), body);
    scroll->setWidget(body);
    QCoreApplication::processEvents();
    EXPECT_EQ(textOf(late), dark);
    EXPECT_EQ(textOf(inner), dark);

    applyTheme(false);
    const QColor light = fluent::Theme::instance().colors().text;
    ASSERT_NE(light, dark);
    for (QWidget* w :
         {static_cast<QWidget*>(early), static_cast<QWidget*>(late), static_cast<QWidget*>(inner)})
        EXPECT_EQ(textOf(w), light) << w->objectName().toStdString();
}

}  // namespace
