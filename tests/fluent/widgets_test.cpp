/*
 * Drives the kit's widgets inside a real Qt window and checks what a user would see: selection,
 * focus, geometry, emitted signals and the colours of grabbed pixels. The fixture gives each test
 * a fresh 800 by 600 window with a column layout and starts it from one accent and the light
 * theme, since both are process-wide state. A test adds its widgets, shows the window, sends
 * synthetic keys, clicks or wheel turns, and reads the result. Where an effect arrives through the
 * event loop, the test polls or processes events before it looks. Dialogs answer through a task:
 * the test acts on the open dialog first and awaits the task afterwards.
 */
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QCalendarWidget>
#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyleOptionViewItem>
#include <QTest>
#include <QToolTip>
#include <QVBoxLayout>

#include <cstdlib>
#include <functional>
#include <vector>

#include "fluent/auto_suggest_box.h"
#include "fluent/button.h"
#include "fluent/combo_box.h"
#include "fluent/content_dialog.h"
#include "fluent/info_bar.h"
#include "fluent/navigation_view.h"
#include "fluent/page.h"
#include "fluent/pickers.h"
#include "fluent/text_box.h"
#include "fluent/theme.h"
#include "support/test_env.h"
#include "support/ui_helpers.h"
#include "utilities/custom_theme.h"

namespace {

using namespace fluent;

// Applies a whole theme to the process-wide instance, so it reaches widgets already on show. The
// accent is not a parameter here; tests set it separately with setPrimaryColor.
void applyTheme(bool dark, const QString& font = QStringLiteral("Geist")) {
    Theme::instance().apply(getCurrentTheme(font, dark));
}

class KitTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Tests leave other accents and the dark theme behind, so both are set again before any
        // widget of this test exists.
        setPrimaryColor(QColor::fromRgba(0xFF464EB8));
        applyTheme(false);
        m_window = std::make_unique<QWidget>();
        m_window->resize(800, 600);
        // The window owns this layout, and add() relies on it being there.
        new QVBoxLayout(m_window.get());
    }
    void TearDown() override {
        // The widgets must go first. Deletions they asked for with deleteLater are then delivered
        // by hand, since no event loop runs between tests to do it, and an object left pending
        // would reach into the next test.
        m_window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        applyTheme(false);
    }
    // Waits until the window system has exposed the window, which grabbed pixels, focus and final
    // geometry depend on. A failed assertion ends this helper, not the test that called it.
    void showWindow() {
        m_window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
    }
    template <typename T>
    T* add(T* w) {
        // The layout makes the window the widget's parent, so the window deletes it in TearDown.
        // The returned pointer is borrowed, unless a test deletes the widget itself before then.
        m_window->layout()->addWidget(w);
        return w;
    }
    // Reaches dialogs that are created inside a call, such as those of confirm, pickDate and the
    // time picker, for which the test holds no pointer.
    static QWidget* topModal() { return QApplication::activeModalWidget(); }
    std::unique_ptr<QWidget> m_window;
};

// A page with a text box, built by the navigation view's factory.
QWidget* makeFormPage(const QString& name, int* built) {
    // Counts calls of the factory, which lets a test tell a page that was kept from one that was
    // built again.
    ++*built;
    auto* page = new QWidget();
    page->setObjectName(name);
    auto* layout = new QVBoxLayout(page);
    auto* box = new TextBox(page);
    // The object names let a test look the children up again later and check that they are still
    // the same objects.
    box->setObjectName(QStringLiteral("box"));
    layout->addWidget(box);
    auto* label = new QLabel(QStringLiteral("Plain label"), page);
    label->setObjectName(QStringLiteral("label"));
    layout->addWidget(label);
    return page;
}

// The spy and the build counter together fix the rule: a change of selection emits once and builds
// once, while a click on the item already shown does neither.
TEST_F(KitTest, NavigationCreatesEachSelectedPageAnewAndDeletesThePreviousOne) {
    auto* nav = add(new NavigationView());
    int built = 0;
    nav->addItem(Icon::Home, QStringLiteral("Dashboard"),
                 [&] { return makeFormPage("home", &built); });
    nav->addFooterItem(Icon::Settings, QStringLiteral("Settings"),
                       [&] { return makeFormPage("settings", &built); });
    nav->addItem(Icon::People, QStringLiteral("Students"),
                 [&] { return makeFormPage("students", &built); });
    showWindow();
    // Footer items count after all main items, whatever the order of adding.
    EXPECT_EQ(nav->item(1)->text(), QStringLiteral("Students"));
    EXPECT_EQ(nav->item(2)->text(), QStringLiteral("Settings"));
    // The object name follows the same index, so navItem_2 is the footer item that is clicked
    // below, although it was added second.
    EXPECT_EQ(nav->item(2)->objectName(), QStringLiteral("navItem_2"));

    QSignalSpy changed(nav, &NavigationView::selectedIndexChanged);
    nav->setSelectedIndex(0);
    // A QPointer turns null when its object dies, which is how the deletion of the page is seen
    // further down.
    QPointer<QWidget> home = nav->currentPage();
    ASSERT_TRUE(home);
    EXPECT_EQ(home->objectName(), QStringLiteral("home"));

    nav->findChild<NavigationItem*>(QStringLiteral("navItem_2"))->click();
    EXPECT_EQ(nav->selectedIndex(), 2);
    EXPECT_EQ(nav->currentPage()->objectName(), QStringLiteral("settings"));
    EXPECT_TRUE(nav->item(2)->isSelected());
    EXPECT_FALSE(nav->item(0)->isSelected());
    // The old page may go in a later turn of the event loop, after the new one is already shown,
    // so its deletion is waited for rather than expected at once.
    EXPECT_TRUE(waitUntil([&] { return home.isNull(); }));

    // Choosing the shown item again keeps its page; coming back builds a new one.
    QPointer<QWidget> settings = nav->currentPage();
    nav->item(2)->click();
    EXPECT_EQ(nav->currentPage(), settings.data());
    nav->item(0)->click();
    EXPECT_EQ(nav->currentPage()->objectName(), QStringLiteral("home"));
    // Home, Settings and Home again make three builds and three signals. Students was added but
    // not chosen, so its factory did not run.
    EXPECT_EQ(built, 3);
    EXPECT_EQ(changed.count(), 3);
    EXPECT_EQ(changed.last().at(0).toInt(), 0);
}

