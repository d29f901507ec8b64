/*
 * A search field that reports its query in lower case and carries focus and cursor across being
 * hidden. Typing and clearing arrive by different signals, and both end in queryChanged().
 */
#include "components/search_box.h"

SearchBox::SearchBox(const QString& placeholder, QWidget* parent) : fluent::TextBox(parent) {
    setObjectName(QStringLiteral("searchBox"));
    setPlaceholderText(placeholder);
    setLeadingGlyph(Icon::Search);
    setClearButtonShown(true);
    setMaximumWidth(300);
    setMinimumWidth(160);
    connect(this, &QLineEdit::textEdited, this, [this] { Q_EMIT queryChanged(query()); });
    connect(this, &fluent::TextBox::cleared, this, [this] { Q_EMIT queryChanged(QString()); });
}

void SearchBox::clearSearch() {
    if (text().isEmpty())
        return;
    clear();
    // clear() does not emit textEdited, so without this signal the listeners would keep the old
    // query.
    Q_EMIT cleared();
}

QSize SearchBox::sizeHint() const {
    return {300, fluent::TextBox::sizeHint().height()};
}

void SearchBox::hideEvent(QHideEvent* e) {
    // Sent while the box still has focus: an ancestor is being hidden, and Qt
    // moves the focus on only afterwards.
    m_restoreFocus = hasFocus();
    m_cursor = cursorPosition();
    fluent::TextBox::hideEvent(e);
}

void SearchBox::showEvent(QShowEvent* e) {
    fluent::TextBox::showEvent(e);
    if (!m_restoreFocus)
        return;
    m_restoreFocus = false;
    setFocus(Qt::OtherFocusReason);
    setCursorPosition(m_cursor);
    // With text selected, the next key typed would replace the query.
    deselect();
}
