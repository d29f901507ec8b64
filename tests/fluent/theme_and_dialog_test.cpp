#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

#include <functional>

#include "fluent/button.h"
#include "fluent/content_dialog.h"
#include "fluent/info_bar.h"
#include "fluent/theme.h"
#include "support/test_env.h"
#include "support/ui_helpers.h"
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

// A dialog opens centred over its window, then stands still as its content changes, so its
// buttons stay under the pointer: content that grows makes it taller with its top where it
// was (moved up only as far as keeps it on the screen), content that shrinks leaves it as it
// is, and a bar over a dialog that works while open fits the room kept for it. What the
// screen cannot hold scrolls between the title and the buttons, which stay on the screen.
TEST(ContentDialogTest, ADialogStandsStillAsItsContentChanges) {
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
    dialog.addCancelButton();
    // Not a closing button: what it does may end in a bar over the dialog.
    auto* save = new FilledButton(QStringLiteral("Save"));
    dialog.buttonLayout()->addWidget(save, 1);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    const auto* scroll = dialog.findChild<QScrollArea*>(QStringLiteral("dialogScroll"));
    ASSERT_TRUE(scroll);
    EXPECT_NEAR(dialog.geometry().center().y(), window.geometry().center().y(), 1);
    EXPECT_NEAR(dialog.geometry().center().x(), window.geometry().center().x(), 1);
    const auto saveAt = [save] {
        return QRect(save->mapToGlobal(QPoint()), save->size());
    };

    enum class Then { Same, GrowsDown, MovesUp, FillsTheScreen };
    struct Case {
        const char* what;
        std::function<void()> change;
        Then then;
    };
    InfoBar* bar = nullptr;
    const Case cases[] = {
        {"a bar shown",
         [&] {
             bar = showInfoBar(&dialog, "Error", "Save failed.", InfoBarSeverity::Error, 60'000);
         },
         Then::Same},
        {"the bar closed", [&] { delete bar; }, Then::Same},
        {"shrunk", [&] { grow->setFixedHeight(40); }, Then::Same},
        {"grown", [&] { grow->setFixedHeight(260); }, Then::GrowsDown},
        {"grown past the screen's bottom",
         [&] {
             grow->setFixedHeight(grow->height() + screen.bottom() - dialog.geometry().bottom() +
                                  20);
         },
         Then::MovesUp},
        {"taller than the screen", [&] { grow->setFixedHeight(screen.height() * 2); },
         Then::FillsTheScreen},
        {"shrunk again", [&] { grow->setFixedHeight(150); }, Then::Same},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QRect before = dialog.geometry();
        const QRect buttonBefore = saveAt();
        c.change();
        ASSERT_TRUE(ui::waitForLayouts(&dialog));
        const QRect at = dialog.geometry();
        EXPECT_TRUE(screen.contains(at)) << at.y() << " " << at.height();
        switch (c.then) {
            case Then::Same:
                EXPECT_EQ(at, before);
                EXPECT_EQ(saveAt(), buttonBefore);
                break;
            case Then::GrowsDown:
                EXPECT_EQ(at.top(), before.top());
                EXPECT_GT(at.height(), before.height());
                break;
            case Then::MovesUp:
                EXPECT_LT(at.top(), before.top());
                EXPECT_EQ(at.bottom(), screen.bottom());
                break;
            case Then::FillsTheScreen:
                EXPECT_EQ(at.top(), screen.top());
                EXPECT_EQ(at.height(), screen.height());
                break;
        }
        EXPECT_EQ(scroll->verticalScrollBar()->maximum() > 0, grow->height() > screen.height());
        // The button whole, inside the dialog and on the screen.
        EXPECT_TRUE(save->isVisible());
        EXPECT_TRUE(dialog.rect().contains(QRect(save->mapTo(&dialog, QPoint()), save->size())));
        EXPECT_TRUE(screen.contains(saveAt()));
    }
}

}  // namespace