// When the control that has the focus goes (hidden with its panel, disabled, deleted, or
// gone while a dialog was open), the focus stays in the page: on the control that had it
// before, else on the page's first; never on the navigation, where Space would leave the
// page. Tab from the page's last control still goes on to the navigation.
TEST_F(KitTest, NavigationKeepsTheFocusInThePageWhenItsControlGoes) {
    auto* nav = add(new NavigationView());
    struct Page {
        // QPointers, because every new selection replaces the page and refills these, and one case
        // deletes a control outright.
        QPointer<QWidget> search, open, panel, box, save, next;
    } p;
    // An empty page whose use is to be switched to: going there throws the Students page away, so
    // the next visit builds it anew.
    nav->addItem(Icon::Home, QStringLiteral("Dashboard"), [] { return new QWidget(); });
    nav->addItem(Icon::People, QStringLiteral("Students"), [&] {
        auto* page = new QWidget();
        auto* column = new QVBoxLayout(page);
        // Qt's default tab order is the order of creation, so search is the page's first control
        // and next its last. The cases and the Tab check below rest on that.
        p.search = new TextBox(page);
        p.open = new Button(QStringLiteral("Add Student"), page);
        p.panel = new QWidget(page);
        auto* panelColumn = new QVBoxLayout(p.panel);
        p.box = new TextBox(p.panel);
        p.save = new Button(QStringLiteral("Save"), p.panel);
        panelColumn->addWidget(p.box);
        panelColumn->addWidget(p.save);
        p.next = new Button(QStringLiteral("Next"), page);
        for (QWidget* w : {p.search.data(), p.open.data(), p.panel.data(), p.next.data()})
            column->addWidget(w);
        return page;
    });
    showWindow();
    // Qt reports a focus widget only while one of its windows is active, so an exposed window is
    // not enough here.
    m_window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_window.get()));

    struct Case {
        const char* what;
        // Moves the focus through the page and then takes the focused control away.
        std::function<void()> focusAndGo;
        // A function rather than a pointer, since the controls do not exist until the page has
        // been built for the case at hand.
        std::function<QWidget*()> expected;  // null: the page's first control
    };
    const Case cases[] = {
        {"the panel closes on its save",
         [&] {
             // The box had the focus just before the save button, but it hides with the same
             // panel. The search therefore has to go back one step further, to the button that
             // opened the panel.
             p.open->setFocus();
             p.box->setFocus();
             p.save->setFocus();
             p.panel->hide();
         },
         [&]() -> QWidget* {
             return p.open;
         }},
        {"the last control turns disabled",
         [&] {
             p.search->setFocus();
             p.next->setFocus();
             p.next->setEnabled(false);
         },
         [&]() -> QWidget* {
             return p.search;
         }},
        {"the focused control is deleted",
         [&] {
             // The box was not focused here, so the focus must return to the button that had it
             // before, not to the deleted button's neighbour.
             p.open->setFocus();
             p.save->setFocus();
             delete p.save;
         },
         [&]() -> QWidget* {
             return p.open;
         }},
        {"a dialog closes after the control that had the focus hid",
         [&] {
             // The dialog takes the focus while the save button is still the window's focused
             // control. The button hides behind the dialog, so when the window becomes active
             // again there is nothing to give the focus back to.
             p.search->setFocus();
             p.save->setFocus();
             auto* dialog = new ContentDialog(m_window.get(), QStringLiteral("Saved"));
             dialog->addActionButton(QStringLiteral("OK"));
             // With this attribute accept() also deletes the dialog, so the pointer must not be
             // used after it.
             dialog->setAttribute(Qt::WA_DeleteOnClose);
             dialog->open();
             EXPECT_TRUE(QTest::qWaitForWindowActive(dialog));
             p.panel->hide();
             dialog->accept();
             // As the window system gives the window back its activation.
             m_window->activateWindow();
             EXPECT_TRUE(QTest::qWaitForWindowActive(m_window.get()));
         },
         [&]() -> QWidget* {
             return p.search;
         }},
        {"nothing in the page had the focus before",
         [&] {
             // The save button is the first control focused on this newly built page, so there is
             // no earlier one to return to and the page's first control is expected.
             p.save->setFocus();
             p.panel->hide();
         },
         [&]() -> QWidget* {
             return p.search;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Choosing the shown item again would keep its page, so the detour by Home is needed to
        // start each case with a whole page and no focus left from the case before.
        nav->setSelectedIndex(0);
        nav->setSelectedIndex(1);
        QCoreApplication::processEvents();
        c.focusAndGo();
        // Lets posted events run, so that a focus change made in a later turn has happened before
        // the focus is read.
        QCoreApplication::processEvents();
        QWidget* at = QApplication::focusWidget();
        // With no focus at all the cast gives null and this check passes. The comparison on the
        // next line is the one that catches that.
        EXPECT_FALSE(qobject_cast<NavigationItem*>(at));
        EXPECT_EQ(at, c.expected()) << (at ? at->metaObject()->className() : "none");
    }

    // Tab itself still leaves the page after its last control.
    nav->setSelectedIndex(0);
    // Builds the page again, since the last case left its panel hidden.
    nav->setSelectedIndex(1);
    p.next->setFocus();
    QTest::keyClick(p.next, Qt::Key_Tab);
    EXPECT_TRUE(qobject_cast<NavigationItem*>(QApplication::focusWidget()));
}

// The page must survive a change of theme with its typed text, which rules out building it again.
// The same loop checks that the new palette and font did reach it.
TEST_F(KitTest, ThemeChangeRestylesTheShownPageInPlace) {
    auto* nav = add(new NavigationView());
    int built = 0;
    nav->addItem(Icon::Home, QStringLiteral("Dashboard"),
                 [&] { return makeFormPage("home", &built); });
    nav->setSelectedIndex(0);
    showWindow();
    QPointer<QWidget> page = nav->currentPage();
    auto* box = page->findChild<TextBox*>(QStringLiteral("box"));
    box->setFocus();
    QTest::keyClicks(box, QStringLiteral("typed text"));

    // Goes to the dark theme and back, so both directions are covered, with the accent and the
    // font changing at the same time.
    for (const auto& [dark, font] : {std::pair{true, "Poppins"}, std::pair{false, "Geist"}}) {
        setPrimaryColor(QColor::fromRgba(dark ? 0xFF059669 : 0xFF464EB8));
        applyTheme(dark, QString::fromLatin1(font));
        QCoreApplication::processEvents();
        // Asserted rather than expected, because box is a raw pointer into this page and would
        // dangle if the page had been replaced.
        ASSERT_EQ(nav->currentPage(), page.data());
        EXPECT_EQ(page->findChild<TextBox*>(QStringLiteral("box")), box);
        EXPECT_EQ(box->text(), QStringLiteral("typed text"));
        EXPECT_EQ(built, 1);
        // The page draws with the new theme: palette and font reached it.
        EXPECT_EQ(box->palette().color(QPalette::Text), Theme::instance().colors().text);
        const auto* label = page->findChild<QLabel*>(QStringLiteral("label"));
        EXPECT_EQ(label->palette().color(QPalette::WindowText), Theme::instance().colors().text);
        EXPECT_EQ(box->font().family(), QString::fromLatin1(font));
        const QImage shot = m_window->grab().toImage();
        // The pane is found inside the navigation view and its sample point is mapped to the
        // window, since the grab is of the whole window. The point lies five pixels in from the
        // lower left corner.
        auto* pane = nav->findChild<QWidget*>(QStringLiteral("navigationPane"));
        const QColor paneColour =
            shot.pixelColor(pane->mapTo(m_window.get(), QPoint(5, pane->height() - 5)));
        EXPECT_EQ(paneColour.rgb(), Theme::instance().colors().window.rgb()) << "dark=" << dark;
    }
}

TEST_F(KitTest, ComboBoxShowsPlaceholderForUnknownValueAndEmitsOnlyOnUserChoice) {
    auto* combo = add(new ComboBox());
    combo->setPlaceholder(QStringLiteral("Select class"));
    QSignalSpy chosen(combo, &ComboBox::valueChosen);
    // The value arrives before the items, as when a form opens before its list loads.
    combo->setValue(qlonglong(7));
    // No option exists yet, so nothing can be current. The value is still kept and is matched once
    // its option has been added.
    EXPECT_EQ(combo->currentIndex(), -1);
    combo->addOption(QStringLiteral("One"), qlonglong(1));
    combo->addOption(QStringLiteral("Seven"), qlonglong(7));
    combo->addOption(QStringLiteral("Nine"), qlonglong(9));
    showWindow();

    struct Case {
        QVariant value;
        int index;
    };
    // The options stand at indexes 0, 1 and 2 with the values 1, 7 and 9. An unknown 42 and an
    // invalid QVariant give -1. The last case passes an int where the option holds a qlonglong, so
    // matching goes by the number and not by the stored type.
    const Case cases[] = {
        {qlonglong(7), 1}, {qlonglong(42), -1}, {qlonglong(1), 0}, {QVariant(), -1}, {int(9), 2}};
    for (const Case& c : cases) {
        combo->setValue(c.value);
        EXPECT_EQ(combo->currentIndex(), c.index) << c.value.toString().toStdString();
        // The value reads back as it was set, even when no option has it. A form can so keep a
        // stored value that its list does not offer.
        EXPECT_EQ(combo->value(), c.value);
    }
    combo->setValue(qlonglong(42));
    EXPECT_EQ(combo->currentText(), QString());
    EXPECT_EQ(combo->placeholderText(), QStringLiteral("Select class"));
    // Items replaced while the value matches none: the placeholder stays, the value is kept.
    combo->clearOptions();
    combo->addOption(QStringLiteral("Forty-two"), qlonglong(42));
    // Clearing the options did not clear the value 42, so the new option with that value becomes
    // current as soon as it is added.
    EXPECT_EQ(combo->currentIndex(), 0);
    combo->addOption(QStringLiteral("Other"), qlonglong(3));
    // An option that does not match the value leaves the selection where it was.
    EXPECT_EQ(combo->currentIndex(), 0);
    // Setting values, adding options and clearing them have all changed the selection by now
    // without a signal; valueChosen is kept for the user.
    EXPECT_EQ(chosen.count(), 0);

    // The user's choice: keyboard on the box.
    combo->setFocus();
    // Moves from index 0, value 42, to index 1, value 3, and emits once.
    QTest::keyClick(combo, Qt::Key_Down);
    ASSERT_EQ(chosen.count(), 1);
    EXPECT_EQ(chosen.at(0).at(0).toLongLong(), 3);
    EXPECT_EQ(combo->value().toLongLong(), 3);
}

// The face is the kit's box around the widest item; its fill follows the pointer, the open
// list and the enabled state; the list is made, in the kit's look, only when first opened.
TEST_F(KitTest, ComboBoxFaceAndItsListMadeWhenFirstOpened) {
    auto* combo = add(new ComboBox());
    combo->addOption(QStringLiteral("This Month"), 1);
    combo->addOption(QStringLiteral("This Quarter"), 2, Icon::Settings);
    combo->setValue(1);
    auto* empty = add(new ComboBox());
    empty->setPlaceholder(QStringLiteral("Select class"));
    showWindow();
    const QFontMetrics fm(combo->font());
    // The second option has an icon, so 16 pixels for it and a gap of 4 are added to its text
    // before the two are compared.
    const int widest = std::max(fm.boundingRect(QStringLiteral("This Month")).width(),
                                fm.boundingRect(QStringLiteral("This Quarter")).width() + 16 + 4);
    // The face adds 76 pixels to its widest content and is 32 high. A widest content of 90 gives
    // 166 by 32. With no options the placeholder's width takes the place of the items'.
    EXPECT_EQ(combo->sizeHint(), QSize(widest + 76, 32));
    EXPECT_EQ(empty->sizeHint(),
              QSize(fm.boundingRect(QStringLiteral("Select class")).width() + 76, 32));

    const ThemeColors& c = Theme::instance().colors();
    // Reads the pixel in the middle of the face. The layout stretches the boxes across the window,
    // which puts that point to the right of the short texts.
    const auto fillAt = [](QWidget* w) {
        return w->grab().toImage().pixelColor(w->width() / 2, w->height() / 2).rgb();
    };
    EXPECT_EQ(fillAt(combo), c.control.rgb());
    QTest::mouseMove(combo, QPoint(combo->width() / 2, 3));
    // Polled, because the pointer's move reaches the box through the event loop.
    QTRY_COMPARE(fillAt(combo), c.controlHover.rgb());
    // The far corner of the window, away from the box, so that the hover ends.
    QTest::mouseMove(m_window.get(), QPoint(m_window->width() - 2, m_window->height() - 2));
    QTRY_COMPARE(fillAt(combo), c.control.rgb());
    empty->setEnabled(false);
    EXPECT_EQ(fillAt(empty), c.controlDisabled.rgb());

    // Nor does a change of theme or palette make the list, or give the face a style sheet.
    applyTheme(true);
    combo->setPalette(QPalette(Qt::red));
    // Looks through the children instead of asking for view(), because QComboBox makes its list
    // when view() is called and the check would then defeat itself.
    EXPECT_TRUE(combo->findChildren<QAbstractItemView*>().isEmpty());
    EXPECT_TRUE(combo->styleSheet().isEmpty());
    combo->showPopup();
    auto* list = qobject_cast<ComboPopup*>(combo->view());
    ASSERT_TRUE(list);
    EXPECT_EQ(list->objectName(), QStringLiteral("comboPopup"));
    // Qt style sheets write the :: of a namespace as two hyphens, so this selector is the one that
    // matches fluent::ComboPopup.
    EXPECT_TRUE(list->styleSheet().contains(QStringLiteral("fluent--ComboPopup")));
    EXPECT_GE(list->visualRect(list->model()->index(0, 0)).height(), 32);
    // The colours are fetched again because the theme has turned dark since c was bound.
    EXPECT_EQ(fillAt(combo), Theme::instance().colors().controlPressed.rgb());
    combo->hidePopup();
}

// A wheel turned over a closed box that the clerk is not in scrolls the form under it, and
// the box neither changes nor takes the focus; a box with the focus keeps the wheel.
TEST_F(KitTest, ComboBoxTakesTheWheelOnlyWithTheFocus) {
    auto* scroll = add(new QScrollArea());
    auto* form = new QWidget();
    auto* column = new QVBoxLayout(form);
    // Holds the focus in the unfocused cases, so that the box under the pointer is without it.
    auto* other = new TextBox(form);
    column->addWidget(other);
    // The space above and below the box makes the form much taller than the view, which leaves
    // room to scroll in both directions.
    column->addSpacing(1500);
    auto* combo = new ComboBox(form);
    for (const char* g : {"Male", "Female", "Other"})
        combo->addOption(QLatin1String(g), QLatin1String(g));
    combo->setValue(QStringLiteral("Female"));
    column->addWidget(combo);
    column->addSpacing(3000);
    scroll->setWidget(form);
    QSignalSpy chosen(combo, &ComboBox::valueChosen);
    showWindow();
    QScrollBar* bar = scroll->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);

    struct Case {
        const char* what;
        bool focused;
        int notches;
        const char* value;
        bool scrolls;
    };
    // The cases run in order on one box and share its value. It starts on Female, the middle
    // option; the focused turn down takes it to Other, and the focused turn up brings it back.
    const Case cases[] = {
        {"unfocused, down", false, 1, "Female", true},
        {"unfocused, up", false, -1, "Female", true},
        {"focused, down", true, 1, "Other", false},
        {"focused, up", true, -1, "Female", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The box in the middle of the view, room to scroll either way.
        bar->setValue(combo->y() - scroll->viewport()->height() / 2);
        (c.focused ? static_cast<QWidget*>(combo) : other)->setFocus();
        ASSERT_EQ(combo->hasFocus(), c.focused);
        // The wheel is turned over the box, so its centre has to be really in view after the
        // scroll, not merely part of the form.
        ASSERT_TRUE(combo->isVisible() && combo->visibleRegion().contains(combo->rect().center()));
        const int before = bar->value();
        EXPECT_TRUE(ui::turnWheel(combo, c.notches));
        EXPECT_EQ(combo->value().toString(), QLatin1String(c.value));
        EXPECT_EQ(combo->hasFocus(), c.focused);
        if (c.scrolls) {
            // A notch scrolls by the system's number of lines times the bar's step, with the sign
            // of the turn. With 3 lines and a step of 20, one notch down adds 60. This also shows
            // that the form got the whole turn, and got it once.
            EXPECT_EQ(bar->value() - before,
                      c.notches * QApplication::wheelScrollLines() * bar->singleStep())
                << before << " " << bar->value();
        } else {
            EXPECT_EQ(bar->value(), before);
        }
    }
    // The two focused turns count as the user's choices and emit; the two unfocused ones do not.
    EXPECT_EQ(chosen.count(), 2);
    EXPECT_TRUE(combo->findChildren<QAbstractItemView*>().isEmpty());
}

// In the open list one row is highlighted, the current one: it follows the pointer, and the
// arrow keys move it away from a pointer at rest without a second highlight under it.
TEST_F(KitTest, ComboBoxListHighlightsOneRowUnderThePointerOrTheKeys) {
    auto* combo = add(new ComboBox());
    for (const char* month : {"January", "February", "March", "April", "May", "June"})
        combo->addOption(QLatin1String(month), QLatin1String(month));
    showWindow();
    combo->showPopup();
    auto* list = qobject_cast<ComboPopup*>(combo->view());
    ASSERT_TRUE(list && list->isVisible());
    // A row counts as highlighted when its blank part differs from this plain ground.
    const QColor plain = Theme::instance().colors().popup;
    // Reads the painted rows rather than the current index, because a second highlight left under
    // the pointer would show in the pixels and nowhere in the model.
    const auto highlighted = [&] {
        const QImage shot = list->viewport()->grab().toImage();
        QList<int> rows;
        for (int r = 0; r < list->model()->rowCount(); ++r) {
            const QRect item = list->visualRect(list->model()->index(r, 0));
            const QPoint blank(item.right() - 8, item.center().y());  // right of the text
            // The grab is measured in device pixels, so the point is scaled by the ratio before it
            // is looked up.
            if (shot.pixelColor(blank * shot.devicePixelRatio()).rgb() != plain.rgb())
                rows << r;
        }
        return rows;
    };
    const QPoint onSecond = list->visualRect(list->model()->index(1, 0)).center();
    QTest::mouseMove(list->viewport(), onSecond);
    QTRY_COMPARE(highlighted(), QList<int>{1});
    // The pointer made row 1 current, so two Down keys lead to row 3 while the pointer still rests
    // on row 1. If its row stayed lit, the list below would read 1 and 3.
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Down);
    EXPECT_EQ(list->currentIndex().row(), 3);
    EXPECT_EQ(highlighted(), QList<int>{3});
    combo->hidePopup();
}

