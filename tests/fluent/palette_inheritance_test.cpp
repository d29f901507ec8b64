#include "fluent/theme.h"
#include "support/test_env.h"
#include "utilities/custom_theme.h"

#include <QLabel>
#include <QVBoxLayout>

namespace {

// A page the navigation view's factory builds without a parent and then puts into the
// shown, themed window takes the window's colours and follows the next theme.
TEST(PaletteInheritanceTest, APageBuiltApartAndPutInPlaceFollowsTheWindow) {
    fluent::Theme& theme = fluent::Theme::instance();
    theme.apply(getCurrentTheme("Geist", true));
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    window.show();

    auto* page = new QWidget();
    auto* title = new QLabel("Title", page);
    layout->addWidget(page);
    page->show();
    for (const bool dark : {true, false}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        if (!dark)
            theme.apply(getCurrentTheme("Geist", false));
        EXPECT_EQ(title->palette().color(QPalette::WindowText), theme.colors().text);
        EXPECT_EQ(page->palette().color(QPalette::Window), theme.colors().page);
    }
}

}  // namespace
