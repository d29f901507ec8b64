// The window at the sizes a clerk's screen gives it: every page fits 1024 × 640 and
// 1280 × 800 in both fonts without moving the window's one minimum size, and a school name
// of any length leaves the window as it is and its correction within reach.
#include "app/app_initializer.h"
#include "app/halcyn_app.h"
#include "components/info_card.h"
#include "components/list_layout.h"
#include "components/record_table.h"
#include "components/text_views.h"
#include "database/database_helper.h"
#include "fluent/button.h"
#include "fluent/card.h"
#include "fluent/combo_box.h"
#include "fluent/content_dialog.h"
#include "fluent/info_bar.h"
#include "fluent/navigation_view.h"
#include "fluent/status_tone.h"
#include "fluent/text_box.h"
#include "fluent/theme.h"
#include "models/school_model.h"
#include "providers/class_provider.h"
#include "providers/school_provider.h"
#include "providers/settings_provider.h"
#include "providers/teacher_provider.h"
#include "screens/salaries/generate_salary_dialog.h"
#include "screens/shell/dashboard_screen.h"
#include "screens/students/student_form.h"
#include "support/app_test.h"
#include "support/fit_check.h"
#include "support/ui_helpers.h"

#include <dbgen/dbgen.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHelpEvent>
#include <QLineEdit>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableView>
#include <QTest>
#include <QToolTip>