// The face follows its items as Qt's own measure does, without Qt making the list for it.
TEST_F(KitTest, ComboBoxMeasuresItsItemsAsQtDoes) {
    // One pair of boxes is built from each case: the same items, icons, placeholder, font and
    // least length go to both, and their size hints must agree.
    struct Case {
        QStringList items;
        bool icons;
        QString placeholder;
        int pixelSize;  // 0: the kit's font
        int leastLength;
    };
    const Case cases[] = {
        {{}, false, {}, 0, 0},
        {{}, false, QStringLiteral("Select class"), 0, 0},
        {{QStringLiteral("A")}, false, {}, 0, 0},
        {{QStringLiteral("A")}, true, {}, 0, 0},
        {{QStringLiteral("This Month"), QStringLiteral("This Quarter")}, false, {}, 0, 0},
        {{QStringLiteral("x")}, false, QStringLiteral("A long placeholder text here"), 0, 0},
        {{QStringLiteral("Grade 1 - A")}, true, QStringLiteral("Select"), 12, 0},
        {{QStringLiteral("Grade 10 - B (Morning)")}, false, {}, 16, 0},
        {{QStringLiteral("Grade 10 - B (Morning)")}, true, {}, 0, 6},
        {{QStringLiteral("A")}, false, {}, 0, 12},
        {{}, true, {}, 0, 4},
    };
    struct Pair {
        ComboBox* ours;
        ComboBox* qts;
    };
    std::vector<Pair> pairs;
    for (const Case& c : cases) {
        Pair pair{add(new ComboBox()), add(new ComboBox())};
        // The second box of the pair is put on Qt's AdjustToContents policy and serves as the
        // measure. The first keeps the policy it was made with.
        pair.qts->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        for (ComboBox* box : {pair.ours, pair.qts}) {
            // The font is set before the items are added, and the zero cases leave the box with
            // the font it already has.
            if (c.pixelSize) {
                QFont f = box->font();
                f.setPixelSize(c.pixelSize);
                box->setFont(f);
            }
            if (!c.placeholder.isEmpty())
                box->setPlaceholder(c.placeholder);
            box->setMinimumContentsLength(c.leastLength);
            for (const QString& text : c.items)
                box->addOption(text, text, c.icons ? Glyph(Icon::Settings) : Glyph());
        }
        pairs.push_back(pair);
    }
    showWindow();
    // Walked by index because the pairs stand in the same order as the cases.
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        const Pair& p = pairs[i];
        EXPECT_EQ(p.ours->sizeHint(), p.qts->sizeHint()) << "case " << i;
        EXPECT_EQ(p.ours->minimumSizeHint(), p.qts->minimumSizeHint()) << "case " << i;
        // A change of font makes Qt's list whatever the policy.
        if (!cases[i].pixelSize) {
            EXPECT_TRUE(p.ours->findChildren<QAbstractItemView*>().isEmpty()) << "case " << i;
        }
    }

    // Items that come, change or go after the first show move the face as well.
    const Pair& p = pairs[2];
    // Without an alignment the layout would stretch the box to the column's width, and its real
    // width could not follow its size hint as is checked below.
    m_window->layout()->setAlignment(p.ours, Qt::AlignLeft);
    const int before = p.ours->sizeHint().width();
    // Makes the same change on both boxes and compares them again, so that each step is measured
    // against Qt and not only against the step before.
    const auto both = [&](const std::function<void(ComboBox*)>& change) {
        change(p.ours);
        change(p.qts);
        EXPECT_EQ(p.ours->sizeHint(), p.qts->sizeHint());
    };
    both([](ComboBox* b) { b->addOption(QStringLiteral("A much longer option"), 2); });
    EXPECT_GT(p.ours->sizeHint().width(), before);
    QTRY_COMPARE(p.ours->width(), p.ours->sizeHint().width());
    // This goes through QComboBox's own call and not through the kit's, so the face must notice
    // changes to its items however they are made.
    both([](ComboBox* b) { b->setItemText(1, QStringLiteral("An even much longer option")); });
    both([](ComboBox* b) { b->removeItem(1); });
    // With the long option gone the box holds just "A" again, so the face has to shrink back to
    // its first width as well as grow.
    EXPECT_EQ(p.ours->sizeHint().width(), before);
    both([](ComboBox* b) {
        QFont f = b->font();
        f.setPixelSize(20);
        b->setFont(f);
    });
    both([](ComboBox* b) { b->clearOptions(); });
}

