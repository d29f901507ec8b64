#pragma once

#include <QAbstractButton>
#include <QPointer>
#include <QWidget>

#include "fluent/fluent_icon.h"

#include <functional>
#include <vector>

class QScrollArea;
class QVBoxLayout;

namespace fluent {

// One entry of the navigation pane: icon and title; drawn selected with the accent pill.
class NavigationItem : public QAbstractButton {
    Q_OBJECT
public:
    NavigationItem(const Glyph& glyph, const QString& title, QWidget* parent = nullptr);
    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }
    const Glyph& glyph() const { return m_glyph; }
    QSize sizeHint() const override { return {200, 36}; }

protected:
    void paintEvent(QPaintEvent*) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;

private:
    Glyph m_glyph;
    bool m_selected = false;
    bool m_keyboardFocus = false;
};

// A window body with a title bar slot, an always-open pane of items (main items, then footer
// items at the bottom) and a content area, which scrolls a page that needs more room than it
// has. Selecting an item creates its page with the item's factory and deletes the page shown
// before: pages are never kept.
// Indices count the main items first, then the footer items.
class NavigationView : public QWidget {
    Q_OBJECT
public:
    using PageFactory = std::function<QWidget*()>;

    explicit NavigationView(QWidget* parent = nullptr);
    // Adds a main or footer item; the button's objectName is "navItem_<index>".
    void addItem(const Glyph& glyph, const QString& title, PageFactory factory);
    void addFooterItem(const Glyph& glyph, const QString& title, PageFactory factory);
    int count() const { return int(m_main.size() + m_footer.size()); }
    NavigationItem* item(int index) const;

    // Puts a widget in the title bar (50 px high, across the top); replaces the previous one.
    void setTitleBar(QWidget* titleBar);
    void setPaneWidth(int width);

    // Shows the page of `index` (creating it anew unless it is already selected).
    void setSelectedIndex(int index);
    int selectedIndex() const { return m_selected; }
    QWidget* currentPage() const { return m_page; }

Q_SIGNALS:
    void selectedIndexChanged(int index);

private:
    struct Entry {
        NavigationItem* button;
        PageFactory factory;
    };
    Entry* entry(int index);
    void renumber();
    NavigationItem* makeItem(const Glyph& glyph, const QString& title, PageFactory factory,
                             bool footer);

    std::vector<Entry> m_main, m_footer;
    QWidget* m_titleHost;
    QWidget* m_pane;
    QVBoxLayout* m_mainLayout;
    QVBoxLayout* m_footerLayout;
    QWidget* m_content;
    QScrollArea* m_scroll;
    QPointer<QWidget> m_page;
    QPointer<QWidget> m_titleBar;
    int m_selected = -1;
};

}  // namespace fluent
