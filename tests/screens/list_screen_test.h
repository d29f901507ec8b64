#pragma once

#include "support/screen_test.h"

#include "components/list_page.h"
#include "components/pager.h"
#include "components/record_table.h"
#include "components/search_box.h"
#include "database/database_helper.h"
#include "fluent/info_bar.h"
#include "support/fit_check.h"
#include "support/table_texts.h"
#include "support/ui_helpers.h"
#include "support/ui_test_helpers.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCoreApplication>
#include <QLabel>
#include <QLayout>
#include <QScrollArea>
#include <QTest>

#include <functional>
#include <memory>

// A list page under test, driven through its widgets as a clerk drives it: its table read
// as drawn, its search box typed into, its buttons, title and footer found by name.
// `KeyColumn` is the column whose text tells one row from another (rowOf).
template <typename Page, int KeyColumn = -1>
class ListScreenTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        // The tests wait each bar away before the next one, so bars last as in the program.
        fluent::InfoBar::setDefaultDurationMs(
            int(m_app->context->timings().infoBarDuration.count()));
    }
    void TearDown() override {
        ui::closeDialogs();
        screen.reset();
        QCoreApplication::processEvents();
        await(m_app->context->database().closeDatabase());
        ScreenTest::TearDown();
    }
    // Shows the page as a window of its own.
    void showAlone(QSize size = {1280, 800}) {
        screen->resize(size);
        screen->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(screen.get()));
    }
    // Shows the page filling the test's window.
    void showInWindow(QSize size) {
        m_window->layout()->setContentsMargins(0, 0, 0, 0);
        m_window->layout()->addWidget(screen.get());
        m_window->resize(size);
        m_window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
    }
    // Waits until the page's loads have ended and it has drawn them.
    virtual void settle() = 0;
    // Runs after each click() and search(): where a page's tests want the loads these start
    // ended before they look, it settles.
    virtual void afterInput() {}
    // Waits until every read queued so far has ended and the page has drawn the result. The
    // stores' loading flags alone end with the first of overlapping loads; a job queued
    // behind them on the worker ends last.
    void settleReads(const std::function<bool()>& storesIdle) {
        for (int round = 0; round < 2; ++round) {
            QCoreApplication::processEvents();
            await(db()->run([](SqlSession&) {}));
            QCoreApplication::processEvents();
            waitUntil(storesIdle);
        }
        QCoreApplication::processEvents();
    }

    RecordTable* table() const { return screen->table(); }
    QString cell(int row, int column) const { return table_texts::cell(table(), row, column); }
    QStringList column(int c) const { return table_texts::column(table(), c); }
    int rowOf(const QString& key) const {
        static_assert(KeyColumn >= 0, "the fixture names its key column");
        return table_texts::rowOf(table(), KeyColumn, key);
    }
    template <typename T = QWidget>
    T* child(const char* name) const {
        return screen->template findChild<T*>(QString::fromLatin1(name));
    }
    // Clicks the button of that name, which must be shown and enabled.
    void click(const char* name) {
        auto* b = child<QAbstractButton>(name);
        ASSERT_NE(b, nullptr) << name;
        ASSERT_TRUE(b->isVisible() && b->isEnabled()) << name;
        b->click();
        afterInput();
    }
    SearchBox* searchBox() const { return child<SearchBox>("searchBox"); }
    // Types `text` over what the search box holds (empty: clears it).
    void search(const QString& text) {
        table_texts::typeSearch(screen.get(), text);
        afterInput();
    }
    // The text of the label of that name.
    QString text(const char* name) const {
        auto* label = child<QLabel>(name);
        return label ? label->text() : QStringLiteral("<none>");
    }
    QString title() const { return text("listTitle"); }
    QString range() const { return text("pageRange"); }
    QString results() const { return text("resultsText"); }
    Pager* pager() const { return screen->pager(); }
    // Presses `button` of the open dialog and waits for what it starts.
    void confirm(const QString& button) {
        ASSERT_TRUE(ui::answerDialog(button));
        QTest::qWait(20);
        settle();
    }

    // Nothing of the page, its panel included, is cut off.
    void expectFits(const QString& where) {
        // A picture lays out and polishes what is pending, as showing it on screen does.
        (void)screen->grab();
        const QStringList cut = cutOffWidgets(screen.get());
        EXPECT_TRUE(cut.isEmpty()) << where.toStdString() << "\n" << cut.join(u'\n').toStdString();
    }
    // Each control named is shown whole within the page; one in the panel's scroll is
    // scrolled to first.
    void expectShownWhole(const QStringList& names, const QString& where) {
        auto* scroll = child<QScrollArea>("formScroll");
        for (const QString& name : names) {
            QWidget* w = screen->template findChild<QWidget*>(name);
            ASSERT_NE(w, nullptr) << name.toStdString() << " at " << where.toStdString();
            if (scroll && scroll->isAncestorOf(w)) {
                scroll->ensureWidgetVisible(w);
                QCoreApplication::processEvents();
            }
            const QRect r(w->mapTo(screen.get(), QPoint(0, 0)), w->size());
            EXPECT_TRUE(w->isVisible() && screen->rect().contains(r))
                << name.toStdString() << " at " << where.toStdString();
        }
    }
    // In the light theme and then the dark one, the `count` captions of the filter row are
    // drawn in `want(dark)`. The light theme is back at the end.
    void expectCaptionsIn(const std::function<QColor()>& want, int count) {
        for (const bool dark : {true, false}) {
            SCOPED_TRACE(dark ? "dark" : "light");
            applyTestTheme(dark);
            QCoreApplication::processEvents();
            const QList<QLabel*> captions =
                screen->template findChildren<QLabel*>(QStringLiteral("filterCaption"));
            ASSERT_EQ(captions.size(), count);
            for (QLabel* caption : captions) {
                const QColor drawn = ui::drawnTextColor(caption);
                EXPECT_LE(ui::colorDistance(drawn, want()), 40)
                    << caption->text().toStdString() << " " << drawn.name().toStdString();
            }
        }
    }
    // Lets the page draw, then saves its picture as `name` when pictures are asked for.
    void snapshot(const QString& name) {
        EXPECT_TRUE(ui::waitForLayouts(screen->window()));
        ui::saveScreenshot(screen.get(), name);
    }
    // Runs `scene` at both window sizes, each in the light theme and then the dark one, with
    // the page resized and the theme applied; `look` reads "_1280x800_light". The light
    // theme is back at the end.
    void inEachLook(const std::function<void(const QString& look)>& scene) {
        for (const QSize size : {QSize(1280, 800), QSize(1024, 640)}) {
            screen->resize(size);
            const QString at = QStringLiteral("_%1x%2_").arg(size.width()).arg(size.height());
            for (const bool dark : {false, true}) {
                applyTestTheme(dark);
                scene(at + (dark ? QStringLiteral("dark") : QStringLiteral("light")));
            }
        }
        applyTestTheme(false);
    }

    std::unique_ptr<Page> screen;
};