// A note ("(Used)") is drawn after its item's text in the list, and the face makes room for
// both; the item's text and value stay its own.
TEST_F(KitTest, ComboBoxDrawsAnOptionNoteAfterItsText) {
    auto* noted = add(new ComboBox());
    // The same options without a note, as the measure for the room that the note adds.
    auto* plain = add(new ComboBox());
    for (ComboBox* box : {noted, plain}) {
        box->addOption(QStringLiteral("March"), 3);
        box->addOption(QStringLiteral("Marco"), 4);
    }
    noted->setOptionNote(0, QStringLiteral("(Used)"));
    showWindow();
    EXPECT_EQ(noted->itemText(0), QStringLiteral("March"));
    EXPECT_EQ(noted->optionNote(0), QStringLiteral("(Used)"));
    EXPECT_TRUE(noted->optionNote(1).isEmpty());
    const QFont note = ComboBox::noteFont(noted->font());
    EXPECT_TRUE(note.italic());
    EXPECT_LT(note.pixelSize(), noted->font().pixelSize());
    // The gap and the text of the note, measured in the note's own smaller font rather than in the
    // box's.
    const int noteWidth =
        ComboBox::kNoteGap + QFontMetrics(note).horizontalAdvance(QStringLiteral("(Used)"));
    // The sum works out because the noted option is also the widest one. If the other option were
    // longer, part of the note would fit into its width and the difference would be smaller.
    EXPECT_EQ(noted->sizeHint().width(), plain->sizeHint().width() + noteWidth);

    noted->showPopup();
    QAbstractItemView* list = noted->view();
    ASSERT_TRUE(list);
    QTest::qWait(20);
    const QImage shot = list->viewport()->grab().toImage();
    // The right end of what is drawn on a row, against the row's own ground.
    const auto inkEnd = [&](int row) {
        const QRect r = list->visualRect(list->model()->index(row, 0));
        int end = -1;
        for (int yy = r.top() + 2; yy < r.bottom() - 2; ++yy) {
            const QRgb ground = shot.pixel(r.right() - 3, yy);
            for (int x = r.left(); x < r.right() - 3; ++x)
                if (shot.pixel(x, yy) != ground)
                    end = std::max(end, x);
        }
        return end;
    };
    // "March" and "Marco" end at about the same place; the note reaches further.
    EXPECT_GT(inkEnd(0), inkEnd(1) + noteWidth / 2);
    noted->hidePopup();
}