namespace {

const QSize kSizes[] = {{1024, 640}, {1280, 800}};
const char* const kFonts[] = {"Geist", "Poppins"};
constexpr int kStudentsPage = 1;  // its panels have a test of their own
constexpr int kClassesPage = 4;

QString sizeName(QSize s) {
    return QStringLiteral("%1x%2").arg(s.width()).arg(s.height());
}

class WindowFitTest : public AppTest {
protected:
    // The program over a generated school, its main window shown.
    void startOverSchool(const std::function<void(SchoolModel&)>& change = {}) {
        dbgen::GenerateOptions options;
        options.students = 200;
        QDir().mkpath(QFileInfo(databasePath()).absolutePath());
        await(dbgen::generateFile(databasePath(), options));
        makeContext();
        if (change) {
            DatabaseHelper& db = context->database();
            SchoolModel school = *await(db.getSchool());
            change(school);
            ASSERT_EQ(await(db.updateSchool(school)), 1);
        }
        startApp();
        ASSERT_TRUE(waitUntil([&] { return view() == AppInitializer::View::Main; }));
        waitForQuiet();
    }
    AppInitializer::View view() const { return app->initializer()->currentView(); }
    fluent::NavigationView* navigation() const {
        auto* main = qobject_cast<DashboardScreen*>(app->initializer()->currentWidget());
        return main ? main->navigationView() : nullptr;
    }
    void setFont(const char* family) {
        await(context->settingsProvider().setFontFamily(QLatin1String(family)));
        settle();
        ASSERT_EQ(fluent::Theme::instance().data().fontFamily, QLatin1String(family));
    }
    void resizeWindow(QSize size) {
        app->window()->resize(size);
        settle();
        ASSERT_EQ(app->window()->size(), size);
    }
    void select(int index) {
        navigation()->setSelectedIndex(index);
        settle();
    }
    // Lets layouts, deferred refreshes and the stores' notifications run.
    void settle() {
        waitForQuiet();
        waitUntil([] { return false; }, 50);
    }
    // The page fits its area: no scroll bar of the window's own, nothing cut off. With
    // `sideways`, the page may scroll sideways in the window (nothing is cut, all is reached).
    void expectFits(QWidget* area, const QString& where, bool sideways = false) {
        SCOPED_TRACE(where.toStdString());
        auto* scroll = app->window()->findChild<QScrollArea*>(QStringLiteral("navigationScroll"));
        if (scroll && scroll->isVisible()) {
            if (!sideways) {
                EXPECT_FALSE(scroll->horizontalScrollBar()->isVisible());
            }
            EXPECT_FALSE(scroll->verticalScrollBar()->isVisible());
        }
        // Nothing on the page needs a sideways scroll either, but a record table whose
        // fixed columns and the flexible columns' least widths do not fit, and the
        // timetable's grid of class columns, scroll sideways by design.
        const QStringList scrollsSideways{QStringLiteral("recordTableView"),
                                          QStringLiteral("timetableGrid")};
        for (auto* inner : area->findChildren<QAbstractScrollArea*>()) {
            if (inner->isVisibleTo(area) && !scrollsSideways.contains(inner->objectName())) {
                EXPECT_FALSE(inner->horizontalScrollBar()->isVisible())
                    << inner->objectName().toStdString();
            }
        }
        const QStringList cut = cutOffWidgets(area);
        EXPECT_TRUE(cut.isEmpty()) << cut.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(app->window()->minimumSize(), kMinimumWindowSize);
    }
};

TEST(WindowPlacementTest, NinetyPercentCentredMaximisedOnASmallScreen) {
    struct Case {
        QRect available;
        QRect geometry;
        bool maximised;
    };
    const Case cases[] = {
        {{0, 0, 1920, 1040}, {96, 52, 1728, 936}, false},
        {{0, 0, 1280, 800}, {64, 40, 1152, 720}, false},
        // A second screen, its area to the right of the first.
        {{1920, 0, 1600, 900}, {2000, 45, 1440, 810}, false},
        {{0, 0, 1366, 728}, {0, 0, 1366, 728}, true},
        {{0, 0, 1024, 640}, {0, 0, 1024, 640}, true},
        // Too small even for the minimum: the minimum, at the corner.
        {{10, 20, 800, 560}, {10, 20, 1024, 640}, false},
    };
    for (const Case& c : cases) {
        const WindowPlacement p = initialWindowPlacement(c.available);
        SCOPED_TRACE(QStringLiteral("%1,%2 %3x%4")
                         .arg(c.available.x())
                         .arg(c.available.y())
                         .arg(c.available.width())
                         .arg(c.available.height())
                         .toStdString());
        EXPECT_EQ(p.geometry, c.geometry);
        EXPECT_EQ(p.maximised, c.maximised);
    }
}

TEST_F(WindowFitTest, EveryPageFitsBothSizesInBothFontsAndKeepsTheMinimum) {
    startOverSchool();
    QWidget* window = app->window();
    EXPECT_EQ(window->minimumSize(), kMinimumWindowSize);
    for (const char* font : kFonts) {
        setFont(font);
        for (QSize size : kSizes) {
            resizeWindow(size);
            for (int i = 0; i < navigation()->count(); ++i) {
                if (i == kStudentsPage)
                    continue;
                select(i);
                const QString where =
                    QStringLiteral("%1, %2, %3")
                        .arg(navigation()->item(i)->text(), QLatin1String(font), sizeName(size));
                expectFits(navigation()->currentPage(), where);
                // Choosing a page never resizes the window.
                EXPECT_EQ(window->size(), size) << where.toStdString();
            }
        }
    }
}

TEST_F(WindowFitTest, TheStudentsPanelsFitBothSizesInBothFonts) {
    startOverSchool();
    QWidget* window = app->window();
    select(kStudentsPage);
    QWidget* page = navigation()->currentPage();
    auto* table = page->findChild<RecordTable*>();
    ASSERT_TRUE(table);
    auto click = [&](const char* name) {
        auto* button = page->findChild<QAbstractButton*>(QLatin1String(name));
        ASSERT_TRUE(button) << name;
        button->click();
        settle();
    };
    // The form within its panel: nothing past the viewport's right edge, the toggle and the
    // save button whole within it.
    auto expectPanelFits = [&](const QString& where) {
        SCOPED_TRACE(where.toStdString());
        auto* form = page->findChild<StudentForm*>(QStringLiteral("studentForm"));
        ASSERT_TRUE(form && form->isVisible());
        expectFits(page, where);
        auto* scroll = form->findChild<QScrollArea*>(QStringLiteral("formScroll"));
        if (scroll->isVisible()) {
            EXPECT_LE(scroll->widget()->width(), scroll->viewport()->width());
            // The student id whole beside "Auto-generated": its end where the text ends.
            auto* id = form->findChild<QLineEdit*>(QStringLiteral("studentIdBox"));
            ASSERT_TRUE(id);
            if (!id->text().isEmpty() && id->isVisible()) {
                const QRect cursor = id->inputMethodQuery(Qt::ImCursorRectangle).toRect();
                EXPECT_GE(cursor.left(), id->fontMetrics().horizontalAdvance(id->text()))
                    << id->text().toStdString() << " in " << id->width();
            }
            for (const char* name : {"parentToggle", "saveButton", "nameBox", "genderBox"}) {
                auto* w = form->findChild<QWidget*>(QLatin1String(name));
                ASSERT_TRUE(w) << name;
                const QRect at(w->mapTo(scroll->viewport(), QPoint()), w->size());
                EXPECT_GE(at.left(), 0) << name;
                EXPECT_LE(at.right(), scroll->viewport()->width() - 1) << name;
            }
        }
        EXPECT_EQ(window->minimumSize(), kMinimumWindowSize);
    };
    for (const char* font : kFonts) {
        setFont(font);
        for (QSize size : kSizes) {
            resizeWindow(size);
            const QString at = QStringLiteral("%1, %2").arg(QLatin1String(font), sizeName(size));
            click("addButton");
            expectPanelFits(QStringLiteral("add, ") + at);
            click("parentToggle");
            expectPanelFits(QStringLiteral("add with the quick parent card, ") + at);
            if (QLatin1String(font) == QLatin1String("Geist")) {
                for (bool dark : {false, true}) {
                    await(context->settingsProvider().setThemeMode(dark ? QStringLiteral("Dark")
                                                                        : QStringLiteral("Light")));
                    settle();
                    ui::saveScreenshot(
                        window, QStringLiteral("students-add-%1-%2")
                                    .arg(sizeName(size), QLatin1String(dark ? "dark" : "light")));
                }
                await(context->settingsProvider().setThemeMode(QStringLiteral("Light")));
                settle();
            }
            click("addButton");
            table->tapRow(1);
            settle();
            expectPanelFits(QStringLiteral("details, ") + at);
            table->activateAction(1, QStringLiteral("edit"));
            settle();
            expectPanelFits(QStringLiteral("edit, ") + at);
            EXPECT_EQ(window->size(), size);
            page->findChild<StudentForm*>(QStringLiteral("studentForm"))
                ->findChild<QAbstractButton*>(QStringLiteral("closeButton"))
                ->click();
            settle();
        }
    }
}

// The other list pages with their side panel open, in each of its faces the page has, at
// both sizes: the header row wraps rather than widening the list, and neither the list
// nor the panel is cut.
TEST_F(WindowFitTest, TheListPanelsFitBothSizes) {
    startOverSchool();
    QWidget* window = app->window();
    struct Case {
        int page;
        bool addsInPanel;  // false: add and edit are dialogs, the panel shows details
        // At 1024 × 640 the filter row and the details' buttons need more than the window.
        bool scrollsSidewaysWhenSmall = false;
    };
    const Case cases[] = {{2, true}, {3, true}, {5, false}, {10, false}, {11, false}};
    for (const Case& c : cases) {
        select(c.page);
        QWidget* page = navigation()->currentPage();
        auto* table = page->findChild<RecordTable*>();
        ASSERT_TRUE(table);
        // A page's first load starts after its first frame.
        ASSERT_TRUE(waitUntil([&] { return table->rowCount() > 1; }));
        settle();
        auto* header = page->findChild<ListHeader*>();
        ASSERT_TRUE(header);
        for (QSize size : kSizes) {
            resizeWindow(size);
            const QString at =
                navigation()->item(c.page)->text() + QStringLiteral(", ") + sizeName(size);
            const bool sideways = c.scrollsSidewaysWhenSmall && size.width() < 1280;
            table->tapRow(1);
            settle();
            ASSERT_TRUE(page->findChild<ListSplit*>()->isPanelShown()) << at.toStdString();
            expectFits(page, QStringLiteral("details, ") + at, sideways);
            ui::saveScreenshot(
                window, QStringLiteral("panel-details-%1-%2").arg(c.page).arg(sizeName(size)));
            if (c.addsInPanel) {
                table->activateAction(1, QStringLiteral("edit"));
                settle();
                expectFits(page, QStringLiteral("edit, ") + at, sideways);
                header->findChild<QAbstractButton*>(QStringLiteral("addButton"))->click();
                settle();
                expectFits(page, QStringLiteral("add, ") + at, sideways);
                ui::saveScreenshot(
                    window, QStringLiteral("panel-add-%1-%2").arg(c.page).arg(sizeName(size)));
                // "Cancel" of adding closes the panel.
                header->findChild<QAbstractButton*>(QStringLiteral("addButton"))->click();
            } else {
                // A second tap on the row shown closes its details.
                table->tapRow(1);
            }
            settle();
            EXPECT_FALSE(page->findChild<ListSplit*>()->isPanelShown()) << at.toStdString();
            EXPECT_EQ(window->size(), size) << at.toStdString();
        }
    }
}

// The classes page with its form open for adding and for editing, in the window at both sizes.
TEST_F(WindowFitTest, TheClassesPanelFitsBothSizes) {
    startOverSchool();
    // A class teacher whose email is wider than the panel: the details break it, not widen.
    QString longEmail = QStringLiteral("a.very.long.mailbox.name.for.the.class.teacher");
    longEmail += QStringLiteral("@green-valley-grammar-school.example.org");
    {
        auto db = await(context->database().database());
        await(db->execute(QStringLiteral("UPDATE teachers SET email = ?"), {longEmail}));
        await(db->execute(
            QStringLiteral("UPDATE classes SET teacher_id = (SELECT MIN(id) FROM teachers)")));
        await(context->teacherProvider().loadTeachers());
        await(context->classProvider().loadClasses());
    }
    QWidget* window = app->window();
    select(kClassesPage);
    QWidget* page = navigation()->currentPage();
    auto* table = page->findChild<RecordTable*>();
    ASSERT_TRUE(table);
    auto click = [&](const char* name) {
        auto* button = page->findChild<QAbstractButton*>(QLatin1String(name));
        ASSERT_TRUE(button && button->isVisible()) << name;
        button->click();
        settle();
    };
    for (QSize size : kSizes) {
        resizeWindow(size);
        const QString at = sizeName(size);
        click("addButton");
        expectFits(page, QStringLiteral("add, ") + at);
        ui::saveScreenshot(window, QStringLiteral("classes-add-") + at);
        click("addButton");
        table->tapRow(1);
        settle();
        expectFits(page, QStringLiteral("details, ") + at);
        auto* email = [&]() -> CompactRow* {
            for (auto* row : page->findChildren<CompactRow*>())
                if (row->label() == QLatin1String("Email"))
                    return row;
            return nullptr;
        }();
        ASSERT_TRUE(email && email->isVisible());
        EXPECT_EQ(email->value(), longEmail);
        ui::saveScreenshot(window, QStringLiteral("classes-details-") + at);
        table->activateAction(1, QStringLiteral("edit"));
        settle();
        expectFits(page, QStringLiteral("edit, ") + at);
        click("cancelButton");
        EXPECT_EQ(window->size(), size);
    }
}

// A dialog opens centred over the window on its screen, then stands still as its content
// changes, its buttons where they were and always on the screen: the fee challan dialog as a
// month is picked, after "Generate Preview" (taller, its top kept as far as the screen
// allows) and with an error bar over its preview; the generate salary dialog, whose
// "Generate" button stays under the pointer when a teacher is ticked.
TEST_F(WindowFitTest, GrowingDialogsStayOnTheScreenWithTheirButtonsInView) {
    startOverSchool();
    QWidget* window = app->window();
    const QRect screen = window->screen()->availableGeometry();
    const auto where = [](QWidget* w) {
        return QRect(w->mapToGlobal(QPoint()), w->size());
    };
    auto expectOnScreen = [&](fluent::ContentDialog* dialog,
                              std::initializer_list<const char*> buttons, const QString& what) {
        SCOPED_TRACE(what.toStdString());
        const QRect at = dialog->geometry();
        EXPECT_TRUE(screen.contains(at))
            << at.x() << "," << at.y() << " " << at.width() << "x" << at.height();
        for (const char* button : buttons) {
            auto* b = dialog->findChild<QAbstractButton*>(QLatin1String(button));
            ASSERT_TRUE(b && b->isVisible()) << button;
            EXPECT_TRUE(dialog->rect().contains(QRect(b->mapTo(dialog, QPoint()), b->size())))
                << button;
            EXPECT_TRUE(screen.contains(where(b))) << button;
        }
    };
    for (QSize size : kSizes) {
        resizeWindow(size);
        select(kStudentsPage);
        auto* table = navigation()->currentPage()->findChild<RecordTable*>();
        ASSERT_TRUE(table && table->rowCount() > 0);
        table->activateAction(0, QStringLiteral("feeChallan"));
        ASSERT_TRUE(waitUntil([] { return openDialog() != nullptr; }));
        settle();
        fluent::ContentDialog* challan = openDialog();
        const QString at = sizeName(size);
        expectOnScreen(challan, {"Generate Preview"}, QStringLiteral("challan, ") + at);
        const QPoint centre = window->geometry().intersected(screen).center();
        if (challan->height() < screen.height()) {
            EXPECT_NEAR(challan->geometry().center().y(),
                        std::clamp(centre.y(), screen.top() + challan->height() / 2,
                                   screen.bottom() - challan->height() / 2),
                        1);
        }
        // A year two ahead has no challans yet: its first month, then its preview.
        auto* year = challan->findChild<fluent::ComboBox*>(QStringLiteral("challanYear"));
        year->choose(year->count() - 1);
        settle();
        auto* month = challan->findChild<fluent::ComboBox*>(QStringLiteral("challanMonth"));
        auto* preview = challan->findChild<QAbstractButton*>(QStringLiteral("Generate Preview"));
        const QRect previewAt = where(preview);
        for (int i = 0; i < month->count() && !preview->isEnabled(); ++i) {
            month->choose(i);
            settle();
        }
        ASSERT_TRUE(preview->isEnabled());
        EXPECT_EQ(where(preview), previewAt) << "after a month is picked, " << at.toStdString();
        const int top = challan->y();
        preview->click();
        settle();
        const std::initializer_list<const char*> previewButtons = {"Back", "Print & Save",
                                                                   "Save & Generate"};
        expectOnScreen(challan, previewButtons, QStringLiteral("challan preview, ") + at);
        EXPECT_EQ(challan->y(), std::min(top, screen.bottom() + 1 - challan->height()));
        ui::saveScreenshot(challan, QStringLiteral("dialog-challan-preview-") + at);
        const QRect saveAt = where(challan->findChild<QAbstractButton*>("Save & Generate"));
        fluent::showInfoBar(challan, QStringLiteral("Error"),
                            QStringLiteral("Failed to save the challan."),
                            fluent::InfoBarSeverity::Error, 60'000);
        settle();
        expectOnScreen(challan, previewButtons, QStringLiteral("challan preview, a bar, ") + at);
        EXPECT_EQ(where(challan->findChild<QAbstractButton*>("Save & Generate")), saveAt);
        ui::saveScreenshot(challan, QStringLiteral("dialog-challan-preview-bar-") + at);
        challan->reject();
        settle();

        select(9);
        navigation()
            ->currentPage()
            ->findChild<QAbstractButton*>(QStringLiteral("addButton"))
            ->click();
        ASSERT_TRUE(waitUntil([] { return openDialog() != nullptr; }));
        auto* salary = qobject_cast<GenerateSalaryDialog*>(openDialog());
        ASSERT_TRUE(salary);
        // A year with no salaries yet: every teacher with a salary is offered.
        salary->yearBox()->choose(salary->yearBox()->count() - 1);
        ASSERT_TRUE(waitUntil([&] {
            return !salary->findChildren<QWidget*>(QStringLiteral("teacherRow")).isEmpty();
        }));
        settle();
        expectOnScreen(salary, {"generateButton"}, QStringLiteral("salary, ") + at);
        const QPoint before = salary->generateButton()->mapToGlobal(QPoint());
        auto* check = salary->findChild<QAbstractButton*>(QStringLiteral("teacherCheck"));
        ASSERT_TRUE(check);
        check->click();
        settle();
        ASSERT_TRUE(salary->generateButton()->isEnabled());
        EXPECT_EQ(salary->generateButton()->mapToGlobal(QPoint()), before);
        expectOnScreen(salary, {"generateButton"}, QStringLiteral("salary, one ticked, ") + at);
        ui::saveScreenshot(salary, QStringLiteral("dialog-generate-salary-") + sizeName(size));
        salary->reject();
        settle();
    }
}

// A side panel shown while the theme changes takes the new theme's colours: it looks as the
// same panel made in that theme, on every page that has one, both ways.
TEST_F(WindowFitTest, APanelShownAcrossAThemeChangeLooksAsOneMadeInTheNewTheme) {
    startOverSchool();
    resizeWindow(kSizes[1]);
    const auto setDark = [&](bool dark) {
        await(context->settingsProvider().setThemeMode(dark ? QStringLiteral("Dark")
                                                            : QStringLiteral("Light")));
        settle();
    };
    struct Case {
        int page;
        bool adding;  // the form that adds a record, else the first record's details
    };
    // The page made anew, its panel shown in the face of the case.
    const auto showPanel = [&](const Case& c) -> QWidget* {
        select(0);
        select(c.page);
        QWidget* page = navigation()->currentPage();
        auto* table = page->findChild<RecordTable*>();
        if (!table || !waitUntil([&] { return table->rowCount() > 1; }))
            return nullptr;
        settle();
        if (c.adding)
            page->findChild<QAbstractButton*>(QStringLiteral("addButton"))->click();
        else
            table->tapRow(1);
        settle();
        auto* split = page->findChild<ListSplit*>();
        return split ? split->panel() : nullptr;
    };
    // Each new student form draws an id of its own, whose width may lay the form out
    // otherwise: both pictures show the same one.
    const auto sameId = [&](QWidget* panel) {
        if (auto* id = panel->findChild<QLineEdit*>(QStringLiteral("studentIdBox"))) {
            id->setText(QStringLiteral("482913"));
            settle();
        }
    };
    const Case cases[] = {{1, false}, {1, true},   {2, false}, {2, true},  {3, false},
                          {3, true},  {4, false},  {4, true},  {5, false}, {8, false},
                          {9, false}, {10, false}, {11, false}};
    for (const Case& c : cases) {
        for (const bool dark : {true, false}) {
            const QString what = QStringLiteral("%1 %2, to %3")
                                     .arg(navigation()->item(c.page)->text(),
                                          QLatin1String(c.adding ? "adding" : "details"),
                                          QLatin1String(dark ? "dark" : "light"));
            SCOPED_TRACE(what.toStdString());
            setDark(!dark);
            QWidget* panel = showPanel(c);
            ASSERT_TRUE(panel);
            setDark(dark);
            const QString name = QStringLiteral("panel-theme-%1-%2-%3")
                                     .arg(c.page)
                                     .arg(QLatin1String(c.adding ? "add" : "details"),
                                          QLatin1String(dark ? "dark" : "light"));
            sameId(panel);
            ui::saveScreenshot(panel, name + QStringLiteral("-changed"));
            const QImage changed = panel->grab().toImage();
            QWidget* made = showPanel(c);
            ASSERT_TRUE(made);
            sameId(made);
            const QImage fresh = made->grab().toImage();
            ASSERT_EQ(changed.size(), fresh.size());
            // Where the pictures differ, and the widgets drawn there, to name what kept
            // the old theme's colours.
            QRegion differing;
            for (int y = 0; y < fresh.height(); ++y)
                for (int x = 0; x < fresh.width(); ++x)
                    if (changed.pixel(x, y) != fresh.pixel(x, y))
                        differing += QRect(x, y, 1, 1);
            QStringList where;
            for (const QRect& r : differing) {
                const QWidget* at = made->childAt(r.center());
                const QString n = at ? QString::fromLatin1(at->metaObject()->className()) + u' ' +
                                           at->objectName()
                                     : QStringLiteral("the panel");
                if (!where.contains(n))
                    where << n;
            }
            EXPECT_TRUE(differing.isEmpty()) << where.join(QStringLiteral(", ")).toStdString();
            ui::saveScreenshot(made, name);
        }
    }
    setDark(false);
}

// The keyboard focus stays in the page when the control that has it goes: after the quick
// parent card's "Add Parent", after the student form's save closes its panel, and on the
// pager's last "next"; never on the navigation, where Space would leave the page.
TEST_F(WindowFitTest, TheFocusStaysInThePageWhenItsControlGoes) {
    startOverSchool();
    app->window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(app->window()));
    select(kStudentsPage);
    QWidget* page = navigation()->currentPage();
    const auto button = [&](const char* name) {
        return page->findChild<QAbstractButton*>(QLatin1String(name));
    };
    const auto type = [&](const char* box, const QString& text) {
        auto* form = page->findChild<fluent::TextFormBox*>(QLatin1String(box));
        ASSERT_TRUE(form) << box;
        form->editor()->setFocus();
        QTest::keyClicks(form->editor(), text);
    };
    // Pressed from the keyboard, as the clerk does: the button has the focus.
    const auto press = [&](QAbstractButton* b) {
        ASSERT_TRUE(b);
        b->setFocus(Qt::TabFocusReason);
        QTest::keyClick(b, Qt::Key_Space);
        settle();
    };
    const auto expectFocusInPage = [&](const char* what) {
        QWidget* at = QApplication::focusWidget();
        EXPECT_TRUE(at && page->isAncestorOf(at) && at->isVisible())
            << what << ": " << (at ? at->metaObject()->className() : "none");
    };

    button("addButton")->click();
    settle();
    button("parentToggle")->click();
    settle();
    type("quickParentName", QStringLiteral("Hina Tariq"));
    type("quickParentPhone", QStringLiteral("0300-1234567"));
    press(button("quickParentAdd"));
    ASSERT_TRUE(waitUntil([&] { return !button("quickParentAdd"); }));
    settle();
    expectFocusInPage("after Add Parent");

    type("nameBox", QStringLiteral("Ayesha Tariq"));
    auto* classes = page->findChild<fluent::ComboBox*>(QStringLiteral("classBox"));
    ASSERT_TRUE(classes && classes->count() > 0);
    classes->choose(0);
    settle();
    press(button("saveButton"));
    ASSERT_TRUE(waitUntil([&] { return !page->findChild<ListSplit*>()->isPanelShown(); }));
    settle();
    expectFocusInPage("after the student is saved");

    QAbstractButton* next = button("nextPage");
    ASSERT_TRUE(next);
    for (int i = 0; i < 50 && next->isEnabled(); ++i) press(next);
    EXPECT_FALSE(next->isEnabled());
    expectFocusInPage("on the last page");
}

TEST_F(WindowFitTest, TheSetUpPageFitsBothSizesInBothFonts) {
    makeContext();
    startApp();
    ASSERT_TRUE(waitUntil([&] { return view() == AppInitializer::View::Setup; }));
    for (const char* font : kFonts) {
        setFont(font);
        for (QSize size : kSizes) {
            resizeWindow(size);
            expectFits(app->initializer()->currentWidget(),
                       QStringLiteral("set-up, %1, %2").arg(QLatin1String(font), sizeName(size)));
        }
    }
}

TEST_F(WindowFitTest, ALongSchoolNameIsCutAndTheFormStaysWithinReach) {
    QString longName;
    while (longName.size() < 5000) longName += QStringLiteral("Green Valley Grammar ");
    longName.truncate(5000);
    startOverSchool([&](SchoolModel& s) { s.name = longName; });
    QWidget* window = app->window();
    EXPECT_EQ(window->minimumSize(), kMinimumWindowSize);

    auto* title = window->findChild<ElidingLabel*>(QStringLiteral("schoolName"));
    ASSERT_TRUE(title);
    EXPECT_EQ(title->text(), longName);
    EXPECT_TRUE(title->isElided());
    EXPECT_TRUE(title->displayedText().endsWith(QChar(0x2026)));
    // The whole name is in the tooltip.
    QHelpEvent help(QEvent::ToolTip, title->rect().center(), title->mapToGlobal(QPoint(4, 4)));
    QApplication::sendEvent(title, &help);
    EXPECT_EQ(QToolTip::text(), longName);
    QToolTip::hideText();

    const int settings = 12;
    for (const char* font : kFonts) {
        setFont(font);
        for (QSize size : kSizes) {
            resizeWindow(size);
            select(settings);
            QWidget* page = navigation()->currentPage();
            const QString where = QStringLiteral("%1, %2").arg(QLatin1String(font), sizeName(size));
            expectFits(page, QStringLiteral("summary, ") + where);
            auto* summaryName = page->findChild<ElidingLabel*>(QStringLiteral("summaryName"));
            ASSERT_TRUE(summaryName);
            EXPECT_TRUE(summaryName->isElided());
            ui::saveScreenshot(window,
                               QStringLiteral("settings-long-name-%1-%2")
                                   .arg(QString::fromLatin1(font).toLower(), sizeName(size)));

            auto* toggle = page->findChild<fluent::Button*>(QStringLiteral("schoolFormToggle"));
            toggle->click();
            settle();
            expectFits(page, QStringLiteral("form, ") + where);
            auto* update = page->findChild<fluent::Button*>(QStringLiteral("updateSchoolButton"));
            ASSERT_TRUE(update && update->isVisible());
            page->findChild<QScrollArea*>(QStringLiteral("pageScroll"))
                ->ensureWidgetVisible(update);
            settle();
            const QRect shown(update->mapTo(window, QPoint()), update->size());
            EXPECT_TRUE(window->rect().contains(shown)) << where.toStdString();
            ui::saveScreenshot(window,
                               QStringLiteral("settings-long-name-form-%1-%2")
                                   .arg(QString::fromLatin1(font).toLower(), sizeName(size)));
            toggle->click();
            settle();
        }
    }

    // The name can be corrected, with Enter in its box.
    navigation()
        ->currentPage()
        ->findChild<fluent::Button*>(QStringLiteral("schoolFormToggle"))
        ->click();
    settle();
    auto* nameBox = navigation()->currentPage()->findChild<fluent::TextFormBox*>(
        QStringLiteral("schoolNameBox"));
    ASSERT_TRUE(nameBox);
    EXPECT_EQ(nameBox->text(), longName);
    nameBox->setText(QStringLiteral("Green Valley School"));
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    nameBox->lineEdit()->setFocus();
    QTest::keyClick(nameBox->lineEdit(), Qt::Key_Return);
    ASSERT_TRUE(ui::waitForBar(QStringLiteral("Success")));
    EXPECT_EQ(context->schoolProvider().school()->name, "Green Valley School");
    EXPECT_FALSE(title->isElided());
    EXPECT_EQ(window->minimumSize(), kMinimumWindowSize);
}

TEST_F(WindowFitTest, DarkDashboardDrawsStatusColoursReadably) {
    startOverSchool();
    await(context->settingsProvider().setThemeMode(QStringLiteral("Dark")));
    settle();
    ASSERT_TRUE(fluent::Theme::instance().isDark());
    QWidget* page = navigation()->currentPage();
    const QColor card = fluent::Theme::instance().colors().card;

    // Every coloured text of the page reads at 4.5 : 1 on the card or its own tint.
    int checked = 0;
    for (QLabel* label : page->findChildren<QLabel*>()) {
        if (!label->isVisibleTo(page) || label->text().isEmpty() ||
            !label->testAttribute(Qt::WA_SetPalette))
            continue;
        const QColor text = label->palette().color(QPalette::WindowText);
        if (text == fluent::Theme::instance().colors().text)
            continue;
        QColor ground = card;
        for (QWidget* up = label->parentWidget(); up && up != page; up = up->parentWidget()) {
            if (up->objectName() == QLatin1String("netProfitBox") ||
                up->objectName().startsWith(QLatin1String("alertsCard.entry"))) {
                // A box tinted with the text's hue at a tenth.
                ground = fluent::composite(static_cast<fluent::Card*>(up)->backgroundColor(), card);
                break;
            }
        }
        EXPECT_GE(fluent::contrastRatio(text, ground), 4.5)
            << label->objectName().toStdString() << " " << label->text().toStdString() << " "
            << text.name().toStdString() << " on " << ground.name().toStdString();
        ++checked;
    }
    EXPECT_GE(checked, 3) << "the subtitles with a trend and the net profit are coloured";

    for (QSize size : kSizes) {
        resizeWindow(size);
        expectFits(page, QStringLiteral("dark dashboard, ") + sizeName(size));
        ui::saveScreenshot(app->window(), QStringLiteral("dashboard-dark-") + sizeName(size));
    }
}

}  // namespace

