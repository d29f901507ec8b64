#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

#include "fluent/button.h"
#include "fluent/content_dialog.h"
#include "fluent/theme.h"
#include "support/test_env.h"
#include "utilities/custom_theme.h"

namespace {

using namespace fluent;

void applyTheme(bool dark) {
    Theme::instance().apply(getCurrentTheme(QStringLiteral("Geist"), dark));
}

// A page built after the theme was applied, into a window already shown (the navigation
// view does this on every selection), draws in the theme's colours and follows the next
// theme; a role the widget set itself stays its own.
TEST(ThemePaletteTest, ChildrenBuiltAfterTheThemeInheritTheWindowPalette) {
    applyTheme(false);
    QWidget window;
    window.resize(300, 200);
    window.show();
    applyTheme(true);

    auto* page = new QWidget(&window);
    auto* plain = new QLabel(QStringLiteral("Title"), page);
    auto* tinted = new QLabel(QStringLiteral("Subtitle"), page);
    QPalette own = tinted->palette();
    own.setColor(QPalette::WindowText, Qt::red);
    tinted->setPalette(own);
    page->show();

    for (const bool dark : {true, false}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        if (!dark)
            applyTheme(false);
        const ThemeColors& c = Theme::instance().colors();
        EXPECT_EQ(plain->palette().color(QPalette::WindowText), c.text);
        EXPECT_EQ(page->palette().color(QPalette::Window), c.page);
        EXPECT_EQ(tinted->palette().color(QPalette::WindowText), QColor(Qt::red));
        EXPECT_EQ(tinted->palette().color(QPalette::Window), c.page);
    }
}

TEST(ContentDialogTest, WithoutTitleOrButtonsThoseRowsTakeNoSpace) {
    applyTheme(false);
    QWidget window;
    window.resize(600, 400);
    window.show();
    ContentDialog bare(&window);
    bare.contentLayout()->addWidget(new QLabel(QStringLiteral("Checking for updates...")));
    bare.show();
    const auto* title = bare.findChild<QLabel*>(QStringLiteral("dialogTitle"));
    const auto* footer = bare.findChild<QWidget*>(QStringLiteral("dialogFooter"));
    EXPECT_FALSE(title->isVisible());
    EXPECT_FALSE(footer->isVisible());

    ContentDialog full(&window, QStringLiteral("Up to Date"));
    full.contentLayout()->addWidget(new QLabel(QStringLiteral("Checking for updates...")));
    full.show();
    EXPECT_GT(full.sizeHint().height(), bare.sizeHint().height());

    // A button added later, as a failure view does, brings the bar up; a title set later
    // brings the title row.
    bare.addButton(QStringLiteral("Close"), QDialog::Rejected, true);
    bare.setTitle(QStringLiteral("Download Failed"));
    EXPECT_TRUE(footer->isVisible());
    EXPECT_TRUE(title->isVisible());
    EXPECT_EQ(bare.sizeHint().height(), full.sizeHint().height() + footer->sizeHint().height());
}

// A dialog whose content grows (a preview shown, a line added) is centred over its window
// again and kept inside the window's screen; what the screen cannot hold scrolls between the
// title and the buttons, which stay in view.
TEST(ContentDialogTest, AGrowingDialogIsCentredAgainAndScrollsWhatTheScreenCannotHold) {
    applyTheme(false);
    QWidget window;
    const QRect screen = window.screen()->availableGeometry();
    window.setGeometry(
        QRect(QPoint(), QSize(600, 400)).translated(screen.center() - QPoint(300, 200)));
    window.show();
    ContentDialog dialog(&window, QStringLiteral("Preview"));
    auto* grow = new QWidget();
    grow->setFixedHeight(100);
    dialog.contentLayout()->addWidget(grow);
    Button* ok = dialog.addActionButton(QStringLiteral("Save"));
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    const auto* scroll = dialog.findChild<QScrollArea*>(QStringLiteral("dialogScroll"));
    ASSERT_TRUE(scroll);

    struct Case {
        const char* what;
        int height;
        bool scrolls;
    };
    const Case cases[] = {
        {"as first shown", 100, false},
        {"grown", 300, false},
        {"taller than the screen", screen.height() * 2, true},
        {"shrunk again", 150, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        grow->setFixedHeight(c.height);
        QTest::qWait(20);
        const QRect at = dialog.geometry();
        EXPECT_TRUE(screen.contains(at)) << at.y() << " " << at.height();
        if (!c.scrolls) {
            EXPECT_NEAR(at.center().y(), window.geometry().center().y(), 1);
            EXPECT_NEAR(at.center().x(), window.geometry().center().x(), 1);
            EXPECT_GE(at.height(), c.height);
        }
        EXPECT_EQ(scroll->verticalScrollBar()->maximum() > 0, c.scrolls);
        // The button whole and inside the dialog.
        const QRect button(ok->mapTo(&dialog, QPoint()), ok->size());
        EXPECT_TRUE(ok->isVisible());
        EXPECT_TRUE(dialog.rect().contains(button));
    }
}

}  // namespace