// However narrow the face, the open list shows every item whole: each row as wide as its
// widest item with its padding and note, a scroll bar beside them when the list scrolls, and
// the list on the screen when the face sits at its right edge. A face wider than its items
// keeps a list of its own width.
TEST_F(KitTest, ComboBoxListIsAsWideAsItsWidestItem) {
    // Longer than the narrow faces below can hold, so a list that merely copied the width of its
    // face would cut it off.
    const QString longest = QStringLiteral("Advanced Placement Environmental Sciences");
    const struct {
        const char* what;
        int faceWidth;
        int items;  // besides the long names
        bool noted;
        bool atRightEdge;
    } cases[] = {
        {"narrow face, few items", 112, 2, false, false},
        {"narrow face, a scrolling list", 112, 14, false, false},
        {"narrow face, a noted item", 112, 2, true, false},
        {"at the screen's right edge", 112, 2, false, true},
        {"face wider than its items", 520, 2, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto* combo = add(new ComboBox());
        // Fixed, since the column would otherwise stretch the box to the window's width and no
        // case would have a narrow face.
        combo->setFixedWidth(c.faceWidth);
        combo->addOption(QStringLiteral("No Exam"), QVariant());
        combo->addOption(QStringLiteral("Computer Science"), 1);
        combo->addOption(longest, 2);
        // These come on top of the three options above, so the case with 14 has 17 rows.
        for (int i = 0; i < c.items; ++i)
            combo->addOption(QStringLiteral("Subject %1").arg(i), 10 + i);
        if (c.noted)
            combo->setOptionNote(1, QStringLiteral("(Used this term)"));
        showWindow();
        const QRect screen = m_window->screen()->availableGeometry();
        if (c.atRightEdge)
            m_window->move(screen.right() - c.faceWidth - 40, m_window->y());
        combo->showPopup();
        QAbstractItemView* list = combo->view();
        ASSERT_TRUE(list && list->isVisible());
        QWidget* popup = list->window();
        // The delegate is asked for each row's width, because its hint is what the row needs once
        // padding and note are counted. The viewport is checked against it, not the popup, so that
        // a scroll bar cannot take part of that room.
        int widest = 0;
        for (int r = 0; r < combo->count(); ++r) {
            const QModelIndex index = list->model()->index(r, 0);
            QStyleOptionViewItem option;
            option.initFrom(list);
            widest = std::max(widest, list->itemDelegate()->sizeHint(option, index).width());
        }
        EXPECT_GE(list->viewport()->width(), widest);
        EXPECT_GE(popup->width(), c.faceWidth);
        // Holds for the case whose face is clearly wider than its items. There the list must not
        // grow past the face, apart from two pixels of tolerance.
        if (c.faceWidth > widest + 40) {
            EXPECT_LE(popup->width(), c.faceWidth + 2) << "not widened past its face";
        }
        // Matters most when the window was moved to the right edge: the widened list must then be
        // shifted back, not run off the screen.
        EXPECT_TRUE(screen.contains(popup->geometry()))
            << popup->geometry().x() << "+" << popup->width();
        combo->hidePopup();
        // Deleted at once, so that the next case finds the column empty.
        delete combo;
    }
}

// A page's actions stand beside its title at the right, and under it, still at the right,
// only when the page is too narrow for both; the header then never widens the page. A page
// without a title shows no header, its actions neither.
TEST_F(KitTest, PageHeaderActionsStandBesideTheTitleAndGoUnderItWhenNarrow) {
    auto* page = add(new Page(QStringLiteral("Timetable Management")));
    auto* first = new Button(Icon::Clock, QStringLiteral("School Timings"));
    auto* last = new FilledButton(Icon::Save, QStringLiteral("Save"));
    page->addHeaderAction(first);
    page->addHeaderAction(last);
    showWindow();
    QLabel* title = page->titleLabel();
    QWidget* header = page->findChild<QWidget*>(QStringLiteral("pageHeader"));
    ASSERT_TRUE(header);
    // The expected widths are put together from the parts' own minimum hints, so the test follows
    // the font and holds no fixed numbers for the texts.
    const int titleWidth = title->minimumSizeHint().width();
    const int actionsWidth = first->minimumSizeHint().width() + 8 + last->minimumSizeHint().width();
    const int margins = 2 * 24;
    // The title, the actions and the header may have different parents, so their rectangles are
    // brought into the page's coordinates before they are compared.
    const auto box = [page](QWidget* w) {
        return QRect(w->mapTo(page, QPoint()), w->size());
    };

    struct Case {
        int width;
        bool under;
    };
    // With a title of 200, actions of 250 and margins of 48, the parts need 498. The first case
    // gives 598 and they stand side by side; the second gives 478 and the actions go under. Both
    // keep some distance from the exact turning point.
    for (const Case c : {Case{titleWidth + actionsWidth + margins + 100, false},
                         Case{titleWidth + actionsWidth + margins - 20, true}}) {
        m_window->resize(c.width, 600);
        QTRY_COMPARE(page->width(), m_window->contentsRect().width() -
                                        m_window->layout()->contentsMargins().left() -
                                        m_window->layout()->contentsMargins().right());
        QCoreApplication::processEvents();
        EXPECT_EQ(page->headerWrapped(), c.under) << c.width;
        const QRect t = box(title), f = box(first), l = box(last);
        if (c.under) {
            EXPECT_GE(f.top(), t.bottom()) << c.width;
        } else {
            // Two widgets centred in one row can differ by a pixel when one height is odd and the
            // other even.
            EXPECT_LE(std::abs(f.center().y() - t.center().y()), 1) << c.width;
            EXPECT_GT(f.left(), t.right()) << c.width;
        }
        EXPECT_EQ(f.center().y(), l.center().y()) << c.width;
        // The last action keeps the header's margin of 24 at the right in both arrangements.
        EXPECT_EQ(l.right(), box(header).right() - 24) << c.width;
    }
    // The least width is that of the wrapped form, the wider of the two rows. If it were the sum
    // of both, the page could not become narrow enough to wrap.
    EXPECT_LE(page->minimumSizeHint().width(), std::max(titleWidth, actionsWidth) + margins);

    page->setTitle(QString());
    EXPECT_FALSE(header->isVisible());
    // The action was not hidden itself. It goes and comes back with the header it stands in, as
    // the empty title hides and the new title shows that header.
    EXPECT_FALSE(first->isVisible());
    page->setTitle(QStringLiteral("Timetable Management"));
    EXPECT_TRUE(first->isVisible());
}

// A page's header hidden and shown again: the body takes and gives back the header's room in
// the same turn, so a view shown with the change is painted at its final place and size.
TEST_F(KitTest, PageHeaderHiddenGivesItsRoomToTheBodyAtOnce) {
    auto* page = add(new Page(QStringLiteral("Exam Timetables")));
    page->addHeaderAction(new FilledButton(Icon::Add, QStringLiteral("Create Exam Schedule")));
    auto* content = new QWidget();
    // With the stretch the content takes all the room of the body, so its rectangle shows the
    // header's room being taken and given back.
    page->bodyLayout()->addWidget(content, 1);
    showWindow();
    QCoreApplication::processEvents();
    const QRect withHeader(content->mapTo(page, QPoint()), content->size());
    for (const bool shown : {false, true}) {
        SCOPED_TRACE(shown);
        page->setHeaderShown(shown);
        // Read straight after the call, before any event is processed. The layouts are then
        // allowed to finish, and the rectangle must be the same as now; a change that waited for a
        // later layout would fail here.
        const QRect now(content->mapTo(page, QPoint()), content->size());
        ASSERT_TRUE(ui::waitForLayouts(page->window()));
        EXPECT_EQ(QRect(content->mapTo(page, QPoint()), content->size()), now)
            << "nothing moves after the change";
        // Equal to the first rectangle when the header is back, and different while it is hidden.
        EXPECT_EQ(now == withHeader, shown);
        if (!shown) {
            EXPECT_LT(now.top(), withHeader.top());
        }
        EXPECT_EQ(page->titleLabel()->text(), QStringLiteral("Exam Timetables"));
    }
}

// A page whose modes show different actions stands them alike in every mode, as the widest
// set needs: a width that holds the narrow set beside the title but not the wide one puts
// both under it, so a change of mode moves neither the body nor the last action.
TEST_F(KitTest, PageHeaderWrapsAlikeForEachOfItsActionSets) {
    auto* page = add(new Page(QStringLiteral("Timetable Management")));
    auto* body = new QLabel(QStringLiteral("Body"));
    page->bodyLayout()->addWidget(body, 1);
    auto* filter = new ComboBox();
    // Makes the first set much wider than the second, which opens a range of widths where one
    // would fit beside the title and the other would not.
    filter->setMinimumWidth(260);
    auto* edit = new Button(Icon::Edit, QStringLiteral("Edit"));
    auto* save = new FilledButton(Icon::Save, QStringLiteral("Save"));
    for (QWidget* w : std::initializer_list<QWidget*>{filter, edit, save}) page->addHeaderAction(w);
    page->setHeaderActionSets({{filter, edit}, {save}});
    // The page starts in the mode of the first set, with the filter and the edit button on show.
    save->hide();
    showWindow();
    const int title = page->titleLabel()->minimumSizeHint().width();
    // With a title of 200, a save button of 90 and an edit button of 80, narrow is 346 and wide is
    // 604. At the tested width of 584 the save button alone would fit beside the title, yet the
    // header must wrap.
    const int narrow = title + 8 + save->minimumSizeHint().width() + 2 * 24;
    const int wide = title + 8 + 260 + 8 + edit->minimumSizeHint().width() + 2 * 24;
    // Makes sure that the first width tested really lies between the two needs; otherwise wrapping
    // there would prove nothing about the sets.
    ASSERT_LT(narrow + 40, wide);
    const auto onScreen = [](QWidget* w) {
        return QRect(w->mapToGlobal(QPoint()), w->size());
    };
    // A wrap asks for a new layout, laid out in a later turn.
    const auto settle = [] {
        // One layout can ask for another, so several turns are given before the positions are
        // read.
        for (int turn = 0; turn < 3; ++turn) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
        }
    };

    for (const auto& [width, under] : {std::pair{wide - 20, true}, std::pair{wide + 40, false}}) {
        SCOPED_TRACE(width);
        // Adds what the window takes around the page, so that the page itself gets the wanted
        // width.
        m_window->resize(width + m_window->width() - page->width(), 600);
        QTRY_COMPARE(page->width(), width);
        settle();
        EXPECT_EQ(page->headerWrapped(), under);
        const QRect bodyBefore = onScreen(body);
        const QRect editBefore = onScreen(edit);
        // Switches to the other mode and back again, so both directions of the change are compared
        // with the same starting positions.
        for (const bool editing : {true, false}) {
            filter->setVisible(!editing);
            edit->setVisible(!editing);
            save->setVisible(editing);
            settle();
            EXPECT_EQ(page->headerWrapped(), under) << editing;
            EXPECT_EQ(onScreen(body), bodyBefore) << editing;
            // The last action is the save button in one mode and the edit button in the other.
            // Their widths differ, so it is the right edges that must agree.
            EXPECT_EQ(onScreen(editing ? static_cast<QWidget*>(save) : edit).right(),
                      editBefore.right())
                << editing;
        }
    }
}