// A long press starts selection mode where the rows are: the header changes its face, the
// table stays put, so the next click marks the row under the pointer and not the one below.
TEST_F(WindowFitTest, StartingSelectionModeKeepsTheRowsInPlace) {
    startOverSchool();
    int pages = 0;
    for (QSize size : kSizes) {
        resizeWindow(size);
        for (int i = 0; i < navigation()->count(); ++i) {
            select(i);
            QWidget* page = navigation()->currentPage();
            auto* table = page->findChild<RecordTable*>();
            auto* header = page->findChild<ListHeader*>();
            if (!table || !header)
                continue;
            ASSERT_TRUE(waitUntil([&] { return table->rowCount() > 1; }));
            settle();
            const QString where =
                navigation()->item(i)->text() + QStringLiteral(", ") + sizeName(size);
            SCOPED_TRACE(where.toStdString());
            QWidget* rows = table->view()->viewport();
            const QPoint before = rows->mapToGlobal(QPoint());
            table->longPressRow(1);
            settle();
            if (!header->isShowingSelection())
                continue;  // a list without selection mode
            ++pages;
            EXPECT_EQ(rows->mapToGlobal(QPoint()), before);
            header->findChild<QAbstractButton*>(QStringLiteral("cancelSelectionButton"))->click();
            settle();
            EXPECT_FALSE(header->isShowingSelection());
            EXPECT_EQ(rows->mapToGlobal(QPoint()), before) << "after Cancel";
        }
    }
    EXPECT_GE(pages, 6) << "students, parents, teachers and the other lists at both sizes";
}

