#pragma once

#include "screen_test.h"

#include "components/list_page.h"
#include "components/pager.h"
#include "components/record_table.h"
#include "components/search_box.h"
#include "database/database_helper.h"
#include "fluent/info_bar.h"
#include "support/table_texts.h"
#include "support/ui_helpers.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCoreApplication>
#include <QLabel>
#include <QLayout>
#include <QTest>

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
    // Runs after each click() and search(): where a page's tests want the loads these start
    // ended before they look, it waits for them.
    virtual void afterInput() {}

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

    std::unique_ptr<Page> screen;
};