TEST_F(KitTest, ContentDialogAnswers) {
    showWindow();
    struct Case {
        const char* name;
        std::function<void(ContentDialog*)> act;
        int expected;
    };
    // Each way to close the dialog, with the answer its task must give. The buttons are found by
    // object name, which here is the same as their label. The last two cases destroy the dialog
    // without an answer, at once or in a later turn, and the task must still finish as rejected.
    const Case cases[] = {
        {"escape", [](ContentDialog* d) { QTest::keyClick(d, Qt::Key_Escape); }, QDialog::Rejected},
        {"cancel",
         [](ContentDialog* d) { d->findChild<Button*>(QStringLiteral("Cancel"))->click(); },
         QDialog::Rejected},
        {"action",
         [](ContentDialog* d) { d->findChild<Button*>(QStringLiteral("Delete"))->click(); },
         QDialog::Accepted},
        {"third",
         [](ContentDialog* d) { d->findChild<Button*>(QStringLiteral("Reset Database"))->click(); },
         7},
        {"destroyed", [](ContentDialog* d) { delete d; }, QDialog::Rejected},
        {"deleted later", [](ContentDialog* d) { d->deleteLater(); }, QDialog::Rejected},
    };
    for (const Case& c : cases) {
        // A QPointer, because two of the cases destroy the dialog while this loop still refers to
        // it.
        QPointer<ContentDialog> dialog =
            new ContentDialog(m_window.get(), QStringLiteral("Delete Student"));
        dialog->addText(QStringLiteral("Are you sure you want to delete <b>x</b>?"));
        dialog->addCancelButton();
        // A further button answers with its own code, so callers can tell it apart from accepted
        // and rejected.
        dialog->addButton(QStringLiteral("Reset Database"), 7);
        dialog->addActionButton(QStringLiteral("Delete"));
        // The dialog is on the screen by the time run() returns, as the next checks need. The
        // answer is fetched from the task later, after the case has acted.
        auto task = dialog->run();
        ASSERT_TRUE(dialog->isVisible()) << c.name;
        EXPECT_EQ(topModal(), dialog.data()) << c.name;
        EXPECT_EQ(dialog->windowModality(), Qt::WindowModal);
        c.act(dialog);
        EXPECT_EQ(await(std::move(task)), c.expected) << c.name;
        if (dialog) {
            EXPECT_FALSE(dialog->isVisible()) << c.name;
        }
        // Has no effect when the case has already destroyed the dialog, since the pointer is then
        // null.
        delete dialog;
    }
}

TEST_F(KitTest, ConfirmIsTrueOnlyForItsActionAndShowsTextPlainly) {
    showWindow();
    for (bool yes : {true, false}) {
        auto task = ContentDialog::confirm(m_window.get(), QStringLiteral("Reset Settings"),
                                           QStringLiteral("<i>Sure?</i>"), QStringLiteral("Reset"));
        auto* dialog = qobject_cast<ContentDialog*>(topModal());
        ASSERT_TRUE(dialog);
        const auto labels = dialog->findChildren<QLabel*>();
        // Both conditions are needed: the label keeps the markup as characters, and its format is
        // plain text. With Qt's automatic format the same string would be drawn in italics.
        const bool plain = std::any_of(labels.begin(), labels.end(), [](QLabel* l) {
            return l->text() == QStringLiteral("<i>Sure?</i>") && l->textFormat() == Qt::PlainText;
        });
        EXPECT_TRUE(plain);
        dialog->findChild<Button*>(yes ? QStringLiteral("Reset") : QStringLiteral("Cancel"))
            ->click();
        // The task gives a bool, true for the action and false for Cancel.
        EXPECT_EQ(await(std::move(task)), yes);
    }
}

TEST_F(KitTest, InfoBarClosesByItselfAfterItsDuration) {
    showWindow();
    // The 80 is the time in milliseconds before the bar goes by itself. The bar deletes itself
    // then, which the QPointer shows.
    QPointer<InfoBar> bar =
        showInfoBar(m_window.get(), QStringLiteral("Export Successful"),
                    QStringLiteral("<b>saved</b>"), InfoBarSeverity::Success, 80);
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->window(), m_window.get());
    EXPECT_EQ(bar->findChild<QLabel*>(QStringLiteral("infoBarMessage"))->textFormat(),
              Qt::PlainText);
    // At the bottom of the window, inside it.
    EXPECT_LE(bar->geometry().bottom(), m_window->height());
    EXPECT_GT(bar->geometry().top(), m_window->height() / 2);
    // Well inside the 80 milliseconds, so the bar must still be there. The wait after it is long,
    // so that a slow machine does not fail the test.
    QTest::qWait(20);
    EXPECT_TRUE(bar) << "closed too early";
    EXPECT_TRUE(waitUntil([&] { return bar.isNull(); }, 2000));

    // The close button closes it at once.
    bar = showInfoBar(m_window.get(), QStringLiteral("A"), QStringLiteral("B"),
                      InfoBarSeverity::Error);
    bar->findChild<IconButton*>(QStringLiteral("infoBarClose"))->click();
    EXPECT_TRUE(waitUntil([&] { return bar.isNull(); }, 500));
}