// Every Tab stop of the students page, its navigation pane included, shows that it has the
// focus: the widget Tab reaches changes its pixels, and none of them is hidden.
TEST_F(WindowFitTest, EveryTabStopOfTheStudentsPageShowsTheFocusMark) {
    startOverSchool();
    resizeWindow(kSizes[0]);
    select(kStudentsPage);
    QWidget* window = app->window();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    QWidget* page = navigation()->currentPage();
    ASSERT_TRUE(waitUntil([&] { return page->findChild<RecordTable*>()->rowCount() > 1; }));
    settle();
    window->setFocus(Qt::OtherFocusReason);
    QList<QWidget*> seen;
    for (int step = 0; step < 60; ++step) {
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : window,
                        Qt::Key_Tab);
        QWidget* w = QApplication::focusWidget();
        ASSERT_TRUE(w);
        if (seen.contains(w))
            break;
        seen << w;
        const QString name =
            QString::fromLatin1(w->metaObject()->className()) + u' ' + w->objectName();
        EXPECT_TRUE(w->isVisible()) << name.toStdString();
        const QImage focused = w->grab().toImage();
        w->clearFocus();
        const QImage unfocused = w->grab().toImage();
        EXPECT_NE(focused, unfocused) << name.toStdString() << " shows no focus mark";
        w->setFocus(Qt::TabFocusReason);
    }
    // The fourteen navigation items and the page's controls.
    EXPECT_GE(seen.size(), 20);
}
