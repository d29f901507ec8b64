#include "fluent/theme.h"
#include "support/test_env.h"
#include "utilities/custom_theme.h"

#include <QLabel>
#include <QVBoxLayout>

namespace {

// Widgets that join a window after its theme was applied (pages made on navigation, views
// switched by the home view) must paint with the window's colours, and follow the next theme.
TEST(PaletteInheritanceTest, WidgetsAddedToAThemedWindowTakeAndFollowItsColours) {
    fluent::Theme& theme = fluent::Theme::instance();
    theme.apply(getCurrentTheme("Geist", true));
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    window.show();
    const auto textOf = [](QWidget* w) { return w->palette().color(QPalette::WindowText); };

    auto* direct = new QLabel("direct", &window);
    auto* subtree = new QWidget();  // built apart, then put in place
    auto* nested = new QLabel("nested", subtree);
    layout->addWidget(direct);
    layout->addWidget(subtree);
    direct->show();
    subtree->show();
    for (QWidget* w : {static_cast<QWidget*>(direct), static_cast<QWidget*>(nested)})
        EXPECT_EQ(textOf(w), theme.colors().text) << w->objectName().toStdString();

    theme.apply(getCurrentTheme("Geist", false));
    EXPECT_EQ(textOf(direct), theme.colors().text);
    EXPECT_EQ(textOf(nested), theme.colors().text);
    auto* late = new QLabel("late", subtree);
    late->show();
    theme.apply(getCurrentTheme("Geist", true));
    for (QWidget* w : {static_cast<QWidget*>(direct), static_cast<QWidget*>(nested),
                       static_cast<QWidget*>(late)})
        EXPECT_EQ(textOf(w), theme.colors().text);
    // The two themes differ where it counts, so the checks above can tell them apart.
    EXPECT_NE(theme.colors().text, fluent::Theme::resolve(getCurrentTheme("Geist", false)).text);

    theme.apply(getCurrentTheme("Geist", false));
}

}  // namespace