// A tool tip is drawn in the theme's colours, dark in the dark theme, as the kit's popups are.
TEST_F(KitTest, ToolTipsTakeTheThemesColours) {
    auto* button = add(new Button(QStringLiteral("Export")));
    showWindow();
    // Returns to the light theme at the end, so a tip that kept its dark colours would be noticed.
    for (const bool dark : {false, true, false}) {
        applyTheme(dark);
        QToolTip::showText(button->mapToGlobal(QPoint(4, 4)), QStringLiteral("Export the list"),
                           button);
        QWidget* tip = nullptr;
        // Qt's tool tip class is private, so the tip is found among the top-level widgets by its
        // class name. It is polled because showing it may take some turns.
        ASSERT_TRUE(waitUntil([&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->inherits("QTipLabel") && w->isVisible())
                    tip = w;
            return tip != nullptr;
        }));
        const QImage shot = tip->grab().toImage();
        // Inside the border, beside the text.
        const QPoint inside(3, tip->height() / 2);
        EXPECT_EQ(shot.pixelColor(inside * shot.devicePixelRatio()).rgb(),
                  Theme::instance().colors().popup.rgb())
            << (dark ? "dark" : "light");
        QToolTip::hideText();
        // The old tip must be gone before the next round, or the search would find it and read the
        // colours of the theme before.
        ASSERT_TRUE(waitUntil([] { return !QToolTip::isVisible(); }));
    }
}

// A list's pager at the window's bottom stays in reach: the bars stand above it while it shows.
TEST_F(KitTest, InfoBarsStandAboveAControlTheyKeepClearOf) {
    showWindow();
    auto* pager = new QWidget(m_window.get());
    // A strip 48 pixels high along the bottom edge, the place where the bars would otherwise
    // stand.
    pager->setGeometry(0, m_window->height() - 48, m_window->width(), 48);
    keepClearOfInfoBars(pager);
    pager->show();
    // The long duration keeps both bars alive until the test deletes them.
    QPointer<InfoBar> first = showInfoBar(m_window.get(), QStringLiteral("Success"),
                                          QStringLiteral("saved"), InfoBarSeverity::Success, 10000);
    QPointer<InfoBar> second = showInfoBar(m_window.get(), QStringLiteral("Error"),
                                           QStringLiteral("failed"), InfoBarSeverity::Error, 10000);
    ASSERT_TRUE(first && second);
    // The newer bar takes the lowest place, directly above the pager, and pushes the older one up.
    EXPECT_LT(second->geometry().bottom(), pager->y());
    EXPECT_LT(first->geometry().bottom(), second->y()) << "the older bar above the newer";
    delete second.data();
    pager->hide();
    // Without it shown, the bars stand at the window's bottom again once they are laid out.
    m_window->resize(m_window->size() + QSize(0, 1));
    QApplication::processEvents();
    // A hidden widget keeps its geometry, so the pager's old top still marks the line that the bar
    // may now pass.
    EXPECT_GT(first->geometry().bottom(), pager->y());
    delete first.data();
}

TEST_F(KitTest, InfoBarShowsAboveAnOpenModalDialog) {
    showWindow();
    auto* dialog = new ContentDialog(m_window.get(), QStringLiteral("Video Tutorials"));
    dialog->addCancelButton(QStringLiteral("Close"));
    auto task = dialog->run();
    QApplication::processEvents();
    // Read after the first events, once the dialog has its settled height, because the growth and
    // the return are both measured from it.
    const int before = dialog->height();
    QPointer<InfoBar> bar =
        showInfoBar(m_window.get(), QStringLiteral("Error"),
                    QStringLiteral("Could not open the video"), InfoBarSeverity::Error, 10000);
    ASSERT_TRUE(bar);
    // The anchor passed in is the main window, but the modal dialog over it takes the bar, where
    // it can be seen and clicked.
    EXPECT_EQ(bar->window(), dialog);
    EXPECT_TRUE(bar->isVisible());
    // Topmost among the dialog's children.
    EXPECT_EQ(dialog->children().last(), bar.data());
    // The dialog grows to hold the bar between its content and its buttons, on its own
    // face: the bar covers neither, and nothing of the dialog lies below the buttons.
    QApplication::processEvents();
    EXPECT_GE(dialog->height(), before + bar->height());
    auto* footer = dialog->findChild<QWidget*>(QStringLiteral("dialogFooter"));
    auto* content = dialog->findChild<QWidget*>(QStringLiteral("dialogScroll"));
    ASSERT_TRUE(footer && content);
    EXPECT_LT(bar->geometry().bottom(), footer->y());
    EXPECT_GT(bar->y(), content->geometry().bottom());
    EXPECT_EQ(footer->geometry().bottom(), dialog->height() - 1);
    // And gives the room back when the bar goes.
    delete bar.data();
    QApplication::processEvents();
    EXPECT_EQ(dialog->height(), before);
    bar = showInfoBar(m_window.get(), QStringLiteral("Error"),
                      QStringLiteral("Could not open the video"), InfoBarSeverity::Error, 10000);
    // The dialog is closed while its bar is still up. The bar is the dialog's child, so deleting
    // the dialog must take it along well before its 10 seconds are over.
    QTest::keyClick(dialog, Qt::Key_Escape);
    EXPECT_EQ(await(std::move(task)), QDialog::Rejected);
    delete dialog;
    EXPECT_TRUE(bar.isNull());

    // With the dialog gone, bars go to the anchor's window again.
    QPointer<InfoBar> after = showInfoBar(m_window.get(), QStringLiteral("Settings Reset"),
                                          QStringLiteral("done"), InfoBarSeverity::Info, 10000);
    EXPECT_EQ(after->window(), m_window.get());
}

// The colour in the middle of the left edge, clear of the label.
QColor fillOf(QWidget* w) {
    const QImage img = w->grab().toImage();
    return img.pixelColor(4, img.height() / 2);
}

TEST_F(KitTest, FilledButtonKeepsTheAccentAndAWhiteLabelWhenDisabled) {
    auto* button = add(new FilledButton(QStringLiteral("Complete Setup")));
    showWindow();
    struct Case {
        bool enabled, down;
        int alpha;
    };
    // Disabled keeps the full accent. Pressed has an alpha of 204, and 204 / 255 is an opacity of
    // 0.8.
    const Case cases[] = {{true, false, 255}, {false, false, 255}, {true, true, 204}};
    for (quint32 accent : {0xFF464EB8u, 0xFFDC2626u}) {
        setPrimaryColor(QColor::fromRgba(accent));
        for (const Case& c : cases) {
            button->setEnabled(c.enabled);
            button->setDown(c.down);
            EXPECT_EQ(button->backgroundColor().rgba(),
                      fluent::withOpacity(QColor::fromRgba(accent), c.alpha / 255.0).rgba());
            // A translucent fill mixes with what lies behind the button, so the painted pixel is
            // compared with the accent for opaque fills only.
            if (c.alpha == 255) {
                EXPECT_EQ(fillOf(button).rgba(), accent) << c.enabled << c.down;
            }
            EXPECT_EQ(button->foregroundColor().rgba(), 0xFFFFFFFFu);
        }
        // The label is drawn in white over the accent.
        button->setEnabled(false);
        button->setDown(false);
        // Looks along the middle row, which crosses the label, for a pixel of pure white. The
        // button is disabled here, the state in which a label would usually turn grey.
        const QImage img = button->grab().toImage();
        bool white = false;
        for (int x = 0; x < img.width() && !white; ++x)
            white = img.pixel(x, img.height() / 2) == 0xFFFFFFFFu;
        EXPECT_TRUE(white);
    }
}

// Counts the paint events a widget receives.
class PaintCounter : public QObject {
public:
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint)
            ++count;
        // Returning false passes the event on, so the widget still paints as usual while it is
        // being counted.
        return false;
    }
};

TEST_F(KitTest, FilledButtonRepaintsWhenTheAccentChanges) {
    auto* button = add(new FilledButton(QStringLiteral("Retry")));
    showWindow();
    // Lets the paints of the first show pass before the counter is installed, so that what it
    // counts comes from the change of accent.
    QCoreApplication::processEvents();
    PaintCounter counter;
    button->installEventFilter(&counter);
    setPrimaryColor(QColor::fromRgba(0xFF7C3AED));
    EXPECT_TRUE(waitUntil([&] { return counter.count > 0; }, 1000));
    counter.count = 0;
    setPrimaryColor(QColor::fromRgba(0xFF7C3AED));  // the same colour: nothing to redraw
    // Gives an unwanted repaint time to arrive; without the wait the count would be zero in any
    // case.
    QTest::qWait(30);
    EXPECT_EQ(counter.count, 0);
}

TEST_F(KitTest, BusyButtonKeepsItsWidthForTheRingAndText) {
    auto* button = add(new FilledButton(QStringLiteral("Update School")));
    const int normal = button->sizeHint().width();
    button->setBusy(true, QStringLiteral("Updating..."));
    // The busy text may need more room than the label, but the button must not become narrower, or
    // the controls beside it would jump.
    EXPECT_GE(button->sizeHint().width(), normal);
    EXPECT_TRUE(button->isBusy());
    button->setBusy(true);
    EXPECT_EQ(button->sizeHint().width(), normal);  // the ring alone fits in the label's room
    button->setBusy(false);
    EXPECT_EQ(button->sizeHint().width(), normal);
}

TEST_F(KitTest, FormBoxShowsItsMessageOnlyAfterValidation) {
    auto* name =
        add(new TextFormBox(QStringLiteral("School Name *"), QStringLiteral("Enter school name")));
    auto* address = add(
        new TextFormBox(QStringLiteral("Address *"), QStringLiteral("Enter school address"), 3));
    // Makes a validator that gives the message for a text that is empty or all spaces, and nullopt
    // for one that passes.
    auto required = [](QString message) {
        return [message](const QString& t) -> std::optional<QString> {
            if (t.trimmed().isEmpty())
                return message;
            return std::nullopt;
        };
    };
    name->setValidator(required(QStringLiteral("School name is required")));
    address->setValidator(required(QStringLiteral("Address is required")));
    showWindow();
    EXPECT_EQ(name->message(), QString());
    EXPECT_EQ(static_cast<QLineEdit*>(name->editor())->placeholderText(),
              QStringLiteral("Enter school name"));

    EXPECT_FALSE(validateAll({name, address}));  // both checked, not only the first
    EXPECT_EQ(name->message(), QStringLiteral("School name is required"));
    EXPECT_EQ(address->message(), QStringLiteral("Address is required"));

    // Typing does not check again; the next validation does.
    QSignalSpy edited(name, &TextFormBox::textEdited);
    QTest::keyClicks(name->editor(), QStringLiteral("Halcyn High"));
    // One signal for each key, and the text has 11 characters with its space. The message still
    // stands although the field is now filled.
    EXPECT_EQ(edited.count(), 11);
    EXPECT_EQ(name->message(), QStringLiteral("School name is required"));
    address->setText(QStringLiteral("1 Road\nTown"));
    // The line break has to come back unchanged.
    EXPECT_EQ(address->text(), QStringLiteral("1 Road\nTown"));
    EXPECT_TRUE(validateAll({name, address}));
    EXPECT_EQ(name->message(), QString());
    EXPECT_EQ(address->message(), QString());
}

TEST_F(KitTest, AutoSuggestBoxShowsTheGivenListAsGiven) {
    auto* suggest = add(new AutoSuggestBox());
    add(new TextBox());  // somewhere else to put the focus
    showWindow();
    QSignalSpy edited(suggest, &AutoSuggestBox::textEdited);
    QSignalSpy chosen(suggest, &AutoSuggestBox::suggestionChosen);
    suggest->textBox()->setFocus();
    QTest::keyClicks(suggest->textBox(), QStringLiteral("al"));
    // One signal for each typed key. The count is still 2 after setText below, so text set by the
    // program is not reported as an edit.
    EXPECT_EQ(edited.count(), 2);
    // Not sorted, not filtered by the box.
    suggest->setSuggestions({{QStringLiteral("Zed (0300)"), {}},
                             {QStringLiteral("Ali (0301)"), {}},
                             {QStringLiteral("Bob (0302)"), {}}});
    ASSERT_TRUE(suggest->isPopupShown());
    auto* list = suggest->suggestionList();
    ASSERT_EQ(list->count(), 3);
    EXPECT_EQ(list->item(0)->text(), QStringLiteral("Zed (0300)"));
    EXPECT_EQ(list->item(2)->text(), QStringLiteral("Bob (0302)"));
    suggest->setText(QStringLiteral("set by program"));
    EXPECT_EQ(edited.count(), 2);

    // No row is chosen beforehand: the first Down goes to row 0 and the second to row 1. Return
    // then chooses index 1, counted in the list as it was given.
    QTest::keyClick(suggest->textBox(), Qt::Key_Down);
    QTest::keyClick(suggest->textBox(), Qt::Key_Down);
    QTest::keyClick(suggest->textBox(), Qt::Key_Return);
    ASSERT_EQ(chosen.count(), 1);
    EXPECT_EQ(chosen.at(0).at(0).toInt(), 1);
    EXPECT_FALSE(suggest->isPopupShown());

    suggest->setSuggestions({});
    EXPECT_FALSE(suggest->isPopupShown());
}

TEST_F(KitTest, TimePickerKeepsItsTimeWhenDismissed) {
    auto* picker = add(new TimePicker());
    picker->setTime(QTime(8, 0));
    showWindow();
    EXPECT_EQ(picker->text(), QStringLiteral("8:00 AM"));
    QSignalSpy chosen(picker, &TimePicker::timeChosen);

    picker->click();
    auto* dialog = qobject_cast<ContentDialog*>(topModal());
    ASSERT_TRUE(dialog);
    QTest::keyClick(dialog, Qt::Key_Escape);
    // Gives the picker the chance to receive the dialog's answer, so the unchanged time is checked
    // after the dismissal has been handled.
    QCoreApplication::processEvents();
    EXPECT_EQ(picker->time(), QTime(8, 0));
    EXPECT_EQ(chosen.count(), 0);

    picker->click();
    dialog = qobject_cast<ContentDialog*>(topModal());
    ASSERT_TRUE(dialog);
    // choose() takes an index. The hours begin at 1, so index 2 is the hour 3, while the minutes
    // begin at 0 and index 45 is minute 45.
    dialog->findChild<ComboBox*>(QStringLiteral("hour"))->choose(2);  // "3"
    dialog->findChild<ComboBox*>(QStringLiteral("minute"))->choose(45);
    dialog->findChild<ComboBox*>(QStringLiteral("period"))->choose(1);  // PM
    dialog->findChild<Button*>(QStringLiteral("OK"))->click();
    // The answer reaches the picker after the click has returned, so the signal is waited for
    // before the time is read.
    ASSERT_TRUE(waitUntil([&] { return chosen.count() == 1; }));
    // 3 with PM is 3 + 12 = 15 in the 24 hours of QTime, and the face turns it back into 3:45 PM.
    EXPECT_EQ(picker->time(), QTime(15, 45));
    EXPECT_EQ(picker->text(), QStringLiteral("3:45 PM"));
}

TEST_F(KitTest, DatePickerOffersItsRangeAndKeepsTheDateWhenDismissed) {
    showWindow();
    const QDate first(2020, 1, 1), last(2026, 12, 31);
    auto task = pickDate(m_window.get(), QDate(2025, 3, 10), first, last);
    auto* dialog = qobject_cast<ContentDialog*>(topModal());
    ASSERT_TRUE(dialog);
    auto* calendar = dialog->findChild<QCalendarWidget*>(QStringLiteral("calendar"));
    ASSERT_TRUE(calendar);
    EXPECT_EQ(calendar->minimumDate(), first);
    EXPECT_EQ(calendar->maximumDate(), last);
    // A date inside the range and different from the one passed in, so the result must come from
    // the calendar.
    calendar->setSelectedDate(QDate(2025, 4, 2));
    dialog->findChild<Button*>(QStringLiteral("OK"))->click();
    EXPECT_EQ(await(std::move(task)), std::optional<QDate>(QDate(2025, 4, 2)));

    // Called without a range this time. A dismissal gives no date at all, not the date passed in,
    // so the caller can tell that nothing was picked.
    auto dismissed = pickDate(m_window.get(), QDate(2025, 3, 10));
    QTest::keyClick(topModal(), Qt::Key_Escape);
    EXPECT_EQ(await(std::move(dismissed)), std::nullopt);
}

}  // namespace
